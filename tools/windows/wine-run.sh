#!/usr/bin/env bash
# Runs one Windows program under Wine for CTest and GoogleTest's discovery.
#   wine-run.sh BITS PROGRAM [ARGS...]
# BITS (32 or 64) is the width of the build the program belongs to, given by
# its toolchain file: 32-bit programs run under 32-bit Wine in a 32-bit prefix,
# 64-bit ones under 64-bit Wine in a 64-bit prefix. The private prefix lives in
# the build folder that holds the program (the nearest folder with a
# CMakeCache.txt), or below $RENOVEX_WINE_ROOT.
# Only the start is ever repeated, never a program that ran: see below.
set -eu
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$here/wine-env.sh"

wine_use "$1"
program=$2
shift 2
root=${RENOVEX_WINE_ROOT:-}
if [ -z "$root" ]; then
    dir=$(cd "$(dirname "$program")" && pwd)
    while [ "$dir" != / ] && [ ! -f "$dir/CMakeCache.txt" ]; do dir=$(dirname "$dir"); done
    [ -f "$dir/CMakeCache.txt" ] || { echo "wine-run: no build folder above $program" >&2; exit 2; }
    root="$dir/wine"
fi
wine_env_setup "$root"

# A test program writes the marker file as it starts (tests/wine/started_marker.cpp).
# Wine that gives up before the program's first instruction (seen on a loaded
# machine) is started once more, and says so; a program that started keeps
# its result, passed or failed: its tests never run twice.
marker=$(mktemp "$root/started.XXXXXX")
trap 'rm -f "$marker"' EXIT
export RENOVEX_STARTED_MARKER="Z:${marker//\//\\}"
for attempt in 1 2; do
    status=0
    "$WINE" "$program" "$@" || status=$?
    if [ -s "$marker" ] || [ "$attempt" = 2 ]; then
        [ -s "$marker" ] || echo "wine-run: Wine did not start $(basename "$program") twice in a row (exit code $status)" >&2
        exit "$status"
    fi
    echo "wine-run: Wine did not start $(basename "$program") (exit code $status, no line of the program ran); starting it once more" >&2
done
