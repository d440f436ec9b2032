#!/usr/bin/env bash
# Builds the Windows programs and test suites with the "windows" preset and
# runs every suite under Wine, on a private prefix and a private X server.
#   tools/windows/run-windows-tests.sh [build-folder]   (default build/windows)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
build=${1:-$source_dir/build/windows}
case $build in /*) ;; *) build=$source_dir/$build ;; esac
. "$here/wine-env.sh"
. "$here/xvfb.sh"

cmake --preset windows -S "$source_dir" -B "$build" >/dev/null
cmake --build "$build" -j2

# Both programs run with nothing installed beside them: only system DLLs.
allowed='^(ADVAPI32|COMCTL32|GDI32|KERNEL32|msvcrt|ole32|OLEAUT32|SHELL32|USER32|VERSION)\.dll$'
for program in "$build/updater/Renovex.exe" "$build/placeholder/LumitapeTemp.exe"; do
    imports=$(i686-w64-mingw32-objdump -p "$program" | sed -n 's/^\s*DLL Name: //p')
    if echo "$imports" | grep -vE "$allowed" | grep -q .; then
        echo "$program imports a DLL that Windows does not bring:" $imports >&2
        exit 1
    fi
    # Version information (Portuguese (Brazil) resource) and manifest present.
    listing=$(wrestool -l "$program")
    grep -q -- '--type=16 --name=1 --language=1046' <<<"$listing" || { echo "$program: no version information" >&2; exit 1; }
    grep -q -- '--type=24 --name=1' <<<"$listing" || { echo "$program: no manifest" >&2; exit 1; }
    echo "$program: imports $(echo $imports), version information and manifest present"
done

wine_env_setup "$build/wine"
xvfb_start
cleanup() {
    wine_stop
    xvfb_stop
}
trap cleanup EXIT
# Booted before the tests start: otherwise Wine's background processes,
# started by the first test, keep CTest waiting on their output.
wine_boot

ctest --test-dir "$build" --output-on-failure --timeout 300 -j2
