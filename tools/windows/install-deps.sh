#!/usr/bin/env bash
# What the Windows builds and their runs under Wine need on a Debian machine:
# both MinGW-w64 cross compilers (the shipped 32-bit programs, and the 64-bit
# build of the same sources that runs where 32-bit programs cannot), 64-bit
# Wine, 32-bit Wine only where 32-bit programs run (elsewhere its packages'
# install scripts fail, and the tests use 64-bit Wine anyway: see
# tools/windows/wine-env.sh), and the locale pt_BR.UTF-8, from which Wine takes
# the regional settings of a Brazilian store's Windows. Safe to run again:
# apt-get is called only when something is missing.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$here/wine-env.sh"
. "$here/../debian-packages.sh"

install_missing \
    g++-mingw-w64-i686 g++-mingw-w64-x86-64 wine wine64 xvfb xdotool mscompress imagemagick icoutils \
    googletest cmake ninja-build make
generate_locale "$wine_store_locale"

# Optional: without it the tests still run, under 64-bit Wine with
# RENOVEX_WINE=64; a failure here is reported, never fatal.
install_32bit_wine() {
    [ -n "$(missing_packages wine32:i386)" ] || return 0
    if ! dpkg --print-foreign-architectures | grep -qx i386; then
        $debian_sudo dpkg --add-architecture i386 || return 1
    fi
    install_missing wine32:i386
}
if machine_runs_32bit; then
    install_32bit_wine || echo "install-deps: 32-bit Wine (wine32:i386) could not be installed;" \
        "run the Windows tests with RENOVEX_WINE=64" >&2
else
    echo "install-deps: this machine cannot run 32-bit programs: 32-bit Wine left out;" \
        "the Windows tests run under 64-bit Wine"
fi
