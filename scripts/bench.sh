#!/usr/bin/env bash
# Builds the benchmarks (Release, preset "bench") and runs them; the run ends with markdown tables
# of the figures and of the goals. Each benchmark runs five times, the repetitions of all of them
# interleaved in random order, and the tables take the least time of the five, so that load from
# other work on the machine counts as little as it can. muparser's bulk mode runs on one OpenMP
# thread: on a shared machine its idle threads spin or wait at every barrier, and their CPU time
# is not work per X. Extra arguments go to the benchmark program, e.g.
#   scripts/bench.sh --benchmark_filter='function/'
# KALVOR_BENCH_DIR chooses another build directory.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
dir=${KALVOR_BENCH_DIR:-build/bench}

cmake --preset bench -B "$dir" -DKALVOR_TESTS=OFF >/dev/null
cmake --build "$dir" -j "$(nproc)" --target kalvor_bench >/dev/null
OMP_NUM_THREADS=${OMP_NUM_THREADS:-1} "$dir/bench/kalvor_bench" --benchmark_min_time=0.05 --benchmark_repetitions=5 \
  --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true "$@"
