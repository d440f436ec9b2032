#!/usr/bin/env bash
# Runs every test of the project and ends with the line "N passed, M failed",
# or "N passed, M failed, K skipped" after naming each skip and its reason
# (exit code 0 only when nothing failed). A suite's cases count one by one.
#   ./run-tests.sh           the full run (CI's):
#   1. the native suites, every case, in the build with the address and
#      undefined-behaviour sanitizers (preset debug, optimised at -O1 so the
#      sweeps reach their thousands of states in minutes), run by ctest;
#   2. the end-to-end run of the Linux programs in a pseudo-terminal, and
#      updates killed at many points and run again (strace kills them);
#      the benchmark once on a small installation; every fuzz target for a
#      bounded time (fuzz/run.sh), its corpus replayed first;
#   3. the Windows suites, every case, cross-built and run under Wine, and
#      the end-to-end run of the Windows programs, under the regional
#      settings of a Brazilian Windows (pt-BR); the end-to-end run again
#      under an English one, and again with Wine reporting Windows XP; the
#      shipped programs checked to import only what Windows XP SP3 has (the
#      check first shown to refuse programs that import later functions).
#      Where 32-bit programs run, the 32-bit build runs under 32-bit Wine;
#      elsewhere a 64-bit build of the same sources under 64-bit Wine (the
#      shipped 32-bit programs are still built and checked, their suites
#      not built). RENOVEX_WINE=32 or RENOVEX_WINE=64 forces one or the other.
#   ./run-tests.sh --quick   the edit loop: every native case, in the
#      optimised build without sanitizers (preset release), nothing else.
# Before the closing line it prints how long each stage took.
# It first installs what is missing (tools/install-deps.sh, as ./demo.sh
# does; a quick check when nothing is), so it runs on a fresh clone of a fresh
# Debian machine. RENOVEX_NATIVE_ONLY=1 leaves the Windows part out of both.
set -uo pipefail
cd "$(dirname "$0")"

quick=0
case ${1:-} in
"") ;;
--quick) quick=1 ;;
*) echo "usage: $0 [--quick]" >&2; exit 2 ;;
esac

jobs=${RENOVEX_JOBS:-$(nproc)}
passed=0
failed=0
skipped=0

logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
# One line per skip: "what: why".
skips=$logs/skips
: >"$skips"
# One line per stage: "seconds name".
stages=$logs/stages
: >"$stages"

skip() {  # WHAT WHY
    skipped=$((skipped + 1))
    echo "$1: $2" >>"$skips"
}

pass_or_fail() {  # STATUS
    if [ "$1" -eq 0 ]; then passed=$((passed + 1)); else failed=$((failed + 1)); fi
}

# Times each stage: "stage NAME" ends the one before and starts the next.
stage_name=""
stage_start=0
stage() {  # NAME (none: the last one ends)
    local now=$SECONDS
    [ -z "$stage_name" ] || echo "$((now - stage_start)) $stage_name" >>"$stages"
    stage_name=${1:-}
    stage_start=$now
    [ -z "$stage_name" ] || echo "==== run-tests: $stage_name"
}

# Adds the skips a script announced on its output ("SKIP: what: why").
count_script_skips() {  # LOG
    local line
    while IFS= read -r line; do
        skip "${line%%: *}" "${line#*: }"
    done < <(sed -n 's/^SKIP: //p' "$1")
}

# Runs a build's suites with ctest and adds their cases to the counts, each
# by its own name (tools/count-test-cases.py reads the shards' reports): a
# case that did not run is a skip with the reason it gave, never a pass; a
# shard that ended without its report counts as a failure.
run_suites() {  # LABEL BUILD_DIR CTEST_COMMAND...
    local label=$1 build=$2 line
    shift 2
    rm -rf "$build/tests/test-results"
    "$@" 2>&1 | tee "$logs/ctest.log"
    while IFS= read -r line; do
        case $line in
        FAILED:*) echo "run-tests: $line" >&2 ;;
        SKIP:*) echo "${line#SKIP: }" >>"$skips" && skipped=$((skipped + 1)) ;;
        *' passed, '*) read -r p _ f _ s _ <<<"$line" && passed=$((passed + p)) failed=$((failed + f)) ;;
        esac
    done < <(python3 tools/count-test-cases.py "$logs/ctest.log" "$build/tests/test-results" "$label")
}

closing() {
    stage
    echo "stage times:"
    local seconds name total=0
    while read -r seconds name; do
        printf '  %-44s %4d s\n' "$name" "$seconds"
        total=$((total + seconds))
    done <"$stages"
    printf '  %-44s %4d s\n' "all" "$total"
    if [ "$skipped" -gt 0 ]; then
        sed 's/^/skipped: /' "$skips"
        echo "$passed passed, $failed failed, $skipped skipped"
    else
        echo "$passed passed, $failed failed"
    fi
    [ "$failed" -eq 0 ]
    exit
}

# ---- 0. what the machine lacks ----
stage "install"
if ! ./tools/install-deps.sh; then
    echo "run-tests: tools/install-deps.sh failed" >&2
    failed=$((failed + 1))
fi

# ---- the quick run: every native case, optimised, nothing else ----
if [ "$quick" = 1 ]; then
    stage "native build (release)"
    if cmake --preset release >/dev/null && cmake --build --preset release -j"$jobs"; then
        stage "native suites (release)"
        run_suites "native suites" build/release ctest --preset release -j"$jobs"
    else
        echo "run-tests: the native release build failed" >&2
        failed=$((failed + 1))
    fi
    closing
