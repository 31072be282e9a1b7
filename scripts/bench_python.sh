#!/usr/bin/env bash
# Builds the Python package (Release, preset "bench") and runs its benchmark against numexpr and
# numpy with Debian's Python; the run ends with markdown tables of the figures and of the goals.
# Extra arguments go to bench/python_bench.py (--rounds N, --quick).
# KALVOR_BENCH_DIR chooses another build directory.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
dir=${KALVOR_BENCH_DIR:-build/bench}

cmake --preset bench -B "$dir" -DKALVOR_TESTS=OFF -DKALVOR_PYTHON=ON >/dev/null
cmake --build "$dir" -j "$(nproc)" --target kalvor_python >/dev/null
PYTHONPATH="$dir/python" /usr/bin/python3 bench/python_bench.py "$@"
