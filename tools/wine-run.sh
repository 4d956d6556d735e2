#!/bin/sh
# Runs a cross-compiled program under Wine (CTest's emulator), with the prefix and display of the environment (a
# test shard's, see shards.sh), or the project's prefix.
here=$(cd "$(dirname "$0")/.." && pwd)
export WINEPREFIX="${WINEPREFIX:-$here/build/wineprefix}"
export WINEDEBUG="${WINEDEBUG:--all}"
exec wine "$@"
