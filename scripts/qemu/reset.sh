#!/usr/bin/env bash
# Undoes what scripts/qemu/setup.sh leaves on a machine: the binfmt_misc registration of qemu-i386
# and the trap-number shim. CI runs it first, so that the set-up's own path registers them afresh
# in every run instead of finding them from an earlier one. Needs root; safe where nothing is set.
set -euo pipefail
binfmt=/proc/sys/fs/binfmt_misc
entry=$binfmt/kalvor-qemu-i386
mountpoint -q "$binfmt" || mount -t binfmt_misc binfmt_misc "$binfmt"
if [ -e "$entry" ]; then
  echo -1 >"$entry"
  echo "reset: qemu's registration for 32-bit programs removed"
fi
if [ -e /usr/local/lib/kalvor-qemu ]; then
  rm -rf /usr/local/lib/kalvor-qemu
  echo "reset: the trap-number shim removed"
fi
