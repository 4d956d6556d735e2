#!/bin/bash
# The desktops users run, for the tests labelled "desktop"; sourced by test.sh after shards.sh. Each is an Xorg server with the
# dummy video driver (tools/xorg/*.conf: two monitors side by side, or one) and a copy of the project's prefix in
# which programs run on the X desktop itself, without Wine's virtual desktop. Xorg runs as root.
# A desktop's files live in build/desktops/<name>: prefix/, display (its DISPLAY), xorg.log.

VELTRIX_DESKTOP_DIR="$VELTRIX_ROOT/build/desktops"
VELTRIX_DESKTOP_XORG_PIDS=()
VELTRIX_DESKTOPS="two-monitors one-monitor"

# The test cases of each desktop (a CTest regular expression over the cases labelled "desktop").
desktop_tests() {
    case "$1" in
        two-monitors) echo '^TwoMonitors\.' ;;
        one-monitor) echo '^OneMonitor\.' ;;
    esac
}

# Starts the Xorg server of one desktop on a display number it chooses itself.
start_desktop_server() {
    local name="$1" dir="$VELTRIX_DESKTOP_DIR/$1"
    Xorg -displayfd 3 -config "$VELTRIX_ROOT/tools/xorg/$name.conf" -noreset -nolisten tcp -logfile "$dir/xorg.log" \
        3>"$dir/display.number" </dev/null >/dev/null 2>&1 &
    VELTRIX_DESKTOP_XORG_PIDS+=($!)
    if wait_for_display_number "$dir/display.number" $! 150; then
        echo ":$(tr -d '\n' <"$dir/display.number")" >"$dir/display"
        return 0
    fi
    echo "The Xorg server of the $name desktop did not start (it needs root; see $dir/xorg.log)" >&2
    return 1
}

in_desktop() {
    local name="$1"; shift
    WINEPREFIX="$VELTRIX_DESKTOP_DIR/$name/prefix" DISPLAY="$(cat "$VELTRIX_DESKTOP_DIR/$name/display")" "$@"
}

# A copy of the prefix without the virtual desktop, its server and services started out of band (see shards.sh).
prepare_desktop() {
    local name="$1" dir="$VELTRIX_DESKTOP_DIR/$1"
    rm -rf "$dir"
    mkdir -p "$dir"
    cp -a "$WINEPREFIX" "$dir/prefix"
    # Taken out of the registry file before anything of Wine starts: a desktop started with it would stay virtual.
    sed -i '/^\[Software\\\\Wine\\\\Explorer\]/,/^\[/{/^"Desktop"="Default"$/d}' "$dir/prefix/user.reg"
    start_desktop_server "$name" || return 1
    in_desktop "$name" wineserver -p
    in_desktop "$name" wine cmd /c exit </dev/null >/dev/null 2>&1
}

prepare_desktops() {
    local name
    mkdir -p "$VELTRIX_DESKTOP_DIR"
    for name in $VELTRIX_DESKTOPS; do
        prepare_desktop "$name" || return 1
    done
}

# Runs the desktop's cases of a build tree, one at a time; its output goes to the log. Meant to run in the
# background, as run_shard_tests is.
run_desktop_tests() {
    local name="$1" tree="$2" log="$3"
    WINEPREFIX="$VELTRIX_DESKTOP_DIR/$name/prefix" DISPLAY="$(cat "$VELTRIX_DESKTOP_DIR/$name/display")" \
        exec ctest --test-dir "$tree" --output-on-failure --timeout 240 -L desktop -R "$(desktop_tests "$name")" \
        >"$log" 2>&1
}

# Ends every desktop's Wine server and Xorg server and removes the prefix copies.
stop_desktops() {
    local dir pid
    for dir in "$VELTRIX_DESKTOP_DIR"/*/; do
        [ -d "$dir/prefix" ] || continue
        WINEPREFIX="$dir/prefix" wineserver -k 2>/dev/null || true
    done
    for pid in "${VELTRIX_DESKTOP_XORG_PIDS[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${VELTRIX_DESKTOP_XORG_PIDS[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
    VELTRIX_DESKTOP_XORG_PIDS=()
    for dir in "$VELTRIX_DESKTOP_DIR"/*/; do
        [ -d "$dir/prefix" ] && WINEPREFIX="$dir/prefix" wineserver -w 2>/dev/null
        rm -rf "$dir/prefix"
    done
    return 0
}
