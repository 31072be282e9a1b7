#!/usr/bin/env bash
# End-to-end tests of the kalvor tool: cli_test.sh KALVOR GROUP [EXAMPLES_DIR] runs one group
# of cases.
# Every case runs the real program with the arguments a user would type and checks its exit
# status, standard output and standard error.
set -u
kalvor=$1
group=$2
examples=${3:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  printf 'FAIL: %s\n' "$*" >&2
  failures=$((failures + 1))
}

# run ARGS...: runs the tool, keeping status, stdout and stderr.
run() {
  args=("$@")
  "$kalvor" "$@" >"$work/out" 2>"$work/err"
  status=$?
}

describe() { printf 'kalvor'; printf ' %q' "${args[@]}"; }

# expect STATUS STDOUT -- ARGS...: the exit status and the whole standard output.
expect() {
  local want_status=$1 want_out=$2
  shift 3
  run "$@"
  local out
  out=$(cat "$work/out")
  [ "$status" -eq "$want_status" ] || fail "$(describe): status $status, expected $want_status; stderr: $(cat "$work/err")"
  [ "$out" == "$want_out" ] || fail "$(describe): printed '$out', expected '$want_out'"
}

# expect_error STATUS MESSAGE -- ARGS...: the exit status, nothing on stdout and MESSAGE
# somewhere on stderr.
expect_error() {
  local want_status=$1 message=$2
  shift 3
  run "$@"
  [ "$status" -eq "$want_status" ] || fail "$(describe): status $status, expected $want_status"
  [ ! -s "$work/out" ] || fail "$(describe): printed '$(cat "$work/out")' on stdout"
  grep -qF -- "$message" "$work/err" || fail "$(describe): stderr '$(cat "$work/err")' lacks '$message'"
}

# xpath FILE EXPRESSION: the value of an XPath expression over an XML file.
xpath() { xmllint --xpath "$2" "$1" 2>/dev/null; }

group_values() {
  expect 0 "14" -- "2+3*4"
  expect 0 "15.27347739554572" -- -x 90 -y 2 -z 4 "SIN((X/2)°) + Pi * Y ^ 2 + SQRT(Z)"
  expect 0 "15.27347739554572" -- "SIN((X/2)°) + Pi * Y ^ 2 + SQRT(Z)" -z 4 -y 2 -x 90
  expect 0 "0.30000000000000004" -- "0.1+0.2"        # digits enough to read back the same double
  expect 0 "-6" -- -x -3 "x*2"                         # a negative option value
  expect 0 "1" -- -x +1e3 "x/1000"                     # sign and exponent
  expect 0 "-2" -- -x 3 -- "-x+1"                      # -- before a formula that begins with "-"
  expect 0 "2" -- -x 2 "x"                             # -x given, formula without x is fine too
  expect 0 "7" -- -y 7 "y"                             # Z is not needed when unused
  expect 0 "120" -- "(5!)"
}

group_tables() {
  expect 0 "x                         value
0                         0
0.25                      0.0625
0.5                       0.25
0.75                      0.5625
1                         1" -- --from 0 --to 1 --step 0.25 "x^2"
  # The grid is the decimals the user meant, not 0.30000000000000004.
  run --from 0 --to 1 --step 0.1 "x"
  [ "$(sed -n '5p' "$work/out")" == "0.3                       0.3" ] || fail "step 0.1: $(cat "$work/out")"
  [ "$(wc -l <"$work/out")" -eq 12 ] || fail "step 0.1 does not give 11 rows: $(cat "$work/out")"
  # Downwards with --points; both ends included.
  expect 0 "x                         value
1                         2
0.5                       1
0                         0" -- --from 1 --to 0 --points 3 "2*x"
  # Failed points are rows of their own; the table as a whole succeeds.
  expect 0 "x                         value
-1                        error 30: Logarithmus: (x <= 0)
0                         0
1                         0.6931471805599453" -- --from -1 --to 1 --points 3 "log(x+1)"
  expect 0 "x                         value
0                         42" -- --from 0 --to 0 --points 1 "42"
  # Y inserted once, X varied.
  expect 0 "x                         value
0                         10
1                         11" -- -y 10 --from 0 --to 1 --step 1 "x+y"
  run --from -1 --to 1 "x"
  [ "$(wc -l <"$work/out")" -eq 12 ] || fail "the default table does not have 11 points"
}

