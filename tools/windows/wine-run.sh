#!/usr/bin/env bash
# Runs one Windows program under Wine for CTest and GoogleTest's discovery.
#   wine-run.sh BITS PROGRAM [ARGS...]
# BITS (32 or 64) is the width of the build the program belongs to, given by
# its toolchain file: 32-bit programs run under 32-bit Wine in a 32-bit prefix,
# 64-bit ones under 64-bit Wine in a 64-bit prefix. The private prefix lives in
# the build folder that holds the program (the nearest folder with a
# CMakeCache.txt), or below $RENOVEX_WINE_ROOT.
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
exec "$WINE" "$program" "$@"
