#!/usr/bin/env bash
# Runs every test of the project and ends with the line "N passed, M failed"
# (exit code 0 only when nothing failed):
#   1. the native suites: debug build with address and undefined-behaviour
#      sanitizers, run by ctest;
#   2. the end-to-end run of the Linux programs in a pseudo-terminal, and
#      updates killed at many points and run again (strace kills them);
#      the benchmark once on a small installation; every fuzz target for a
#      bounded time (fuzz/run.sh), its corpus replayed first;
#   3. the Windows suites, cross-built and run under Wine, and the end-to-end
#      run of the Windows programs, under the regional settings of a
#      Brazilian Windows (pt-BR); the end-to-end run again under an English one.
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

# Adds ctest's result, read from its log, to the counts; a run that reached
# no summary counts as one failure.
count_ctest() {
    local summary total failures
    summary=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$1" | tail -1)
    if [ -z "$summary" ]; then
        echo "run-tests: $2: ctest gave no summary" >&2
        failed=$((failed + 1))
        return
    fi
    failures=$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/' <<<"$summary")
    total=$(sed -E 's/.* failed out of ([0-9]+).*/\1/' <<<"$summary")
    passed=$((passed + total - failures))
    failed=$((failed + failures))
}

logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT

# ---- 0. what the machine lacks ----
if ! ./tools/install-deps.sh; then
    echo "run-tests: tools/install-deps.sh failed" >&2
    failed=$((failed + 1))
fi

# ---- 1. native suites ----
if cmake --preset debug >/dev/null && cmake --build --preset debug -j"$jobs"; then
    ctest --preset debug -j"$jobs" 2>&1 | tee "$logs/native.log"
    count_ctest "$logs/native.log" "native suites"
    native_built=1
else
    echo "run-tests: the native debug build failed" >&2
    failed=$((failed + 1))
    native_built=0
fi

# ---- 2. end-to-end run of the Linux programs ----
if [ "$native_built" = 1 ] && python3 tests/e2e/native_e2e.py build/debug; then
    passed=$((passed + 1))
else
    failed=$((failed + 1))
fi
# Interrupted updates must end as uninterrupted ones.
if [ "$native_built" = 1 ] && python3 tests/e2e/kill_resume.py build/debug; then
    passed=$((passed + 1))
else
    failed=$((failed + 1))
fi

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
        count_ctest "$logs/windows.log" "Windows suites"
        # The real programs under Wine and Xvfb, on a generated installation,
        # as a Brazilian store's Windows runs them, then an English one.
        for locale in pt_BR.UTF-8 C.UTF-8; do
            if ./tools/windows/e2e-wine.sh --locale "$locale" "build/$WINE_PRESET" build/debug; then
                passed=$((passed + 1))
            else
                failed=$((failed + 1))
            fi
        done
        # The store's data in the user's VirtualStore, stale copies in the folder.
        if ./tools/windows/e2e-wine-virtualstore.sh "build/$WINE_PRESET" build/debug; then
            passed=$((passed + 1))
        else
            failed=$((failed + 1))
        fi
    else
        failed=$((failed + 1))
    fi
fi

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
