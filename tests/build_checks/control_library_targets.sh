#!/bin/sh
# Checks which build trees define the monitor control's library (veltrix_monitor.dll).
# Usage: control_library_targets.sh with|without <build directory>...
#   with    - each tree must build it (this repository's own builds, which test it and ship it)
#   without - no tree may build it (a saver's own project that takes the framework in)
set -u
want="$1"; shift
status=0
for tree in "$@"; do
    if [ ! -f "$tree/build.ninja" ]; then
        echo "no build in $tree"; status=1; continue
    fi
    if ninja -C "$tree" -t targets all | grep -q '^veltrix_monitor_control:'; then has=with; else has=without; fi
    if [ "$has" != "$want" ]; then
        echo "$tree: expected to build $want the control library, but it builds $has it"; status=1
    fi
done
[ "$status" = 0 ] && echo "every tree builds $want the control library: $*"
exit $status
