#!/bin/bash
# Starts a private Xvfb when there is no display; sourced. Sets VELTRIX_XVFB_PID when it started one.
VELTRIX_XVFB_PID=""
start_private_display() {
    local number
    for number in $(seq 90 120); do
        [ -e "/tmp/.X11-unix/X$number" ] || [ -e "/tmp/.X$number-lock" ] || break
    done
    Xvfb ":$number" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
    VELTRIX_XVFB_PID=$!
    export DISPLAY=":$number"
    for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$number" ] && return 0; sleep 0.1; done
    echo "Xvfb did not start" >&2; return 1
}
stop_private_display() {
    [ -n "$VELTRIX_XVFB_PID" ] && kill "$VELTRIX_XVFB_PID" 2>/dev/null && wait "$VELTRIX_XVFB_PID" 2>/dev/null
    VELTRIX_XVFB_PID=""
}
