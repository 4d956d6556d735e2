#!/bin/bash
# Builds everything and runs every test: the Wine suites (on a private Xvfb), the native suites under sanitizers,
# the import check and the command-line fuzzer. Ends every process it started.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/tools/setup.sh"
source "$root/tools/display.sh"
"$root/tools/build.sh"

cleanup() {
    wineserver -k 2>/dev/null || true
    stop_private_display
}
trap cleanup EXIT
start_private_display
# Wine's background services must not inherit CTest's pipes, or CTest waits for them for ever: start them first.
wineserver -p
wine cmd /c exit </dev/null >/dev/null 2>&1

status=0
# One test at a time: the Wine tests share the pointer, the foreground window, the display mode and HKCU.
ctest --test-dir "$root/build/wintests" --output-on-failure -j1 --timeout 180 || status=1
ctest --test-dir "$root/build/native" --output-on-failure -j2 || status=1
for fuzzer in "$root"/build/native/*_fuzz; do
    [ -x "$fuzzer" ] || continue
    corpus="$root/build/native/$(basename "$fuzzer")-corpus"
    mkdir -p "$corpus"
    "$fuzzer" -max_total_time="${VELTRIX_FUZZ_SECONDS:-60}" -print_final_stats=0 "$corpus" \
        >"$root/build/native/$(basename "$fuzzer").log" 2>&1 || { echo "fuzzer $fuzzer failed:"; tail -40 "$root/build/native/$(basename "$fuzzer").log"; status=1; }
done
[ "$status" = 0 ] && echo "All tests passed." || echo "Some tests FAILED."
exit $status
