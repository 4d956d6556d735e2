#!/bin/sh
# Runs a cross-compiled program under Wine in the project's prefix (CTest's emulator).
here=$(cd "$(dirname "$0")/.." && pwd)
export WINEPREFIX="${WINEPREFIX:-$here/build/wineprefix}"
export WINEDEBUG="${WINEDEBUG:--all}"
exec wine "$@"
