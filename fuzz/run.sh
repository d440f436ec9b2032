#!/usr/bin/env bash
# Builds the fuzz targets (preset "fuzz": clang, libFuzzer, address and
# undefined-behaviour sanitizers), then for each target replays its corpus
# (fuzz/corpus/<target>: the seeds and every input that once found a fault)
# and fuzzes it for a bounded time, as many targets at once as there are
# processors. Prints per target the executions and the edges covered, and
# ends with "N passed, M failed".
#   fuzz/run.sh [--seconds N] [TARGET...]    (default: 20 seconds, every target)
# A finding is kept under build/fuzz/findings/<target>/; once fixed, copy it
# into fuzz/corpus/<target>/ so that every later run replays it.
set -uo pipefail
cd "$(dirname "$0")/.."

seconds=${RENOVEX_FUZZ_SECONDS:-20}
targets=()
while [ $# -gt 0 ]; do
    case $1 in
    --seconds) seconds=$2; shift ;;
    -*) echo "usage: $0 [--seconds N] [TARGET...]" >&2; exit 2 ;;
    *) targets+=("$1") ;;
    esac
    shift
done
all_targets=(record_lines plans conversions reg_file command_line text_forms szdd_expansion)
[ ${#targets[@]} -gt 0 ] || targets=("${all_targets[@]}")

# Inputs large enough for a few records of the longest layouts, or a
# record of many lines.
declare -A max_len=([conversions]=8192 [plans]=1024 [record_lines]=4096)

mkdir -p build
if ! { cmake --preset fuzz && cmake --build --preset fuzz -j"$(nproc)" --target "${targets[@]/%/_fuzz}"; } \
    >build/fuzz-build.log 2>&1; then
    tail -n 40 build/fuzz-build.log
    echo "fuzz: the build failed (build/fuzz-build.log)"
    echo "0 passed, 1 failed"
    exit 1
fi

# The targets that work on files do so in a temporary folder: memory-backed
# where there is one.
[ -d /dev/shm ] && export TMPDIR=/dev/shm

work=build/fuzz/work
# One target: replays its corpus, then fuzzes; says how it went in
# $work/<target>.result (its report lines, then "ok" or "failed").
fuzz_target() {  # TARGET
    local target=$1 program corpus findings log result ok=1 runs edges
    program=build/fuzz/fuzz/${target}_fuzz
    corpus=fuzz/corpus/$target
    findings=build/fuzz/findings/$target
    # The run's own corpus grows in the build tree; the repository's stays as it is.
    rm -rf "$work/$target" && mkdir -p "$work/$target" "$findings"
    log=$work/$target.log
    result=$work/$target.result
    : >"$result"
    # Every kept input first, on its own.
    if ! "$program" -runs=0 "$corpus" >"$log.replay" 2>&1; then
        { echo "fuzz: $target: an input of $corpus fails again:"; tail -n 20 "$log.replay"; } >>"$result"
        ok=0
    fi
    if [ "$ok" = 1 ]; then
        "$program" "$work/$target" "$corpus" -max_total_time="$seconds" -max_len="${max_len[$target]:-4096}" \
            -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$findings/" >"$log" 2>&1 || ok=0
        runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
        edges=$(grep -Eo 'cov: [0-9]+' "$log" | tail -n 1 | sed 's/cov: //')
        echo "fuzz: $target: ${runs:-?} executions, ${edges:-?} edges covered in ${seconds} s" >>"$result"
        if [ "$ok" = 0 ]; then
            { echo "fuzz: $target: FOUND a fault, input kept in $findings/:"
              grep -E 'property broken|ERROR|SUMMARY|runtime error' "$log" | head -n 10; } >>"$result"
        fi
    fi
    if [ "$ok" = 1 ]; then echo ok >>"$result"; else echo failed >>"$result"; fi
}

# As many targets at once as the machine has processors: each fuzzes on one.
mkdir -p "$work"
running=0
for target in "${targets[@]}"; do
    if [ "$running" -ge "$(nproc)" ]; then
        wait -n
        running=$((running - 1))
    fi
    fuzz_target "$target" &
    running=$((running + 1))
done
wait

passed=0
failed=0
for target in "${targets[@]}"; do
    sed '$d' "$work/$target.result"
    if [ "$(tail -n 1 "$work/$target.result")" = ok ]; then passed=$((passed + 1)); else failed=$((failed + 1)); fi
done
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
