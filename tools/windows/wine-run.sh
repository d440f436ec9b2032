#!/usr/bin/env bash
# Runs one Windows program under Wine for CTest and GoogleTest's discovery.
# The private prefix lives in the build folder that holds the program (the
# nearest folder with a CMakeCache.txt), or below $RENOVEX_WINE_ROOT.
set -eu
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$here/wine-env.sh"

program=$1
shift
root=${RENOVEX_WINE_ROOT:-}
if [ -z "$root" ]; then
    dir=$(cd "$(dirname "$program")" && pwd)
    while [ "$dir" != / ] && [ ! -f "$dir/CMakeCache.txt" ]; do dir=$(dirname "$dir"); done
    [ -f "$dir/CMakeCache.txt" ] || { echo "wine-run: no build folder above $program" >&2; exit 2; }
    root="$dir/wine"
fi
wine_env_setup "$root"
exec wine "$program" "$@"
