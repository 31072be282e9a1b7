#!/usr/bin/env bash
# Sets everything up and runs every test: the native library (plain and under the sanitizers),
# the Windows DLL and the demonstration program under Wine in a virtual display, and the fuzzers
# for a bounded time.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

bash scripts/setup.sh
jobs=$(nproc)

step() { printf '\n=== %s\n' "$*"; }

step "native: build and test"
cmake --preset native -DKALVOR_WERROR=ON >/dev/null
cmake --build build/native -j "$jobs"
ctest --preset native -j "$jobs"

step "native under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake --preset asan -DKALVOR_WERROR=ON >/dev/null
cmake --build build/asan -j "$jobs"
ctest --preset asan -j "$jobs"

step "win32: Kalvor.DLL and KalvorDemo.exe under Wine"
cmake --preset win32 -DKALVOR_WERROR=ON >/dev/null
cmake --build build/win32 -j "$jobs"
# A Wine prefix of this checkout's own, so that stopping its wineserver touches no other run.
export KALVOR_WINEPREFIX=${KALVOR_WINEPREFIX:-$root/build/wineprefix}
. scripts/display.sh
if kalvor_wine_runs; then
  kalvor_start_xvfb
  trap 'wineserver -k >/dev/null 2>&1 || true; kalvor_stop_xvfb' EXIT
  kalvor_wine_prefix
  ctest --preset win32
else
  kalvor_no_wine_message
  echo "win32: built, but its tests NOT RUN here" >&2

  step "linux32: the 32-bit x86 code paths instead, under qemu's user-mode emulation"
  cmake --preset linux32 -DKALVOR_WERROR=ON >/dev/null
  cmake --build build/linux32 -j "$jobs"
  # qemu computes the x87 unit's sine and cosine instructions in doubles, a few places short of
  # the real unit, so the tests that hold the doubles' own sine and cosine (and formulas with
  # them) against that unit are left out here; they run natively and under Wine.
  ctest --preset linux32 -j "$jobs" \
    -E 'SettledMathTest\..*/(sine|cosine)|Differential\.MutatedCodes|Differential/ProductKinds\.GeneratedFormulas'
fi

if [ -x scripts/fuzz.sh ]; then
  step "fuzzing, bounded"
  bash scripts/fuzz.sh --ci
fi
