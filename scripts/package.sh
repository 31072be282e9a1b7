#!/usr/bin/env bash
# Makes the release packages with CPack into build/packages/: kalvor_<version>_<arch>.deb from
# the native build, Kalvor-<version>-win32.zip and Kalvor-<version>-win64.zip from the Windows
# builds. Each build is configured if it is not yet and brought up to date first.
#   bash scripts/package.sh [deb] [win32] [win64]      (all three when none is named)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

kinds=("$@")
[ ${#kinds[@]} -gt 0 ] || kinds=(deb win32 win64)
for kind in "${kinds[@]}"; do
  case "$kind" in
    deb|win32|win64) ;;
    *) echo "usage: scripts/package.sh [deb] [win32] [win64]" >&2; exit 64 ;;
  esac
done

[ -n "${KALVOR_PACKAGE_NO_SETUP:-}" ] || bash scripts/setup.sh
out=$root/build/packages
mkdir -p "$out"
for kind in "${kinds[@]}"; do
  preset=$kind
  [ "$kind" = deb ] && preset=native
  [ -f "build/$preset/CMakeCache.txt" ] || cmake --preset "$preset" >/dev/null
  cmake --build "build/$preset" -j "$(nproc)"
  (cd "build/$preset" && cpack -B "$out" >/dev/null)
done
echo "packages in build/packages:"
ls -1 "$out" | grep -E '\.(deb|zip)$' | sed 's/^/  /'