group_csv() {
  expect 0 "x,value,error
-1,-1,0
0,,22
1,1,0" -- --csv --from -1 --to 1 --points 3 "1/x"
  expect 0 "x,value,error
0.5,0.5,0
1,1,0" -- --csv --from 0.5 --to 1 --step 0.5 "x"
  # Every point failed: the table is still printed, the status says so.
  run --csv --from 1 --to 2 --points 2 "1/0"
  [ "$status" -eq 2 ] || fail "csv with every point failed: status $status"
  grep -qF "error 22" "$work/err" || fail "csv with every point failed: stderr $(cat "$work/err")"
}

group_svg() {
  command -v xmllint >/dev/null || { fail "xmllint is missing (scripts/setup.sh installs libxml2-utils)"; return; }
  local plot="$work/plot.svg"
  run --from -2 --to 2 --svg "$plot" "x^2 - 1"
  [ "$status" -eq 0 ] || fail "svg: status $status, stderr $(cat "$work/err")"
  [ ! -s "$work/out" ] || fail "svg printed a table as well"
  xmllint --noout "$plot" || fail "svg: not well-formed XML"
  [ "$(xpath "$plot" "name(/*)")" == "svg" ] || fail "svg: root element is not svg"
  [ "$(xpath "$plot" "string(/*[local-name()='svg']/*[local-name()='title'])")" == "x^2 - 1" ] ||
    fail "svg: title is not the formula"
  local texts
  texts=$(xpath "$plot" "//*[local-name()='text']/text()" | tr '\n' ' ')
  for label in "x^2 - 1" "-2" "-1" "0" "1" "2" "3"; do
    grep -qF -- " $label " <<<" $texts" || fail "svg: no label '$label' among: $texts"
  done
  # 201 points by default: one piece, 200 segments.
  local path
  path=$(xpath "$plot" "string(//*[local-name()='path']/@d)")
  [ "$(grep -o M <<<"$path" | wc -l)" -eq 1 ] && [ "$(grep -o L <<<"$path" | wc -l)" -eq 200 ] ||
    fail "svg: path is not 201 connected points: $path"

  # A failed point splits the curve; a lone point becomes a dot.
  run --from -2 --to 2 --points 5 --svg "$plot" "1/x"
  path=$(xpath "$plot" "string(//*[local-name()='path']/@d)")
  [ "$(grep -o M <<<"$path" | wc -l)" -eq 2 ] && [ "$(grep -o L <<<"$path" | wc -l)" -eq 2 ] ||
    fail "svg: 1/x over -2..2 is not two pieces of two points: $path"
  run --from -2 --to 2 --points 5 --svg "$plot" "1/(x*x-1)"
  [ "$(xpath "$plot" "count(//*[local-name()='circle'])")" == "3" ] &&
    [ "$(xpath "$plot" "count(//*[local-name()='path'])")" == "0" ] ||
    fail "svg: the three isolated points of 1/(x*x-1) are not three dots"

  # With --csv the table comes as well; a constant still gets a value axis.
  run --from 0 --to 1 --points 2 --csv --svg "$plot" "5"
  [ "$(cat "$work/out")" == $'x,value,error\n0,5,0\n1,5,0' ] || fail "svg with --csv: $(cat "$work/out")"
  xmllint --noout "$plot" || fail "svg of a constant: not well-formed XML"

  # The example plot shown in the README is what its documented command draws today.
  run --from 0 --to 720 --svg "$plot" "SIN((X)°) * EXP(-X/360)"
  cmp -s "$plot" "$examples/plot.svg" ||
    fail "examples/plot.svg differs from: kalvor --from 0 --to 720 --svg examples/plot.svg \"SIN((X)°) * EXP(-X/360)\""

  expect_error 3 "cannot write" -- --from 0 --to 1 --svg "$work/no/such/dir/plot.svg" "x"
  expect_error 2 "error 22" -- --from 0 --to 1 --svg "$plot.none" "1/0"
  [ ! -e "$plot.none" ] || fail "svg: a plot without any value was written"
}

group_utf8() {
  expect 0 "1.5707963267948966" -- "(90°)"
  expect 0 "1" -- -x 90 "SIN((X)°)"
  # "€" exists in Windows-1252 (0x80), so it reaches the library, which refuses it.
  expect_error 1 "error 12: Verwendung unzulässiger Zeichen" -- "1+€"
  expect_error 1 'the character "√" has no Windows-1252 form' -- "√(4)"
  expect_error 1 "not valid UTF-8" -- $'1+\xb0'
  expect_error 1 "error 8: Fakultät: keine Zahl angegeben oder Einklammerung fehlt" -- "4!"
  local plot="$work/degree.svg"
  run --from 0 --to 90 --svg "$plot" "SIN((X)°)"
  [ "$(xpath "$plot" "string(//*[local-name()='title'])")" == "SIN((X)°)" ] ||
    fail "svg title does not keep the degree sign"
}

group_errors() {
  expect_error 1 "error 12: Verwendung unzulässiger Zeichen" -- "1+2+@3"
  expect_error 1 "error 4: Anzahl linker/rechter Klammern ungleich" -- "(1+2))"
  expect_error 1 "error 2: kein verwertbarer mathematischer Ausdruck" -- "   "
  expect_error 2 "error 22: Division: (x / 0)" -- "555/0"
  expect_error 2 "error 26: Fakultät: (x > 150) = Gefahr Überlauffehler" -- "(165!)"
  expect_error 2 "error 28: Wurzel: (-x)" -- -x -9 "sqrt(x)"
  local usage
  while IFS='|' read -r message args; do
    eval "usage=($args)"
    expect_error 64 "$message" -- "${usage[@]}"
  done <<'CASES'
no FORMULA|
more than one FORMULA|2 3
unknown option -q|-q 1
unknown option --nope|--nope 1
option -x needs a value|1 -x
option --svg needs a value|1 --svg
"abc" is not a number|-x abc 1
"1,5" is not a number|-x 1,5 1
is not a whole number|--from 0 --to 1 --points 2.5 x
the formula uses X|x+1
the formula uses Y|-x 1 x+y
the formula uses Z|--from 0 --to 1 x+z
not both|-x 1 --from 0 --to 1 x
needs both --from and --to|--from 0 x
needs both --from and --to|--csv x
either --step or --points|--from 0 --to 1 --step 0.5 --points 3 x
--step must be a non-zero|--from 0 --to 1 --step 0 x
--step must be a non-zero|--from 0 --to 1 --step -1 x
too many points|--from 0 --to 1 --step 1e-9 x
--points must be between|--from 0 --to 1 --points 0 x
must be finite|--from 0 --to inf x
CASES
  grep -qF "Try 'kalvor --help'" "$work/err" || fail "usage errors do not point at --help"
  expect 0 "$("$kalvor" --help)" -- -h
  grep -qF "Usage: kalvor" "$work/out" || fail "--help shows no usage"
  grep -qF "64  usage error" "$work/out" || fail "--help does not list the exit codes"
  run --version
  grep -qE '^kalvor [0-9]+\.[0-9]+\.[0-9]+$' "$work/out" || fail "--version: $(cat "$work/out")"
  if [ -w /dev/full ]; then
    "$kalvor" "1+1" >/dev/full 2>"$work/err"
    [ $? -eq 3 ] || fail "a failed write to stdout is not status 3"
  fi
}

"group_$group"
[ "$failures" -eq 0 ] || { echo "$failures failure(s) in group $group" >&2; exit 1; }
echo "group $group: all cases passed"
