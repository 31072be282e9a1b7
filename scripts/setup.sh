#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Kalvor needs.
# Safe to run again: packages already present are left alone. Needs root.
set -euo pipefail

# installed PACKAGE: whether dpkg has it installed. The status is read into a string, not piped
# into grep: under pipefail dpkg-query's own status would decide a pipeline.
installed() { [ "$(dpkg-query -W -f='${Status}' "$1" 2>/dev/null || true)" = 'install ok installed' ]; }

# bash scripts/setup.sh --native: only what building and testing for Linux needs (the library,
# the tool, the help and their tests), without Wine, mingw-w64 or the benchmarks' peers.
if [ "${1:-}" == --native ]; then
  native=(build-essential cmake ninja-build pkg-config libgtest-dev halibut libxml2-utils man-db jq python3)
  missing=()
  for p in "${native[@]}"; do
    installed "$p" || missing+=("$p")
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
  g++-i686-linux-gnu qemu-user
  wine wine32 wine64 fonts-wine xvfb xdotool x11-utils imagemagick
  halibut
  libxml2-utils jq
  man-db
  debootstrap lintian llvm
  g++-aarch64-linux-gnu googletest
  emscripten nodejs libjs-katex chromium chromium-driver python3-selenium
  python3-dev python3-pybind11 python3-numpy python3-pandas python3-pytest python3-numexpr
  python3-dask python3-distributed libsqlite3-dev sqlite3
)

missing=()
for p in "${packages[@]}"; do
  installed "$p" || missing+=("$p")
done

# wine32 lives in the i386 architecture.
if [[ $'\n'$(dpkg --print-foreign-architectures)$'\n' != *$'\n'i386$'\n'* ]]; then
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