fi

# ---- 1. native suites ----
stage "native build (sanitizers)"
if cmake --preset debug >/dev/null && cmake --build --preset debug -j"$jobs"; then
    native_built=1
    stage "native suites (sanitizers)"
    run_suites "native suites" build/debug ctest --preset debug -j"$jobs"
else
    echo "run-tests: the native debug build failed" >&2
    failed=$((failed + 1))
    native_built=0
fi

# ---- 2. end-to-end run of the Linux programs ----
# A check a script cannot run on this machine is named on its output as a
# skip ("SKIP: what: why"), counted below.
stage "end-to-end (Linux)"
status=1
[ "$native_built" = 0 ] || { python3 tests/e2e/native_e2e.py build/debug 2>&1 | tee "$logs/native_e2e.log"; status=${PIPESTATUS[0]}; }
pass_or_fail "$status"
[ ! -f "$logs/native_e2e.log" ] || count_script_skips "$logs/native_e2e.log"
# Interrupted updates must end as uninterrupted ones.
stage "kills (Linux)"
status=1
[ "$native_built" = 0 ] || { python3 tests/e2e/kill_resume.py build/debug 2>&1 | tee "$logs/kill_resume.log"; status=${PIPESTATUS[0]}; }
pass_or_fail "$status"
[ ! -f "$logs/kill_resume.log" ] || count_script_skips "$logs/kill_resume.log"

# The benchmark on a small installation, once: shows that it works (it
# asserts no time).
stage "benchmark (small)"
status=1
[ "$native_built" = 0 ] || { ./tools/benchmark.sh --quick --build build/debug; status=$?; }
pass_or_fail "$status"

# ---- 2b. every reader fuzzed for a bounded time, its corpus replayed ----
stage "fuzz (build and run)"
./fuzz/run.sh 2>&1 | tee "$logs/fuzz.log"
fuzz_summary=$(grep -E '^[0-9]+ passed, [0-9]+ failed$' "$logs/fuzz.log" | tail -1)
if [ -n "$fuzz_summary" ]; then
    passed=$((passed + $(cut -d' ' -f1 <<<"$fuzz_summary")))
    failed=$((failed + $(cut -d' ' -f3 <<<"$fuzz_summary")))
else
    echo "run-tests: the fuzz targets gave no summary" >&2
    failed=$((failed + 1))
fi

# ---- 3. Windows suites (cross-built with MinGW-w64, run under Wine) ----
# RENOVEX_NATIVE_ONLY=1 skips them (a machine without Wine).
if [ "${RENOVEX_NATIVE_ONLY:-0}" != "1" ]; then
    . tools/windows/wine-env.sh
    # Chosen here once; the scripts below inherit the choice.
    if wine_choose; then
        stage "Windows builds"
        if ./tools/windows/run-windows-tests.sh --build build/windows build/windows64; then
            stage "Windows suites (Wine)"
            run_suites "Windows suites" "build/$WINE_PRESET" \
                ./tools/windows/run-windows-tests.sh --run build/windows build/windows64
            [ "${RENOVEX_WINE_SWEEPS:-sample}" = all ] ||
                skip "Windows suites: seven cases in eight of the sweeps" \
                    "run under Wine with RENOVEX_WINE_SWEEPS=all (a third of a second each there); all run natively"
            # The real programs under Wine and Xvfb, on a generated installation,
            # as a Brazilian store's Windows runs them, then an English one;
            # Wine reporting Windows XP (5.1), to 64-bit programs too, since no
            # path of the programs may depend on the version; and the store's
            # data in the user's VirtualStore. Each has its own prefix and X
            # server and mostly waits on Wine: two at a time.
            stage "Wine runs"
            wine_run() {  # NAME COMMAND...
                local name=$1
                shift
                RENOVEX_PREBUILT=1 "$@" >"$logs/wine-$name.log" 2>&1
                echo $? >"$logs/wine-$name.status"
            }
            wine_run pt_BR ./tools/windows/e2e-wine.sh --locale pt_BR.UTF-8 "build/$WINE_PRESET" build/debug &
            wine_run en_US ./tools/windows/e2e-wine.sh --locale C.UTF-8 "build/$WINE_PRESET" build/debug &
            wait
            wine_run winxp ./tools/windows/e2e-wine.sh --locale pt_BR.UTF-8 --windows-version winxp \
                "build/$WINE_PRESET" build/debug &
            wine_run virtualstore ./tools/windows/e2e-wine-virtualstore.sh "build/$WINE_PRESET" build/debug &
            wait
            for name in pt_BR en_US winxp virtualstore; do
                cat "$logs/wine-$name.log"
                pass_or_fail "$(cat "$logs/wine-$name.status" 2>/dev/null || echo 1)"
                count_script_skips "$logs/wine-$name.log"
            done
        else
            echo "run-tests: the Windows builds failed" >&2
            failed=$((failed + 1))
        fi
    else
        failed=$((failed + 1))
    fi
    # The shipped programs load on Windows XP SP3; the check itself must
    # refuse programs that import what XP lacks. No Wine needed.
    stage "XP import check"
    ./tools/windows/check-xp-imports.sh --self-test
    pass_or_fail $?
    ./tools/windows/check-xp-imports.sh build/windows/updater/Renovex.exe build/windows/desfaz/Desfaz.exe \
        build/windows/placeholder/LumitapeTemp.exe build/windows/tools/expand/expand.exe
    pass_or_fail $?
else
    skip "Windows suites and runs under Wine" "RENOVEX_NATIVE_ONLY=1"
fi

closing
