#!/usr/bin/env bash
# What the Windows builds and their runs under Wine need on a Debian machine:
# both MinGW-w64 cross compilers (the shipped 32-bit programs, and the 64-bit
# build of the same sources that runs where 32-bit programs cannot), 64-bit
# Wine, and 32-bit Wine only where 32-bit programs run: elsewhere its
# packages' install scripts fail, and the tests use 64-bit Wine anyway
# (tools/windows/wine-env.sh). Safe to run again.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$here/wine-env.sh"
export DEBIAN_FRONTEND=noninteractive
sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo

$sudo apt-get update
$sudo apt-get install -y --no-install-recommends \
    g++-mingw-w64-i686 g++-mingw-w64-x86-64 wine wine64 xvfb xdotool mscompress imagemagick icoutils \
    googletest cmake make

# Optional: without it the tests still run, under 64-bit Wine with
# RENOVEX_WINE=64; a failure here is reported, never fatal.
install_32bit_wine() {
    if ! dpkg --print-foreign-architectures | grep -qx i386; then
        $sudo dpkg --add-architecture i386 && $sudo apt-get update || return 1
    fi
    $sudo apt-get install -y --no-install-recommends wine32:i386
}
if machine_runs_32bit; then
    install_32bit_wine || echo "install-deps: 32-bit Wine (wine32:i386) could not be installed;" \
        "run the Windows tests with RENOVEX_WINE=64" >&2
else
    echo "install-deps: this machine cannot run 32-bit programs: 32-bit Wine left out;" \
        "the Windows tests run under 64-bit Wine"
fi
