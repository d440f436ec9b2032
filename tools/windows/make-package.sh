#!/usr/bin/env bash
# Makes the Windows update package: the folder the operator runs Renovex.exe from.
#   tools/windows/make-package.sh WINDOWS_BUILD PACKAGE_DIR
# WINDOWS_BUILD holds Renovex.exe, Desfaz.exe, LumitapeTemp.exe and expand.exe
# (the "windows" preset's, the ones shipped; the "windows64" preset's for a
# run under 64-bit Wine). PACKAGE_DIR then holds:
#   Renovex.exe   the updater
#   Desfaz.exe    the way back: puts the previous version back from the
#                 backups the update kept
#   expand.exe    the expansion program the updater starts, built from
#                 tools/expand (nothing of the Wine prefix's or Windows's own)
#   Lumitape.ex_  the new program file (LumitapeTemp.exe), compressed with mscompress
#   DadosMid.lpd  the media-kinds file the update ships whole
#   Config.ini    the configuration file the update ships whole
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/../package-contents.sh"

if [ $# -ne 2 ]; then
    echo "usage: $0 WINDOWS_BUILD PACKAGE_DIR" >&2
    exit 2
fi
build=$1
package=$2
expander="$build/tools/expand/expand.exe"

for file in "$build/updater/Renovex.exe" "$build/desfaz/Desfaz.exe" "$build/placeholder/LumitapeTemp.exe" "$expander"; do
    [ -f "$file" ] || {
        echo "make-package: missing $file (cmake --build $build --target Renovex Desfaz LumitapeTemp renovex_expand)" >&2
        exit 1
    }
done
command -v mscompress >/dev/null || { echo "make-package: mscompress is missing (apt-get install mscompress)" >&2; exit 1; }

mkdir -p "$package"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cp "$build/updater/Renovex.exe" "$package/Renovex.exe"
cp "$build/desfaz/Desfaz.exe" "$package/Desfaz.exe"
cp "$expander" "$package/expand.exe"

add_shipped_files "$build/placeholder/LumitapeTemp.exe" "$package" "$work"
