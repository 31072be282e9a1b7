#!/usr/bin/env bash
# Builds the benchmarks (Release, preset "bench") and runs them; the run ends with a markdown
# table of the figures. Extra arguments go to the benchmark program, e.g.
#   scripts/bench.sh --benchmark_filter=eval/
# KALVOR_BENCH_DIR chooses another build directory.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
dir=${KALVOR_BENCH_DIR:-build/bench}

cmake --preset bench -B "$dir" -DKALVOR_TESTS=OFF >/dev/null
cmake --build "$dir" -j "$(nproc)" --target kalvor_bench >/dev/null
"$dir/bench/kalvor_bench" --benchmark_min_time=0.2 --benchmark_repetitions=3 \
  --benchmark_report_aggregates_only=true "$@"
