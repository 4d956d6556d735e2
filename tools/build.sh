#!/bin/bash
# Builds the three flavours: build/product (veltrix.scr), build/wintests (Wine test suites), build/native.
# Usage: tools/build.sh [product]   - "product" builds only veltrix.scr.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
configure() {  # build directory, extra arguments
    local dir="$1"; shift
    configure_project "$root" "$dir" "$@"
}
configure_project() {  # source directory, build directory, extra arguments
    local source="$1" dir="$2"; shift 2
    [ -f "$dir/build.ninja" ] || cmake -S "$source" -B "$dir" -G Ninja "$@" >/dev/null
}
configure "$root/build/product" -DVELTRIX_FLAVOUR=product -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-i686-win32.cmake"
cmake --build "$root/build/product" -- -j"$(nproc)" veltrix
[ "${1:-}" = product ] && exit 0
cmake --build "$root/build/product" -- -j"$(nproc)"
# Each example is a project of its own that takes the framework in as an outside project would.
for example in "$root"/examples/*/CMakeLists.txt; do
    [ -f "$example" ] || continue
    example_dir=$(dirname "$example")
    configure_project "$example_dir" "$root/build/examples/$(basename "$example_dir")" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-i686-win32.cmake"
    cmake --build "$root/build/examples/$(basename "$example_dir")" -- -j"$(nproc)"
done
configure "$root/build/wintests" -DVELTRIX_FLAVOUR=wintests -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-i686-posix.cmake" -DVELTRIX_PRODUCT_DIR="$root/build/product" \
    -DVELTRIX_EXAMPLES_DIR="$root/build/examples"
cmake --build "$root/build/wintests" -- -j"$(nproc)"
configure "$root/build/native" -DVELTRIX_FLAVOUR=native -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang
cmake --build "$root/build/native" -- -j"$(nproc)"
