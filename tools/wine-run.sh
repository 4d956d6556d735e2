#!/bin/sh
# Runs a cross-compiled program under Wine (CTest's emulator). Inside a sharded test run CTest names the shard the
# test was given (CTEST_RESOURCE_GROUP_0_SHARD = "id:<n>,slots:1"): the test then runs with that shard's prefix
# and display. Otherwise the prefix and display of the environment, or the project's prefix.
here=$(cd "$(dirname "$0")/.." && pwd)
if [ -n "${CTEST_RESOURCE_GROUP_0_SHARD:-}" ]; then
    shard=$(echo "$CTEST_RESOURCE_GROUP_0_SHARD" | sed -n 's/^id:\([0-9]*\),.*/\1/p')
    export WINEPREFIX="$here/build/shards/$shard/prefix"
    DISPLAY=$(cat "$here/build/shards/$shard/display")
    export DISPLAY
fi
export WINEPREFIX="${WINEPREFIX:-$here/build/wineprefix}"
export WINEDEBUG="${WINEDEBUG:--all}"
exec wine "$@"
