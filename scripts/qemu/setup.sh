#!/usr/bin/env bash
# Makes Wine's 32-bit side run where the kernel refuses 32-bit x86 programs: qemu's user-mode
# emulation registered for i386 ELF programs, and the trap-number shim (trapno_shim.c) that Wine's
# 32-bit processes need under it. Run by scripts/setup.sh as root; safe to run again. Changes
# nothing where Wine starts without it.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

binfmt=/proc/sys/fs/binfmt_misc
entry=$binfmt/kalvor-qemu-i386
shim_dir=/usr/local/lib/kalvor-qemu/lib

registered() { grep -qx enabled "$entry" 2>/dev/null; }
# The registrations are seen only where binfmt_misc is mounted, which a container or chroot may not
# have done; unseen, a registration from earlier would make Wine start and hide the emulation.
mountpoint -q "$binfmt" || mount -t binfmt_misc binfmt_misc "$binfmt"
# Commands' output is taken into a variable before it is matched: under pipefail a pipeline whose
# first command fails (wine exits 126 on "Exec format error") fails as a whole, whatever grep found.
wine_output=$(wine --version 2>&1) && wine_status=0 || wine_status=$?

if registered; then
  echo "setup: 32-bit programs: qemu's emulation already registered ($entry)"
elif [ "$wine_status" -eq 0 ]; then
  echo "setup: 32-bit programs: the kernel runs them itself, no emulation needed"
  exit 0
elif [[ $wine_output != *'Exec format error'* ]]; then
  echo "setup: Wine does not start, and not for want of 32-bit support: $wine_output" >&2
  exit 1
fi

# Bookworm's qemu 7.2 takes about a minute per Wine process start (it walks the whole 32-bit
# address space on every probe of Wine's reservation); the backports suite has qemu 10.
qemu_version=$(qemu-i386 --version 2>/dev/null || true)
if ! [[ $qemu_version =~ version\ ([89]|[1-9][0-9])\. ]]; then
  if ! grep -rqs 'bookworm-backports' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    # The machine's own Debian mirror: the first source that serves bookworm itself.
    mirror=$({ cat /etc/apt/sources.list.d/*.sources 2>/dev/null || true; } | awk '
      /^URIs:/ {uris = $2}
      /^Suites:/ {for (i = 2; i <= NF; i++) if ($i == "bookworm") serves = 1}
      /^[[:space:]]*$/ {if (serves) {print uris; exit} uris = ""; serves = 0}
      END {if (serves) print uris}')
    [ -n "$mirror" ] || mirror=$(awk '$1 == "deb" && $3 == "bookworm" {print $2; exit}' /etc/apt/sources.list 2>/dev/null || true)
    [ -n "$mirror" ] || { echo "setup: no Debian mirror found in the apt sources" >&2; exit 1; }
    printf 'Types: deb\nURIs: %s\nSuites: bookworm-backports\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
      "$mirror" >/etc/apt/sources.list.d/kalvor-backports.sources
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends -t bookworm-backports qemu-user
fi

# i386 ELF executables to qemu-i386, under a name of this project's own so that no other
# registration is touched; the newest registration is the one the kernel tries first.
if ! registered; then
  if [ -e "$entry" ]; then echo -1 >"$entry"; fi
  magic='\x7f\x45\x4c\x46\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
  mask='\xff\xff\xff\xff\xff\xfe\xfe\xfc\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
  echo ":kalvor-qemu-i386:M::$magic:$mask:$(command -v qemu-i386):FP" >"$binfmt/register"
  echo "setup: 32-bit programs: the kernel refuses them; qemu's emulation registered now ($entry)"
fi

# The shim for the 32-bit loader and an empty twin for the 64-bit one, so that one LD_PRELOAD
# with $LIB in it serves both; rebuilt when its source changes.
stamp=$shim_dir/.source.sha256
source_hash=$(sha256sum <"$here/trapno_shim.c" | cut -d' ' -f1)
if [ "$(cat "$stamp" 2>/dev/null)" != "$source_hash" ]; then
  mkdir -p "$shim_dir/i386-linux-gnu" "$shim_dir/x86_64-linux-gnu"
  i686-linux-gnu-gcc -shared -fPIC -O2 -Wall -Wextra -Werror -o "$shim_dir/i386-linux-gnu/libkalvor-trapno.so" \
    "$here/trapno_shim.c"
  echo | gcc -x c -shared -fPIC -o "$shim_dir/x86_64-linux-gnu/libkalvor-trapno.so" -
  echo "$source_hash" >"$stamp"
fi

wine --version >/dev/null 2>&1 || { echo "setup: Wine still does not start under qemu" >&2; exit 1; }
echo "setup: Wine's 32-bit side runs under $(qemu-i386 --version | head -n 1)"
