#!/usr/bin/env bash
# Makes (once per machine) a clean Debian 12 root for installing the .deb in: debootstrap's
# minbase with what the test needs inside (man, a C/C++ compiler, CMake, pkg-config), from the
# Debian mirror the machine's apt sources name. Prints the root's path.
#   debian_root.sh CACHE_DIR
set -euo pipefail
cache=$1
base=$cache/bookworm-base
packages=man-db,g++,make,cmake,pkg-config

# The first Debian mirror of the machine's apt sources (deb822 files or the one-line list).
mirror() {
  local uri
  uri=$(awk '/^URIs:/ { print $2 }' /etc/apt/sources.list.d/*.sources 2>/dev/null |
        grep -v -- -security | head -n 1 || true)
  [ -n "$uri" ] || uri=$(awk '$1 == "deb" && $3 == "bookworm" { print $2; exit }' \
                         /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null || true)
  echo "${uri:-http://deb.debian.org/debian}"
}

mkdir -p "$cache"
(
  flock 9
  if [ ! -f "$base/.kalvor-ready" ]; then
    rm -rf "$base"
    url=$(mirror)
    echo "debian_root: debootstrap --variant=minbase bookworm from $url (once per machine)" >&2
    debootstrap --variant=minbase --include="$packages" bookworm "$base" "$url" >"$cache/debootstrap.log" 2>&1 ||
      { tail -n 20 "$cache/debootstrap.log" >&2; exit 1; }
    chroot "$base" apt-get clean
    touch "$base/.kalvor-ready"
  fi
) 9>"$cache/.lock"
echo "$base"
