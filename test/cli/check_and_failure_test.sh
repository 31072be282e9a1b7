#!/usr/bin/env bash
# End-to-end tests of the kalvor tool, apart from cli_test.sh: `kalvor check` with the values of
# X, Y and Z, and the exit status of an internal failure.
#   check_and_failure_test.sh KALVOR GROUP   (GROUP: check_values or internal_failure)
# KALVOR_SANITIZED=1 says the tool runs under AddressSanitizer, which ends a program that runs out
# of memory itself instead of letting it fail.
set -u
kalvor=$1
group=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  printf 'FAIL: %s\n' "$*" >&2
  failures=$((failures + 1))
}

# check STATUS STDOUT FILE-CONTENT -- ARGS...: `kalvor check ARGS... FILE` with FILE holding
# FILE-CONTENT; the exit status and the whole standard output ("FILE" in STDOUT stands for the
# file's name).
check() {
  local want_status=$1 want_out=$2 content=$3
  shift 4
  local file="$work/formulas.txt"
  printf '%s' "$content" >"$file"
  "$kalvor" check "$@" "$file" >"$work/out" 2>"$work/err"
  local status=$? out
  out=$(cat "$work/out")
  want_out=${want_out//FILE/$file}
  local what="kalvor check $* on $(printf '%q' "$content")"
  [ "$status" -eq "$want_status" ] || fail "$what: status $status, expected $want_status; stderr: $(cat "$work/err")"
  [ "$out" == "$want_out" ] || fail "$what: printed
$out
expected
$want_out"
}

# Only error 62 (a syntax error when evaluated) refuses an accepted formula, and it is evaluated
# with the values given (1 for those not given): a domain error met first depends on the values,
# not on the formula.
group_check_values() {
  local missing='FILE:1:4: missing-operand: "+" has no right operand (error 62 when evaluated)'
  check 1 "FILE:1: error 62: fehlerhafte Syntax
$missing" "1/x+
" --
  check 0 "$missing" "1/x+
" -- -x 0
  check 1 "FILE:1: error 62: fehlerhafte Syntax
$missing" "1/x+
" -- -x 2
  local log='FILE:2:1: natural-log: log is the natural logarithm (to the base e); for the base 10 write LOGB10
FILE:2:7: missing-operand: "+" has no right operand (error 62 when evaluated)'
  check 0 "$missing
$log" "x/y+
log(z)+
" -- -y 0 -z 0
  check 1 "$missing
FILE:2: error 62: fehlerhafte Syntax
$log" "x/y+
log(z)+
" -- -y 0
  check 1 "FILE:1: error 62: fehlerhafte Syntax
$missing
$log" "x/y+
log(z)+
" -- -z -1 -x 5
  # Every domain error leaves the formula unrefused.
  check 0 "" "1/x
sqrt(-1)
(151!)
logb2(0)
arcsin(2)
((x)!)
0^x
" -- -x -0.5
}

# Exhausted memory is an internal failure: status 70, a message, nothing half written.
group_internal_failure() {
  if [ "${KALVOR_SANITIZED:-0}" = 1 ]; then
    echo "skipped: AddressSanitizer ends a program that runs out of memory itself"
    return
  fi
  # Tables and files stream in bounded memory; a plot keeps its points until it draws them. In
  # 30 MB a plot of a thousand points is drawn, one of a million points cannot be.
  local small
  small=$( (ulimit -v 30000; "$kalvor" --from 0 --to 1 --points 1000 --svg "$work/small.svg" "x*2" 2>&1) )
  [ $? -eq 0 ] && [ -s "$work/small.svg" ] || fail "a plot of a thousand points in 30 MB: $small"
  (
    ulimit -v 30000  # kB
    "$kalvor" --from 0 --to 1 --points 1000000 --svg "$work/plot.svg" "x*2" >"$work/out" 2>"$work/err"
  )
  local status=$?
  [ "$status" -eq 70 ] || fail "a million-point plot in 30 MB: status $status, expected 70; stderr: $(cat "$work/err")"
  grep -qE '^kalvor: .*bad_alloc' "$work/err" || fail "a million-point plot in 30 MB: stderr '$(cat "$work/err")'"
  [ ! -s "$work/out" ] || fail "a million-point plot in 30 MB: $(wc -c <"$work/out") bytes on standard output"
  [ ! -e "$work/plot.svg" ] || fail "a million-point plot in 30 MB: a plot file was written"
}

"group_$group"
[ "$failures" -eq 0 ] || { echo "$failures failure(s) in group $group" >&2; exit 1; }
echo "group $group: all cases passed"
