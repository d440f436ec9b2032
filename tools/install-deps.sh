#!/usr/bin/env bash
# Installs what a fresh Debian machine lacks to build and test both programs:
# the native toolchain and test tools, then the Windows cross-builds and Wine
# (64-bit Wine everywhere, 32-bit Wine where 32-bit programs run; see
# tools/windows/install-deps.sh). Run as root or with sudo; safe to run again.
set -euo pipefail
cd "$(dirname "$0")/.."

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive

$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends \
    build-essential cmake g++ googletest libgtest-dev libgmock-dev \
    libmspack-dev mscompress python3 strace tmux time ca-certificates >/dev/null

if [ "${RENOVEX_NATIVE_ONLY:-0}" != "1" ] && [ -x tools/windows/install-deps.sh ]; then
    ./tools/windows/install-deps.sh
fi
