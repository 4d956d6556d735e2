#!/bin/bash
# Builds everything and runs every test: the Wine suites in parallel shards (each on its own Xvfb and Wine server),
# the native suites under sanitizers, the import check and the command-line fuzzer. Ends every process it started.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/tools/setup.sh"
source "$root/tools/shards.sh"
source "$root/tools/desktop_servers.sh"
"$root/tools/build.sh"

logs="$root/build/test-logs"
native_pid=""
shard_pids=()
desktop_pids=()
cleanup() {
    # The whole group: the subshell, and the CTest or the fuzzer it is waiting for.
    [ -z "$native_pid" ] || kill -- "-$native_pid" 2>/dev/null || true
    [ ${#shard_pids[@]} = 0 ] || kill "${shard_pids[@]}" 2>/dev/null || true
    [ ${#desktop_pids[@]} = 0 ] || kill "${desktop_pids[@]}" 2>/dev/null || true
    stop_shards
    stop_desktops
}
trap cleanup EXIT
# A run that is interrupted ends its shards too.
trap 'exit 130' INT TERM HUP

# The native suites and the fuzzer need no display: they run beside the Wine suites.
run_native() {
    local status=0 fuzzer corpus
    ctest --test-dir "$root/build/native" --output-on-failure -j2 >"$logs/native.log" 2>&1 || status=1
    for fuzzer in "$root"/build/native/*_fuzz; do
        [ -x "$fuzzer" ] || continue
        corpus="$root/build/native/$(basename "$fuzzer")-corpus"
        mkdir -p "$corpus"
        if ! "$fuzzer" -max_total_time="${VELTRIX_FUZZ_SECONDS:-60}" -print_final_stats=0 "$corpus" \
            >"$logs/$(basename "$fuzzer").log" 2>&1; then
            echo "fuzzer $fuzzer failed:" >>"$logs/native.log"
            tail -40 "$logs/$(basename "$fuzzer").log" >>"$logs/native.log"
            status=1
        fi
    done
    return $status
}

rm -rf "$logs"
mkdir -p "$logs"
# In a process group of its own, so that an interrupted run can end it with everything it started: the shell that
# runs it in the background is not what runs the suites and the fuzzer.
set -m
run_native &
native_pid=$!
set +m

shards=$(shard_count)
echo "Preparing $shards test shards"
prepare_shards "$shards"

echo "Preparing the desktops: $VELTRIX_DESKTOPS"
prepare_desktops

status=0
list_shard_tests "$root/build/wintests"
shard_pids=()
for shard in $(seq 0 $((shards - 1))); do
    run_shard_tests "$shard" "$shards" "$root/build/wintests" "$logs/shard-$shard.log" &
    shard_pids+=($!)
done
# The tests of the desktops users run, beside the shards, each desktop on its own server.
desktop_pids=()
for desktop in $VELTRIX_DESKTOPS; do
    run_desktop_tests "$desktop" "$root/build/wintests" "$logs/desktop-$desktop.log" &
    desktop_pids+=($!)
done
for shard in $(seq 0 $((shards - 1))); do
    if wait "${shard_pids[$shard]}"; then
        echo "shard $shard: $(grep -E 'tests passed' "$logs/shard-$shard.log")"
    else
        status=1
        echo "shard $shard FAILED:"
        cat "$logs/shard-$shard.log"
    fi
done
shard_pids=()
index=0
for desktop in $VELTRIX_DESKTOPS; do
    if wait "${desktop_pids[$index]}"; then
        echo "desktop $desktop: $(grep -E 'tests passed' "$logs/desktop-$desktop.log")"
    else
        status=1
        echo "desktop $desktop FAILED:"
        cat "$logs/desktop-$desktop.log"
    fi
    index=$((index + 1))
done
desktop_pids=()

native_status=0
wait "$native_pid" || native_status=1
native_pid=""
cat "$logs/native.log"
[ "$native_status" = 0 ] || status=1

# Every C++ file of the tree as .clang-format lays it out.
unformatted=$(cd "$root" && git ls-files '*.cpp' '*.h' | while read -r file; do
    clang-format --dry-run --Werror "$file" >/dev/null 2>&1 || echo "$file"
done)
if [ -n "$unformatted" ]; then
    echo "Not formatted as .clang-format says (clang-format -i <file>):"
    echo "$unformatted"
    status=1
fi
# Every relative link of the Markdown docs names a file, and a heading of it, that are there.
python3 "$root/tools/check-doc-links.py" || status=1
[ "$status" = 0 ] && echo "All tests passed." || echo "Some tests FAILED."
exit $status
