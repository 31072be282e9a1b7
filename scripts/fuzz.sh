#!/usr/bin/env bash
# Builds the libFuzzer targets (preset fuzz, clang) and runs them: in turn, or all at once for CI.
#
#   scripts/fuzz.sh --ci            every target at once for FUZZ_SECONDS (default 75) seconds; exits
#                                   non-zero if any target finds a crash, leak, hang or broken promise
#   scripts/fuzz.sh [SECONDS] [TARGET...]
#                                   a long session: each named target (default: all) for SECONDS
#                                   (default 3600); stop early with Ctrl-C
#
# Seeds come from fuzz/corpus (read only); what a target learns is kept in build/fuzz/corpus/TARGET
# for the next session, findings go to build/fuzz/findings, logs to build/fuzz/logs. A finding
# replays with: build/fuzz/fuzz/TARGET build/fuzz/findings/TARGET-crash-... FUZZ_BUILD names
# another build directory.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

# Every target that fuzz/CMakeLists.txt declares.
mapfile -t targets_all < <(sed -n 's/^kalvor_fuzzer(\([a-z_]*\).*/\1/p' fuzz/CMakeLists.txt)
seconds=3600
ci=0
if [ "${1:-}" = "--ci" ]; then
  ci=1
  seconds=${FUZZ_SECONDS:-75}
  shift
elif [[ "${1:-}" =~ ^[0-9]+$ ]]; then
  seconds=$1
  shift
fi
if [ $# -gt 0 ]; then targets=("$@"); else targets=("${targets_all[@]}"); fi

build=${FUZZ_BUILD:-build/fuzz}
cmake --preset fuzz -B "$build" >/dev/null
cmake --build "$build" -j "$(nproc)" --target "${targets[@]}"

mkdir -p "$build/findings" "$build/logs"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

# One target's session; its verdict is in the exit status, its summary on standard output.
fuzz_one() {
  local target=$1 corpus="$build/corpus/$1" log="$build/logs/$1.log" status=0 runs speed
  mkdir -p "$corpus"
  "$build/fuzz/$target" "$corpus" fuzz/corpus \
    -dict=fuzz/formula.dict \
    -max_total_time="$seconds" \
    -max_len=4096 \
    -timeout=10 \
    -rss_limit_mb=2048 \
    -print_final_stats=1 \
    -artifact_prefix="$build/findings/$target-" \
    >"$log" 2>&1 || status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
  printf '%s for %s s: %s executions, %s per second, exit %s\n' "$target" "$seconds" "${runs:-?}" "${speed:-?}" "$status"
  if [ "$status" -ne 0 ]; then
    grep -E 'ERROR|broken promise|runtime error|SUMMARY|Test unit written' "$log" | head -20 || true
  fi
  return "$status"
}

# CI's bounded run starts every target at once, so that no core waits; a long session runs them
# in turn, each with the whole machine.
failed=()
if [ "$ci" = 1 ]; then
  pids=()
  for target in "${targets[@]}"; do
    fuzz_one "$target" &
    pids+=($!)
  done
  for k in "${!targets[@]}"; do
    wait "${pids[$k]}" || failed+=("${targets[$k]}")
  done
else
  for target in "${targets[@]}"; do
    fuzz_one "$target" || failed+=("$target")
  done
fi

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzzing found faults in: ${failed[*]} (logs in $build/logs)" >&2
  exit 1
fi
