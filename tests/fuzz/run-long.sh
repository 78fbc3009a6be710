#!/usr/bin/env bash
# Long libFuzzer runs by hand, for a build configured with clang and -DGLYPH_FUZZ=ON:
#   cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Release \
#         -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DGLYPH_FUZZ=ON
#   cmake --build build-fuzz
#   tests/fuzz/run-long.sh BUILD-FOLDER OUT-FOLDER [SECONDS] [TARGET...]
# Runs each target (all of tests/fuzz by default) for SECONDS (480), two at a time,
# on a copy of its seed corpus so the seeds in the repository stay small. Each
# target's log and every crash, leak, timeout and out-of-memory input are kept in
# OUT-FOLDER/<target>/; the run goes on past a fault (fork mode) to find the others.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
mkdir -p "$2"
out=$(cd "$2" && pwd)
seconds=${3:-480}
shift $(($# < 3 ? $# : 3))
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for source in "$here"/*.cpp; do
        name=$(basename "$source" .cpp)
        [ "$name" = replay_main ] || targets+=("$name")
    done
fi

export LSAN_OPTIONS=suppressions=$here/../lsan.supp
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

run_one() {
    local target=$1 dir=$out/$1
    mkdir -p "$dir/corpus" "$dir/artifacts"
    cp "$here/corpus/$target"/* "$dir/corpus/"
    uptime > "$dir/uptime"
    (cd "$dir" && "$build/tests/fuzz_$target" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 \
        -fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
        -artifact_prefix="$dir/artifacts/" "$dir/corpus" > "$dir/log" 2>&1) || true
    uptime >> "$dir/uptime"
    echo "$target: $(grep -E '^#[0-9]+' "$dir/log" | tail -1)"
    echo "$target: $(ls "$dir/artifacts" | wc -l) fault inputs in $dir/artifacts"
}
export -f run_one
export out build here seconds
printf '%s\n' "${targets[@]}" | xargs -P 2 -I{} bash -c 'run_one {}'
