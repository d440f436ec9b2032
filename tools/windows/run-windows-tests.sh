#!/usr/bin/env bash
# Builds the Windows programs and test suites and runs every suite under
# Wine, on a private prefix and a private X server.
#   tools/windows/run-windows-tests.sh [--build | --run] [WINDOWS_BUILD [WINDOWS64_BUILD]]
# --build only builds and checks the programs; --run only runs the suites of
# a build made before (./run-tests.sh times the two apart); neither: both.
# RENOVEX_WINE_SWEEPS=all runs every case of the sweeps too (by default one
# in eight: see tests/CMakeLists.txt).
# WINDOWS_BUILD: the "windows" preset's 32-bit build (default build/windows),
# whose Renovex.exe, Desfaz.exe, LumitapeTemp.exe and expand.exe are the programs shipped: they are
# built and their files checked on every machine. The suites run on the build
# that the Wine chosen by wine-env.sh runs: that same 32-bit build under 32-bit
# Wine where 32-bit programs run; elsewhere the "windows64" preset's build of
# the same sources (WINDOWS64_BUILD, default build/windows64) under 64-bit
# Wine. RENOVEX_WINE=32 or RENOVEX_WINE=64 forces one or the other.
set -euo pipefail
build=1
run=1
case ${1:-} in
--build) run=0 && shift ;;
--run) build=0 && shift ;;
esac
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
absolute() { case $1 in /*) echo "$1" ;; *) echo "$source_dir/$1" ;; esac; }
build32=$(absolute "${1:-build/windows}")
build64=$(absolute "${2:-build/windows64}")
. "$here/wine-env.sh"
. "$here/xvfb.sh"

wine_choose
if [ "$WINE_BITS" = 32 ]; then
    tests_build=$build32
else
    tests_build=$build64
fi
jobs=$(nproc)

if [ "$build" = 1 ]; then
cmake --preset windows -S "$source_dir" -B "$build32" >/dev/null
if [ "$WINE_BITS" = 32 ]; then
    cmake --build "$build32" -j"$jobs"
else
    # Only the shipped programs: the suites come from the 64-bit build, whose
    # resource tests read these files; the 32-bit suites, which cannot run
    # here, are not built.
    cmake --build "$build32" --target Renovex Desfaz LumitapeTemp renovex_expand -j"$jobs"
    cmake --preset windows64 -S "$source_dir" -B "$build64" -DRENOVEX_SHIPPED_BUILD="$build32" >/dev/null
    cmake --build "$build64" -j"$jobs"
fi

# The shipped programs: 32-bit programs that run with nothing installed
# beside them (only system DLLs), with their version information (Portuguese
# (Brazil) resource) and manifest; the three the operator sees are GUI
# programs, expand.exe a console program (started without a window, it
# writes its failure to a prompt when run from one). The programs the 64-bit
# suites run are held to the same imports, read with the objdump of their own kind.
allowed='^(ADVAPI32|COMCTL32|GDI32|KERNEL32|msvcrt|ole32|OLEAUT32|SHELL32|USER32|VERSION)\.dll$'
check_program() {  # PROGRAM OBJDUMP SHIPPED(yes|no) [SUBSYSTEM: GUI (default) or CUI]
    local program=$1 objdump=$2 shipped=$3 subsystem=${4:-GUI} headers imports listing subsystem_line
    headers=$("$objdump" -p "$program")
    imports=$(sed -n 's/^\s*DLL Name: //p' <<<"$headers")
    # Without regard to case: the import libraries spell some names in capitals (COMCTL32.DLL).
    if echo "$imports" | grep -viE "$allowed" | grep -q .; then
        echo "$program imports a DLL that Windows does not bring:" $imports >&2
        return 1
    fi
    if [ "$shipped" = yes ]; then
        "$objdump" -f "$program" | grep -q 'file format pei-i386$' || { echo "$program: not an i386 program" >&2; return 1; }
        grep -qE '^Magic\s+010b\s+\(PE32\)$' <<<"$headers" || { echo "$program: not PE32" >&2; return 1; }
        case $subsystem in
        GUI) subsystem_line='^Subsystem\s+00000002\s+\(Windows GUI\)$' ;;
        CUI) subsystem_line='^Subsystem\s+00000003\s+\(Windows CUI\)$' ;;
        esac
        grep -qE "$subsystem_line" <<<"$headers" || { echo "$program: not a $subsystem program" >&2; return 1; }
        listing=$(wrestool -l "$program")
        grep -q -- '--type=16 --name=1 --language=1046' <<<"$listing" || { echo "$program: no version information" >&2; return 1; }
        grep -q -- '--type=24 --name=1' <<<"$listing" || { echo "$program: no manifest" >&2; return 1; }
        echo "$program: PE32 $subsystem i386, imports $(echo $imports), version information and manifest present"
    else
        echo "$program: imports $(echo $imports)"
    fi
}
for program in updater/Renovex.exe:GUI desfaz/Desfaz.exe:GUI placeholder/LumitapeTemp.exe:GUI tools/expand/expand.exe:CUI; do
    check_program "$build32/${program%:*}" i686-w64-mingw32-objdump yes "${program#*:}"
    [ "$WINE_BITS" = 32 ] || check_program "$build64/${program%:*}" x86_64-w64-mingw32-objdump no
done
fi
[ "$run" = 1 ] || exit 0

wine_env_setup "$tests_build/wine"
xvfb_start
cleanup() {
    wine_stop
    xvfb_stop
}
trap cleanup EXIT
# Booted before the tests start: otherwise Wine's background processes,
# started by the first test, keep CTest waiting on their output.
wine_boot

# Each test runs once: a failure stands. Only a Wine that never started the
# program is started again, by wine-run.sh, which says so in the output.
# Of the sweeps, one case in eight runs unless RENOVEX_WINE_SWEEPS=all (see
# tests/CMakeLists.txt: each case costs a third of a second under Wine).
leave_out=(-LE wine-sweep-rest)
[ "${RENOVEX_WINE_SWEEPS:-sample}" != all ] || leave_out=()
ctest --test-dir "$tests_build" --output-on-failure -j"$jobs" "${leave_out[@]}"
