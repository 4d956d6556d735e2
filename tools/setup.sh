#!/bin/bash
# Installs what building, running and testing need (when missing) and prepares the project's Wine prefix.
# Sourced by run.sh and test.sh; safe to run again.
set -euo pipefail
VELTRIX_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export WINEPREFIX="$VELTRIX_ROOT/build/wineprefix"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEARCH=win32

packages_i386="wine32:i386 libgl1:i386 libgl1-mesa-dri:i386 libglx-mesa0:i386"
packages="g++-mingw-w64-i686 cmake ninja-build wine xvfb xauth googletest clang clang-format libclang-rt-14-dev imagemagick x11-utils python3"

missing=""
for package in $packages $packages_i386; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing="$missing $package"
done
if [ -n "$missing" ]; then
    echo "Installing:$missing"
    if ! dpkg --print-foreign-architectures | grep -qx i386; then dpkg --add-architecture i386; fi
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends $missing >/dev/null
fi

# A private 32-bit prefix in which every program runs inside a virtual desktop: there, full-screen DirectDraw can
# change the display mode, which plain X under Wine refuses.
if [ ! -f "$WINEPREFIX/.veltrix-ready" ]; then
    echo "Creating the Wine prefix in $WINEPREFIX"
    mkdir -p "$WINEPREFIX"
    wineboot -i </dev/null >/dev/null 2>&1 || true
    wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f </dev/null >/dev/null 2>&1
    wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1024x768 /f </dev/null >/dev/null 2>&1
    wineserver -w
    touch "$WINEPREFIX/.veltrix-ready"
fi
# Wine's separate Direct3D command thread spins on a processor while it waits for the next frame: full screen it
# costs the saver 0.6 s of processor time a second more (1 s against 0.35 s) and draws nothing differently. The
# saver runs without it (a setting of this program only), and so does the benchmark that draws the saver's frames
# in its own process, so that its figures are the saver's.
for program in veltrix.scr saver_fps_bench.exe; do
    grep -q "^\[Software\\\\\\\\Wine\\\\\\\\AppDefaults\\\\\\\\$program\\\\\\\\Direct3D\]" "$WINEPREFIX/user.reg" 2>/dev/null && continue
    wine reg add "HKCU\\Software\\Wine\\AppDefaults\\$program\\Direct3D" /v csmt /t REG_DWORD /d 0 /f \
        </dev/null >/dev/null 2>&1
    # A server the user keeps running (wineserver -p) writes the registry when it ends; do not wait for it.
    timeout 20 wineserver -w || true
done
