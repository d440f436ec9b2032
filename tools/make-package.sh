#!/usr/bin/env bash
# Makes the Linux update package: the folder the operator runs Renovex from.
#   tools/make-package.sh BUILD_DIR PACKAGE_DIR
# BUILD_DIR is a native build (it holds Renovex, LumitapeTemp and expand);
# PACKAGE_DIR is created when missing. It then holds:
#   Renovex       the updater
#   expand.exe    the expansion program the updater starts
#   Lumitape.ex_  the new program file (the built LumitapeTemp), compressed
#                 with mscompress
#   DadosMid.lpd  the media-kinds file the update ships whole
#   Config.ini    the configuration file the update ships whole
set -euo pipefail

if [ $# -ne 2 ]; then
    echo "uso: $0 PASTA_DO_BUILD PASTA_DO_PACOTE" >&2
    exit 2
fi
build=$1
package=$2

need() {
    if [ ! -f "$1" ]; then
        echo "make-package: falta $1 (compile antes: cmake --build $build)" >&2
        exit 1
    fi
}
renovex="$build/updater/Renovex"
placeholder="$build/placeholder/LumitapeTemp"
expander="$build/tools/expand/expand"
need "$renovex"
need "$placeholder"
need "$expander"
command -v mscompress >/dev/null || { echo "make-package: falta o mscompress (apt-get install mscompress)" >&2; exit 1; }

mkdir -p "$package"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

install -m 0755 "$renovex" "$package/Renovex"
install -m 0755 "$expander" "$package/expand.exe"

# mscompress writes NAME_ beside NAME; the package names it Lumitape.ex_.
cp "$placeholder" "$work/Lumitape.exe"
(cd "$work" && mscompress Lumitape.exe)
install -m 0644 "$work/Lumitape.exe_" "$package/Lumitape.ex_"

# DadosMid.lpd: records of 22 bytes, a 2-byte little-endian code and a
# 20-byte name in Windows-1252, padded with spaces.
media() {
    printf "\\x$(printf %02x "$1")\\x00"
    local name
    name=$(printf '%s' "$2" | iconv -f UTF-8 -t CP1252)
    LC_ALL=C printf '%-20.20s' "$name"
}
{
    media 1 "Fita VHS"
    media 2 "DVD"
    media 3 "Vídeo CD"
    media 4 "Laserdisc"
} > "$work/DadosMid.lpd"
install -m 0644 "$work/DadosMid.lpd" "$package/DadosMid.lpd"

printf '[Lumitape]\r\nVersao=1.2.1\r\nPastaDados=.\r\n\r\n[Impressao]\r\nPorta=LPT1\r\nColunas=80\r\n' \
    > "$work/Config.ini"
install -m 0644 "$work/Config.ini" "$package/Config.ini"

echo "Pacote de atualização em $package:"
ls -l "$package"
