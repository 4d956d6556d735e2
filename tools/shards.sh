#!/bin/bash
# Test shards for the Wine suites; sourced by test.sh. Each shard has its own Xvfb, its own copy of the project's
# prefix and so its own wineserver: the tests share the pointer, the focus, the display mode and HKCU only within one
# server and one display, so tests of different shards can run at the same time.
# A shard's files live in build/shards/<n>: prefix/ (the copy) and display (its DISPLAY). Each shard runs its share
# of the tests one at a time.

VELTRIX_SHARD_DIR="$VELTRIX_ROOT/build/shards"
VELTRIX_SHARD_XVFB_PIDS=()

# The number of shards: VELTRIX_TEST_SHARDS, else about three for every four processors, at most 12.
shard_count() {
    if [ -n "${VELTRIX_TEST_SHARDS:-}" ]; then
        echo "$VELTRIX_TEST_SHARDS"
        return
    fi
    local count=$(( $(nproc) * 3 / 4 ))
    [ "$count" -ge 1 ] || count=1
    [ "$count" -le 12 ] || count=12
    echo "$count"
}

# Waits until an X server started with -displayfd has written its display number, or has ended, or 10 s (or the
# given tenths of a second) have passed.
wait_for_display_number() {
    local number_file="$1" pid="$2" tenths="${3:-100}"
    for _ in $(seq "$tenths"); do
        if [ -s "$number_file" ]; then
            return 0
        fi
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    return 1
}

# Starts an Xvfb on a display number it chooses itself (no race with other Xvfbs); prints the number.
start_shard_display() {
    local number_file="$1"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$number_file" >/dev/null 2>&1 &
    VELTRIX_SHARD_XVFB_PIDS+=($!)
    wait_for_display_number "$number_file" $! && return 0
    echo "Xvfb for $number_file did not start" >&2
    return 1
}

# Runs a command with the shard's prefix and display.
in_shard() {
    local shard="$1"; shift
    WINEPREFIX="$VELTRIX_SHARD_DIR/$shard/prefix" DISPLAY="$(cat "$VELTRIX_SHARD_DIR/$shard/display")" "$@"
}

# Copies the prefix and starts the display of one shard.
prepare_shard() {
    local dir="$VELTRIX_SHARD_DIR/$1"
    rm -rf "$dir"
    mkdir -p "$dir"
    cp -a "$WINEPREFIX" "$dir/prefix"
    start_shard_display "$dir/display.number" || return 1
    echo ":$(tr -d '\n' <"$dir/display.number")" >"$dir/display"
}

# Starts the server and Wine's background services of one shard. The services must not inherit CTest's pipes, or
# CTest waits for them for ever: they are started here, out of band.
start_shard_wine() {
    in_shard "$1" wineserver -p
    in_shard "$1" wine cmd /c exit </dev/null >/dev/null 2>&1
}

# Prepares every shard. The displays are started in this shell, so that their process ids are kept for the end;
# the Wine servers in parallel.
prepare_shards() {
    local count="$1" shard
    mkdir -p "$VELTRIX_SHARD_DIR"
    for shard in $(seq 0 $((count - 1))); do
        prepare_shard "$shard" || return 1
    done
    local starters=()
    for shard in $(seq 0 $((count - 1))); do
        start_shard_wine "$shard" &
        starters+=($!)
    done
    wait "${starters[@]}"
}

# Lists the tests of a build tree once, on the first shard. The list of test cases is made the first time CTest
# reads the tree after a build, and shards that made it at the same time would write it over each other.
list_shard_tests() {
    in_shard 0 ctest --test-dir "$1" -N >/dev/null
}

# Runs every count-th test of a build tree, starting with the shard's own number, on that shard's display and
# server; its output goes to the log. The cases labelled "desktop" need desktops of their own (desktop_servers.sh).
# Meant to run in the background: CTest takes the place of the background shell, so that ending that process ends
# the shard's tests.
run_shard_tests() {
    local shard="$1" count="$2" tree="$3" log="$4"
    WINEPREFIX="$VELTRIX_SHARD_DIR/$shard/prefix" DISPLAY="$(cat "$VELTRIX_SHARD_DIR/$shard/display")" \
        exec ctest --test-dir "$tree" --output-on-failure --timeout 180 -I "$((shard + 1)),,$count" -LE desktop \
        >"$log" 2>&1
}

# Ends every shard's server and display and removes the prefix copies.
stop_shards() {
    local dir
    for dir in "$VELTRIX_SHARD_DIR"/*/; do
        [ -d "$dir/prefix" ] || continue
        WINEPREFIX="$dir/prefix" wineserver -k 2>/dev/null || true
    done
    local pid
    for pid in "${VELTRIX_SHARD_XVFB_PIDS[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${VELTRIX_SHARD_XVFB_PIDS[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
    VELTRIX_SHARD_XVFB_PIDS=()
    for dir in "$VELTRIX_SHARD_DIR"/*/; do
        [ -d "$dir/prefix" ] && WINEPREFIX="$dir/prefix" wineserver -w 2>/dev/null
        rm -rf "$dir/prefix"
    done
    return 0
}
