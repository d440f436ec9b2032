#!/usr/bin/env bash
# Runs every test of the project and ends with the line "N passed, M failed",
# or "N passed, M failed, K skipped" after naming each skip and its reason
# (exit code 0 only when nothing failed):
#   1. the native suites: debug build with address and undefined-behaviour
#      sanitizers, run by ctest;
#   2. the end-to-end run of the Linux programs in a pseudo-terminal, and
#      updates killed at many points and run again (strace kills them);
#      the benchmark once on a small installation; every fuzz target for a
#      bounded time (fuzz/run.sh), its corpus replayed first;
#   3. the Windows suites, cross-built and run under Wine, and the end-to-end
#      run of the Windows programs, under the regional settings of a
#      Brazilian Windows (pt-BR); the end-to-end run again under an English one,
#      and again with Wine reporting Windows XP; the shipped programs checked
#      to import only what Windows XP SP3 has (the check first shown to
#      refuse programs that import later functions).
#      Where 32-bit programs run, the 32-bit build runs under 32-bit Wine;
#      elsewhere a 64-bit build of the same sources under 64-bit Wine (the
#      shipped 32-bit programs are still built and checked). RENOVEX_WINE=32
#      or RENOVEX_WINE=64 forces one or the other.
# It first installs what is missing (tools/install-deps.sh, as ./demo.sh
# does; a quick check when nothing is), so it runs on a fresh clone of a fresh
# Debian machine. RENOVEX_NATIVE_ONLY=1 leaves the Windows part out of both.
set -uo pipefail
cd "$(dirname "$0")"

jobs=${RENOVEX_JOBS:-$(nproc)}
passed=0
failed=0
skipped=0

logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
# One line per skip: "what: why".
skips=$logs/skips
: >"$skips"

skip() {  # WHAT WHY
    skipped=$((skipped + 1))
    echo "$1: $2" >>"$skips"
}

# Adds the skips a script announced on its output ("SKIP: what: why").
count_script_skips() {  # LOG
    local line
    while IFS= read -r line; do
        skip "${line%%: *}" "${line#*: }"
    done < <(sed -n 's/^SKIP: //p' "$1")
}

# Adds ctest's result, read from its log, to the counts: a test that did
# not run is a skip, named with the reason its output gave (from ctest's
# LastTest.log in TEST_DIR), never a pass. A run that reached no summary
# counts as one failure.
count_ctest() {  # LOG LABEL TEST_DIR
    local summary total failures names name reason
    summary=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$1" | tail -1)
    if [ -z "$summary" ]; then
        echo "run-tests: $2: ctest gave no summary" >&2
        failed=$((failed + 1))
        return
    fi
    failures=$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/' <<<"$summary")
    total=$(sed -E 's/.* failed out of ([0-9]+).*/\1/' <<<"$summary")
    names=$(sed -nE 's/^\s*[0-9]+ - (.+) \((Skipped|Disabled|Not Run)\)$/\1/p' "$1")
    while IFS= read -r name; do
        [ -n "$name" ] || continue
        reason=$(skip_reason "$3/Testing/Temporary/LastTest.log" "$name")
        skip "$2: $name" "${reason:-no reason given}"
        total=$((total - 1))
    done <<<"$names"
    passed=$((passed + total - failures))
    failed=$((failed + failures))
}

# The reason a skipped GoogleTest case gave: the line after its "Skipped".
skip_reason() {  # LAST_TEST_LOG NAME
    [ -f "$1" ] || return 0
    awk -v name="$2" '
        /^[0-9]+\/[0-9]+ Testing: / { current = ($3 == name) }
        current && said { print; exit }
        current && / Skipped$/ { said = 1 }
    ' "$1" | tr -d '\r'
}

# ---- 0. what the machine lacks ----
if ! ./tools/install-deps.sh; then
    echo "run-tests: tools/install-deps.sh failed" >&2
    failed=$((failed + 1))
fi

# ---- 1. native suites ----
if cmake --preset debug >/dev/null && cmake --build --preset debug -j"$jobs"; then
    ctest --preset debug -j"$jobs" 2>&1 | tee "$logs/native.log"
    count_ctest "$logs/native.log" "native suites" build/debug
    native_built=1
else
    echo "run-tests: the native debug build failed" >&2
    failed=$((failed + 1))
    native_built=0
fi

# ---- 2. end-to-end run of the Linux programs ----
# A check a script cannot run on this machine is named on its output as a
# skip ("SKIP: what: why"), counted below.
if [ "$native_built" = 1 ] && python3 tests/e2e/native_e2e.py build/debug 2>&1 | tee "$logs/native_e2e.log"; then
    passed=$((passed + 1))
else
    failed=$((failed + 1))
fi
count_script_skips "$logs/native_e2e.log"
# Interrupted updates must end as uninterrupted ones.
if [ "$native_built" = 1 ] && python3 tests/e2e/kill_resume.py build/debug 2>&1 | tee "$logs/kill_resume.log"; then
    passed=$((passed + 1))
else
    failed=$((failed + 1))
fi
count_script_skips "$logs/kill_resume.log"

# The benchmark on a small installation, once: shows that it works (it
# asserts no time).
if [ "$native_built" = 1 ] && ./tools/benchmark.sh --quick --build build/debug; then
    passed=$((passed + 1))
else
    failed=$((failed + 1))
fi

# ---- 2b. every reader fuzzed for a bounded time, its corpus replayed ----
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
    # Chosen here once; both scripts below inherit the choice.
    if wine_choose; then
        ./tools/windows/run-windows-tests.sh build/windows build/windows64 2>&1 | tee "$logs/windows.log"
        count_ctest "$logs/windows.log" "Windows suites" "build/$WINE_PRESET"
        # The real programs under Wine and Xvfb, on a generated installation,
        # as a Brazilian store's Windows runs them, then an English one.
        for locale in pt_BR.UTF-8 C.UTF-8; do
            if ./tools/windows/e2e-wine.sh --locale "$locale" "build/$WINE_PRESET" build/debug 2>&1 |
                tee "$logs/e2e-wine.log"; then
                passed=$((passed + 1))
            else
                failed=$((failed + 1))
            fi
            count_script_skips "$logs/e2e-wine.log"
        done
        # Wine reporting Windows XP (5.1), to 64-bit programs too: no path
        # of the programs may depend on the version.
        if ./tools/windows/e2e-wine.sh --locale pt_BR.UTF-8 --windows-version winxp "build/$WINE_PRESET" build/debug; then
            passed=$((passed + 1))
        else
            failed=$((failed + 1))
        fi
        # The store's data in the user's VirtualStore, stale copies in the folder.
        if ./tools/windows/e2e-wine-virtualstore.sh "build/$WINE_PRESET" build/debug; then
            passed=$((passed + 1))
        else
            failed=$((failed + 1))
        fi
    else
        failed=$((failed + 1))
    fi
    # The shipped programs load on Windows XP SP3; the check itself must
    # refuse programs that import what XP lacks. No Wine needed.
    if ./tools/windows/check-xp-imports.sh --self-test; then
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
    fi
    if ./tools/windows/check-xp-imports.sh build/windows/updater/Renovex.exe build/windows/desfaz/Desfaz.exe \
        build/windows/placeholder/LumitapeTemp.exe; then
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
    fi
else
    skip "Windows suites and runs under Wine" "RENOVEX_NATIVE_ONLY=1"
fi

if [ "$skipped" -gt 0 ]; then
    sed 's/^/skipped: /' "$skips"
    echo "$passed passed, $failed failed, $skipped skipped"
else
    echo "$passed passed, $failed failed"
fi
[ "$failed" -eq 0 ]
