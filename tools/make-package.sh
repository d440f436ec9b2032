#!/usr/bin/env bash
# Makes the Linux update package: the folder the operator runs Renovex from.
#   tools/make-package.sh BUILD_DIR PACKAGE_DIR
# BUILD_DIR is a native build (it holds Renovex, Desfaz, LumitapeTemp and
# expand); PACKAGE_DIR is created when missing. It then holds:
#   Renovex       the updater
#   Desfaz        the way back: puts the previous version back from the
#                 backups the update kept
#   expand.exe    the expansion program the updater starts
#   Lumitape.ex_  the new program file (the built LumitapeTemp), compressed
#                 with mscompress
#   DadosMid.lpd  the media-kinds file the update ships whole
#   Config.ini    the configuration file the update ships whole
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/package-contents.sh"

if [ $# -ne 2 ]; then
    echo "usage: $0 BUILD_DIR PACKAGE_DIR" >&2
    exit 2
fi
build=$1
package=$2

need() {
    if [ ! -f "$1" ]; then
        echo "make-package: missing $1 (build it first: cmake --build $build)" >&2
        exit 1
    fi
}
renovex="$build/updater/Renovex"
wayback="$build/desfaz/Desfaz"
placeholder="$build/placeholder/LumitapeTemp"
expander="$build/tools/expand/expand"
need "$renovex"
need "$wayback"
need "$placeholder"
need "$expander"
command -v mscompress >/dev/null || { echo "make-package: mscompress is missing (apt-get install mscompress)" >&2; exit 1; }

mkdir -p "$package"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

install -m 0755 "$renovex" "$package/Renovex"
install -m 0755 "$wayback" "$package/Desfaz"
install -m 0755 "$expander" "$package/expand.exe"

add_shipped_files "$placeholder" "$package" "$work"

echo "Update package in $package:"
ls -l "$package"
