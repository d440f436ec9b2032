#!/usr/bin/env bash
# Installs what a fresh Debian machine lacks to build and test both programs:
# the native toolchain and test tools, then the Windows cross-builds, Wine and
# the Brazilian Portuguese locale the Windows programs are tested under
# (64-bit Wine everywhere, 32-bit Wine where 32-bit programs run; see
# tools/windows/install-deps.sh). RENOVEX_NATIVE_ONLY=1 leaves the Windows
# part out. Run as root or with sudo for the packages it installs. Safe to run
# again: ./run-tests.sh and ./demo.sh run it every time, and it calls apt-get
# only when something is missing, so it takes a second once all is there.
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/debian-packages.sh

install_missing \
    build-essential cmake ninja-build g++ googletest libgtest-dev libgmock-dev \
    libmspack-dev mscompress python3 strace tmux time ca-certificates \
    clang libclang-rt-dev

if [ "${RENOVEX_NATIVE_ONLY:-0}" != "1" ] && [ -x tools/windows/install-deps.sh ]; then
    ./tools/windows/install-deps.sh
fi
