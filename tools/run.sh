#!/bin/bash
# Builds veltrix.scr and starts it under Wine: full screen (/s) by default, or the mode its arguments give
# (/c, /p <window>, /a ...). Without a display it runs on a private Xvfb and saves a screenshot as a PNG.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/tools/setup.sh"
source "$root/tools/display.sh"
"$root/tools/build.sh" product
program="$root/build/product/veltrix.scr"
[ $# -gt 0 ] || set -- /s

if [ -n "${DISPLAY:-}" ]; then
    set +e
    wine "$program" "$@"
    echo "veltrix.scr $* ended with exit code $?"
    exit 0
fi

start_private_display
trap 'wineserver -k 2>/dev/null; stop_private_display' EXIT
wine "$program" "$@" </dev/null >/dev/null 2>&1 &
saver=$!
sleep "${VELTRIX_SHOT_DELAY:-6}"
shot="$root/build/veltrix-shot.png"
import -window root "$shot"
echo "Screenshot of the running saver: $shot"
wineserver -k 2>/dev/null || true
{ wait "$saver"; } 2>/dev/null || true
