#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Kalvor needs.
# Safe to run again: packages already present are left alone. Needs root.
set -euo pipefail

# bash scripts/setup.sh --native: only what building and testing for Linux needs (the library,
# the tool, the help and their tests), without Wine, mingw-w64 or the benchmarks' peers.
if [ "${1:-}" == --native ]; then
  native=(build-essential cmake ninja-build pkg-config libgtest-dev halibut libxml2-utils man-db)
  missing=()
  for p in "${native[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q
    apt-get install -y -q --no-install-recommends "${missing[@]}"
  fi
  echo "setup: native packages present"
  exit 0
fi

packages=(
  build-essential cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev libmuparser-dev
  clang libclang-rt-14-dev
  g++-mingw-w64-i686 g++-mingw-w64-x86-64
  g++-multilib qemu-user
  wine wine32 wine64 fonts-wine xvfb xdotool x11-utils imagemagick
  halibut
  libxml2-utils
  man-db
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

# wine32 lives in the i386 architecture.
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  dpkg --add-architecture i386
  missing+=(wine32)
fi

if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# Where the kernel refuses 32-bit x86 programs, Wine's 32-bit side runs under qemu.
bash "$(dirname "${BASH_SOURCE[0]}")/qemu/setup.sh"

echo "setup: all packages present"
