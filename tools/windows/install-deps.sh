#!/usr/bin/env bash
# What the Windows build and its runs under Wine need on a Debian machine.
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive
sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
$sudo dpkg --add-architecture i386
$sudo apt-get update
$sudo apt-get install -y --no-install-recommends \
    g++-mingw-w64-i686 wine wine32:i386 xvfb xdotool mscompress imagemagick icoutils \
    googletest cmake make
