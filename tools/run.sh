#!/bin/bash
# Builds veltrix.scr and starts it under Wine: full screen (/s) by default, or the mode its arguments give
# (/c, /p <window>, /a ...). Without a display it runs on a private Xvfb, saves a screenshot of the saver's screen
# as a PNG once the saver draws (of the whole Wine desktop once the configuration sheet is up, for /c), and ends with
# 0 when the screenshot was taken.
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

shot="$root/build/veltrix-shot.png"
shot_timeout="${VELTRIX_SHOT_TIMEOUT:-30}"  # seconds to wait for the saver's first lit pixels
saver=""

# Ends the saver, the Wine server of this display and the Xvfb. Runs on every way out, so nothing in it may end
# the script early: the server may already be gone.
cleanup() {
    set +e
    wineserver -k 2>/dev/null
    # wineserver -w waits for the server to end; bounded, as it could wait for ever on a server that hangs.
    timeout 10 wineserver -w 2>/dev/null
    [ -n "$saver" ] && kill "$saver" 2>/dev/null
    [ -n "$saver" ] && wait "$saver" 2>/dev/null
    stop_private_display
    return 0
}
trap cleanup EXIT

# The id of Wine's virtual desktop window on the private display; empty while there is none.
desktop_window() {
    xwininfo -root -children 2>/dev/null | awk '/Wine desktop/ { print $1; exit }'
}

# The configuration modes show the property sheet instead of drawing.
configuring=""
case "$1" in [-/][cC]* | [cC]*) configuring=yes ;; esac

# Whether the configuration sheet's window exists on the private display.
sheet_shown() {
    xwininfo -root -tree 2>/dev/null | grep -q '"Screen Saver Properties"'
}

# Number of pixels brighter than a dark grey in a picture.
lit_pixels() {
    convert "$1" -colorspace gray -threshold 12% -format "%[fx:round(mean*w*h)]" info: 2>/dev/null || echo 0
}
# The saver's picture: points lit on a mostly black screen (the desktop before it is lit all over), looked for
# below the credit line across the top, which shows before the picture does.
saver_picture_shown() {
    local lit
    lit=$(convert "$1" -crop 640x420+0+60 +repage -colorspace gray -threshold 12% -format "%[fx:round(mean*w*h)]" \
        info: 2>/dev/null || echo 0)
    [ "$lit" -ge 200 ] && [ "$lit" -le 134400 ]  # at most half of the 640 x 420 looked at
}

rm -f "$shot"
start_private_display
# The saver runs in a subshell whose own messages go nowhere: when the server ends the saver, the shell would
# otherwise report it as "Killed".
( wine "$program" "$@" </dev/null >/dev/null 2>&1 ) >/dev/null 2>&1 &
saver=$!

capture="$root/build/veltrix-shot-capture.png"
deadline=$((SECONDS + shot_timeout))
taken=""
while [ "$SECONDS" -lt "$deadline" ]; do
    if ! kill -0 "$saver" 2>/dev/null; then
        echo "veltrix.scr $* ended before it drew anything" >&2
        break
    fi
    window=$(desktop_window)
    if [ -n "$configuring" ]; then
        # The whole desktop, once the sheet exists and has had a moment to paint its pages.
        if [ -n "$window" ] && sheet_shown && sleep 1 && import -window "$window" "$capture" 2>/dev/null; then
            mv "$capture" "$shot"
            taken=yes
            break
        fi
    # The full-screen saver's 640 x 480 screen is the top-left of Wine's desktop window. The credit line across
    # its top shows before the picture does, so the picture is looked for below it.
    elif [ -n "$window" ] && import -window "$window" -crop 640x480+0+0 +repage "$capture" 2>/dev/null &&
        saver_picture_shown "$capture"; then
        mv "$capture" "$shot"
        taken=yes
        break
    fi
    sleep 0.3
done
rm -f "$capture"

if [ -z "$taken" ]; then
    echo "No screenshot: the saver showed nothing within $shot_timeout s" >&2
    exit 1
fi
if [ -n "$configuring" ]; then
    echo "Screenshot of the configuration sheet: $shot"
else
    echo "Screenshot of the running saver: $shot"
fi
