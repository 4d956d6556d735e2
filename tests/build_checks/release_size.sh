#!/bin/sh
# Checks the savers as they are shipped and as they are tested.
# Usage: release_size.sh small <most bytes> <saver>...  - each release saver is at most that large, with no symbols
#        release_size.sh symbols <saver>...             - each saver of the test build keeps its symbols
set -u
mode="$1"; shift
limit=0
if [ "$mode" = small ]; then limit="$1"; shift; fi
status=0
for saver in "$@"; do
    if [ ! -f "$saver" ]; then
        echo "no saver at $saver"; status=1; continue
    fi
    size=$(wc -c <"$saver")
    symbols=$(i686-w64-mingw32-nm "$saver" 2>/dev/null | wc -l)
    case "$mode" in
        small)
            [ "$size" -le "$limit" ] || { echo "$saver: $size bytes, more than $limit"; status=1; }
            [ "$symbols" = 0 ] || { echo "$saver: $symbols symbols left in a release saver"; status=1; } ;;
        symbols)
            [ "$symbols" -gt 0 ] || { echo "$saver: the test build has no symbols"; status=1; } ;;
    esac
    echo "$saver: $size bytes, $symbols symbols"
done
exit $status
