#!/bin/bash
# The differential benchmark (bench/README.md): the same formulas and X through the x87 unit
# (build/native) and through the extended format in software (build/soft), compared.
# Usage: scripts/differential_bench.sh [formulas, default 20000]
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
for preset in native soft; do
  cmake --preset "$preset" >/dev/null
  cmake --build "build/$preset" -j "$jobs" --target differential_bench
  "build/$preset/bench/differential/differential_bench" "${1:-20000}" >"build/$preset/differential_bench.txt"
done
/usr/bin/python3 bench/differential/compare.py build/native/differential_bench.txt build/soft/differential_bench.txt
