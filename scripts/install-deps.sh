#!/usr/bin/env bash
# Installs what the build and the tests need on a Debian machine (run as root).
# Packages already present are left alone, so a second run costs a few seconds.
set -euo pipefail

packages=(
  cmake g++ make python3 googletest libgtest-dev
  g++-mingw-w64-i686-win32
  wine wine32:i386
  xvfb x11-utils xdotool imagemagick fonts-nanum
  mscompress clang libclang-rt-14-dev
  mtools dosfstools
  zip unzip strace
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "missing packages: ${missing[*]}; run this script as root to install them" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
dpkg --print-foreign-architectures | grep -qx i386 || dpkg --add-architecture i386
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
