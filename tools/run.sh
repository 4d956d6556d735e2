#!/bin/bash
# Builds veltrix.scr and starts it under Wine: full screen (/s) by default, or the mode its arguments give
# (/c, /p <window>, /a ...). Without a display it runs on a private Xvfb, saves a screenshot of the saver's screen
# as a PNG once the saver draws (of the whole Wine desktop once the configuration sheet is up, for /c), and ends with
# 0 when the screenshot was taken.
#   tools/run.sh [<path of a .scr>] [/s | /c | /p <window> | /a]   another saver in place of veltrix.scr
#   tools/run.sh --try [<path of a .scr>]   the try-out program with the saver (veltrix.scr when none is given)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/tools/setup.sh"
source "$root/tools/display.sh"
trying=""
if [ "${1:-}" = --try ]; then
    trying=yes
    shift
fi
program="$root/build/product/veltrix.scr"
case "${1:-}" in
    *.scr | *.SCR)
        [ -f "$1" ] || { echo "No saver at $1" >&2; exit 1; }
        program="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
        shift
        ;;
esac
name=$(basename "$program")
# Another saver is the author's own build; veltrix.scr and the try-out program are built here.
if [ "$program" = "$root/build/product/veltrix.scr" ] || [ -n "$trying" ]; then
    "$root/tools/build.sh" product
fi
[ $# -gt 0 ] || set -- /s
# What shows once the program is up: the sheet (/c), the try-out window, the fractal, or another saver's window.
case "$1" in
    [-/][cC]* | [cC]*) showing=sheet ;;
    *) if [ "$name" = veltrix.scr ]; then showing=fractal; else showing=window; fi ;;
esac
if [ -n "$trying" ]; then
    cmake --build "$root/build/product" --target veltrix_tryout >/dev/null
    showing=tryout
    # The try-out program takes the saver's path as Windows sees it; Wine's Z: drive is the root.
    set -- "Z:$(printf '%s' "$program" | tr / '\\')"
    tried="$name"
    name="veltrix_tryout.exe"
    program="$root/build/product/veltrix_tryout.exe"
fi

if [ -n "${DISPLAY:-}" ]; then
    set +e
    wine "$program" "$@"
    echo "$name $* ended with exit code $?"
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

# Whether a top-level window of this title exists on the private display.
window_shown() {
    xwininfo -root -tree 2>/dev/null | grep -qF "\"$1\""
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

# Whether what is to be shot has shown, with the part of the desktop to take in $crop. The sheet, the try-out window
# and another saver's window are given a moment to paint. The fractal's 640 x 480 screen is the top-left of Wine's
# desktop window, and its picture is looked for below the credit line across its top, which shows first.
crop=""
picture_ready() {
    case "$showing" in
        sheet) window_shown "Screen Saver Properties" && sleep 1 ;;
        tryout) window_shown "Veltrix try-out - $tried" && sleep 2 ;;
        window) window_shown "SaverWindow" && sleep 1 ;;
        fractal) crop="-crop 640x480+0+0 +repage" ;;
    esac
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
        echo "$name $* ended before it drew anything" >&2
        break
    fi
    window=$(desktop_window)
    if [ -n "$window" ] && picture_ready && import -window "$window" $crop "$capture" 2>/dev/null &&
        { [ "$showing" != fractal ] || saver_picture_shown "$capture"; }; then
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
case "$showing" in
    sheet) echo "Screenshot of the configuration sheet: $shot" ;;
    tryout) echo "Screenshot of the try-out program with $tried: $shot" ;;
    *) echo "Screenshot of the running saver: $shot" ;;
esac
