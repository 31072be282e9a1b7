#!/usr/bin/env bash
# Sets everything up and runs every test: the native library (plain and under the sanitizers),
# the Windows DLLs and demonstration programs (32-bit and 64-bit) under Wine in a virtual display,
# the release packages (the .deb installed into a clean Debian root, the ZIPs unpacked and used
# under Wine), the 32-bit x86 and 64-bit ARM Linux builds under qemu, the WebAssembly build under
# node, and the fuzzers for a bounded time.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

bash scripts/setup.sh
jobs=$(nproc)

# Each step's heading says how long the run has taken so far, so that a log shows where time goes.
step() { printf '\n=== %s (at %d:%02d)\n' "$*" $((SECONDS / 60)) $((SECONDS % 60)); }

# The clean Debian root that the package test installs into is made once per machine (a few
# minutes of downloading and unpacking); it is made meanwhile, while the builds run.
mkdir -p build/debian
bash test/release/debian_root.sh build/debian >/dev/null 2>build/debian/root.log &

step "native: build and test"
cmake --preset native -DKALVOR_WERROR=ON >/dev/null
cmake --build build/native -j "$jobs"
ctest --preset native -j "$jobs"

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/native/CMakeCache.txt)

step "release: the Debian package, installed into a clean Debian root and removed again"
KALVOR_PACKAGE_NO_SETUP=1 bash scripts/package.sh deb
bash test/release/deb_test.sh "build/packages/kalvor_${version}_$(dpkg --print-architecture).deb" \
  examples build/debian

# The x87 extended format in software, as on CPUs without the x87 unit, held against the unit: the
# software type and instructions, the stages and the differential and math tests (the whole suite
# passes too, but takes several times as long: ctest --preset soft).
step "soft: the extended format in software, on the native x86 build"
soft_tests="soft_extended_test soft_x87_instructions_test double_rounding_test math_like_x87_test differential_test operations_test evaluation_test compiler_test"
cmake --preset soft -DKALVOR_WERROR=ON >/dev/null
# shellcheck disable=SC2086
cmake --build build/soft -j "$jobs" --target $soft_tests
# All at once, the long math test in two shards, so that both cores stay busy to the end.
pids=()
for program in $soft_tests; do
  if [ "$program" = math_like_x87_test ]; then
    for shard in 0 1; do
      GTEST_TOTAL_SHARDS=2 GTEST_SHARD_INDEX=$shard "build/soft/test/$program" --gtest_brief=1 &
      pids+=($!)
    done
  else
    "build/soft/test/$program" --gtest_brief=1 &
    pids+=($!)
  fi
done
soft_failed=0
for pid in "${pids[@]}"; do wait "$pid" || soft_failed=1; done
[ "$soft_failed" = 0 ] || { echo "soft: a test program failed" >&2; exit 1; }

step "native under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake --preset asan -DKALVOR_WERROR=ON >/dev/null
cmake --build build/asan -j "$jobs"
ctest --preset asan -j "$jobs"

step "Windows: Kalvor.DLL and KalvorDemo.exe, 32-bit and 64-bit, under Wine"
for preset in win32 win64; do
  cmake --preset "$preset" -DKALVOR_WERROR=ON >/dev/null
  cmake --build "build/$preset" -j "$jobs"
done
. scripts/display.sh
kalvor_wine_session_start "$root/build/wineprefix"
echo "Windows tests: $(kalvor_wine_kind)"
ctest --preset win32 -j "$jobs"
ctest --preset win64 -j "$jobs"
step "release: the Windows ZIPs, unpacked and used under Wine"
KALVOR_PACKAGE_NO_SETUP=1 bash scripts/package.sh win32 win64
for preset in win32 win64; do
  bash test/release/zip_test.sh "build/packages/Kalvor-$version-$preset.zip" \
    "build/$preset/bin/unpacked_demo_test.exe" "build/$preset/artifacts"
done
kalvor_wine_session_stop
echo "Windows tests: ran the win32 and win64 suites ($(kalvor_wine_kind | cut -d: -f1))"

step "linux32: the 32-bit x86 Linux build, under qemu's user-mode emulation"
cmake --preset linux32 -DKALVOR_WERROR=ON >/dev/null
cmake --build build/linux32 -j "$jobs"
# qemu computes the x87 unit's sine and cosine instructions in doubles, a few places short of
# the real unit; the tests that hold the library against that unit's sine and cosine are left out.
. scripts/qemu/exclusions.sh
GTEST_FILTER=$KALVOR_QEMU_GTEST_FILTER ctest --preset linux32 -j "$jobs"

step "arm64: the 64-bit ARM Linux build, under qemu's user-mode emulation"
cmake --preset arm64 -DKALVOR_WERROR=ON >/dev/null
cmake --build build/arm64 -j "$jobs"
# Left out: the tests that need traps (scripts/qemu/exclusions.sh); and, for time, the functions'
# test of the forms in doubles (a quarter of an hour under qemu; the differential tests hold the
# same forms to the text evaluator there) and the tool's tests (the tool adds nothing that depends
# on the processor; a table of 20 million points alone takes minutes under qemu).
GTEST_FILTER=$KALVOR_QEMU_AARCH64_GTEST_FILTER ctest --preset arm64 -j "$jobs" -E '^(math_like_x87_test|cli_.*)$'

step "wasm: the WebAssembly build (emscripten), its stage and differential tests under node"
cmake --preset wasm -DKALVOR_WERROR=ON >/dev/null
cmake --build build/wasm -j "$jobs"
. scripts/wasm/exclusions.sh
GTEST_FILTER=$KALVOR_WASM_GTEST_FILTER ctest --preset wasm -j "$jobs"

if [ -x scripts/fuzz.sh ]; then
  step "fuzzing, bounded"
  bash scripts/fuzz.sh --ci
fi

printf '\n=== all passed in %d:%02d\n' $((SECONDS / 60)) $((SECONDS % 60))
