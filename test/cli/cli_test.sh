#!/usr/bin/env bash
# End-to-end tests of the kalvor tool: cli_test.sh KALVOR GROUP [EXAMPLES_DIR] runs one group
# of cases.
# Every case runs the real program with the arguments a user would type and checks its exit
# status, standard output and standard error. KALVOR_SANITIZED=1 says the tool runs under
# AddressSanitizer, which ends a program that runs out of memory itself instead of letting it fail.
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

# run ARGS...: runs the tool, keeping status, stdout and stderr. Standard input is empty and
# no terminal, as in a script (the tool reads formulas from it when none is given).
run() {
  args=("$@")
  "$kalvor" "$@" >"$work/out" 2>"$work/err" </dev/null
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
  expect_failure "$want_status" "$message" -- "$@"
  [ ! -s "$work/out" ] || fail "$(describe): printed '$(cat "$work/out")' on stdout"
}

# expect_failure STATUS MESSAGE -- ARGS...: the exit status and MESSAGE somewhere on stderr,
# whatever rows came before the failure.
expect_failure() {
  local want_status=$1 message=$2
  shift 3
  run "$@"
  [ "$status" -eq "$want_status" ] || fail "$(describe): status $status, expected $want_status; stderr: $(cat "$work/err")"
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
unknown option -w|-w 1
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
a plot draws at most 1000000 points; the range holds 1000000000|--from 0 --to 1 --step 1e-9 --svg - x
--points must be at least 1|--from 0 --to 1 --points 0 x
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

# expect_stdin STATUS STDOUT INPUT -- ARGS...: as expect, with INPUT on standard input.
expect_stdin() {
  local want_status=$1 want_out=$2 input=$3
  shift 4
  args=("$@")
  printf '%s' "$input" | "$kalvor" "$@" >"$work/out" 2>"$work/err"
  status=$?
  [ "$status" -eq "$want_status" ] || fail "$(describe) <<<'$input': status $status, expected $want_status; stderr: $(cat "$work/err")"
  [ "$(cat "$work/out")" == "$want_out" ] || fail "$(describe) <<<'$input': printed '$(cat "$work/out")', expected '$want_out'"
}

group_files() {
  local formulas="$work/formulas.txt"
  printf '2+3\n# a comment and an empty line are skipped\n\nx*2\r\n1/x\n' >"$formulas"
  expect 0 "formula  x                         value
2+3      4                         5
x*2      4                         8
1/x      4                         0.25" -- -x 4 --file "$formulas"
  expect 0 "formula,value,error
2+3,5,0" -- --csv -f <(printf '2+3\n')
  # Every formula at every X of a file of X values.
  printf '1\n 2 \n' >"$work/xs.txt"
  expect 0 "formula,x,value,error
2+3,1,5,0
2+3,2,5,0
x*2,1,2,0
x*2,2,4,0
1/x,1,1,0
1/x,2,0.5,0" -- --csv --x-values "$work/xs.txt" -f "$formulas"
  # A refused line is a row of its own; the run says where it was and ends with status 1.
  printf '1+1\n1+@\n2+\n' >"$work/bad.txt"
  run --csv -f "$work/bad.txt"
  [ "$status" -eq 1 ] || fail "a file with refused formulas: status $status"
  [ "$(cat "$work/out")" == $'formula,value,error\n1+1,2,0\n1+@,,12\n2+,,62' ] || fail "refused rows: $(cat "$work/out")"
  grep -qF "$work/bad.txt:2: error 12" "$work/err" || fail "the refusal does not name its line: $(cat "$work/err")"
  # A formula field with the separator in it is quoted.
  expect 0 'formula,value,error
"1,5+1",2.5,0' -- --csv -f <(printf '1,5+1\n')
  expect 0 'formula;value;error
1,5+1;2,5;0' -- --csv --decimal-comma -f <(printf '1,5+1\n')
  expect_error 66 "cannot read $work/none.txt" -- -f "$work/none.txt"
  expect_failure 64 '"abc" is not a finite number' -- --x-values <(printf '1\nabc\n') x
  expect_failure 64 ':2: "nan" is not a finite number' -- --x-values <(printf '1\nnan\n') x
  expect_error 64 "holds no formula" -- -f <(printf '# nothing\n')
  expect_failure 64 "the formula uses Y" -- -x 1 -f <(printf 'x\ny\n')
}

group_stdin() {
  expect_stdin 0 "x                         value
1                         2
3                         6" "1
3
" -- --x-values - "2*x"
  expect_stdin 0 '[
  {"line": 1, "formula": "SIN((X)°)", "x": 90, "value": 1, "error": 0},
  {"line": 2, "formula": "1/x", "x": 90, "value": 0.011111111111111112, "error": 0}
]' "SIN((X)°)
1/x" -- -x 90 --json -f -
  expect_error 64 "not both" -- --x-values - -f - </dev/null
}

group_formats() {
  expect 0 "x;value;error
0,5;0,333;0
1;0,667;0" -- --csv --decimal-comma --digits 3 --from 0.5 --to 1 --points 2 "x/1.5"
  expect 0 "x	value	error
1	1	0
2		22" -- --csv --separator tab --from 1 --to 2 --points 2 "1/(2-x)"
  expect 0 "x|value|error
-1|-1|0
0||22" -- --csv --separator '|' --from -1 --to 0 --points 2 "1/x"
  expect 0 '[
  {"x": -1, "value": -1, "error": 0},
  {"x": 0, "value": null, "error": 22, "message": "Division: (x / 0)"},
  {"x": 1, "value": 1, "error": 0}
]' -- --json --from -1 --to 1 --points 3 "1/x"
  expect 0 '[
  {"x": 1000, "value": "inf", "error": 0}
]' -- --json -x 1000 "exp(x)"
  expect 0 "3.14" -- --digits 3 "pi"
  expect 0 "1.2346e+20" -- --digits 5 "123456789012*1000000000"
  local usage
  while IFS='|' read -r message args; do
    eval "usage=($args)"
    expect_error 64 "$message" -- "${usage[@]}"
  done <<'CASES'
--digits must be between 1 and 17|--digits 18 1
is not a whole number|--digits x 1
give --csv as well|--decimal-comma 1
needs another --separator|--csv --decimal-comma --separator , -x 1 x
not a single separating character|--csv --separator ab -x 1 x
the table cannot go there as well|--csv --svg - --from 0 --to 1 x
CASES
}

group_check() {
  local formulas="$work/check.txt"
  printf 'SIN((X/2)°) + Pi * Y ^ 2\n2X+1\n\n1+2+@3\n(1+2\n-x^2\n2+\n' >"$formulas"
  run check "$formulas"
  [ "$status" -eq 1 ] || fail "check with refused lines: status $status"
  local want="$formulas:2:1: joined-number: \"2X\" is no product: the values are written side by side and read as one number (with X = 3 it is 23); write 2*X
$formulas:4: error 12: Verwendung unzulässiger Zeichen
$formulas:4:5: unknown-character: \"@\" is no character of the language (error 12)
$formulas:5: error 4: Anzahl linker/rechter Klammern ungleich
$formulas:5:1: bracket-order: \"(\" is never closed (error 4)
$formulas:6:1: sign-power: \"-x^2\" is (-x)^2: the sign belongs to the operand, before the power; write -(x^2)
$formulas:7: error 62: fehlerhafte Syntax
$formulas:7:2: missing-operand: \"+\" has no right operand (error 62 when evaluated)"
  [ "$(cat "$work/out")" == "$want" ] || fail "check printed:
$(cat "$work/out")
expected:
$want"
  expect_stdin 0 "" "x+1
(5!)
" -- check
  expect_stdin 1 "<stdin>:1: error 8: Fakultät: keine Zahl angegeben oder Einklammerung fehlt
<stdin>:1:2: postfix-brackets: \"4!\" is refused (error 8): the factorial needs brackets that close right after it, around a number or a bracketed operand; write (4!)" "4!" -- check -
  expect_error 64 "one FILE" -- check a b
  # Where the given values meet a power with a negative base and an exponent that is no whole
  # number; without them (X = 1) nothing is said.
  printf 'X^(1/3)\nX^0.5+1\nX^2\n' >"$formulas"
  expect 0 "$formulas:1:1: negative-base: with X = -8 the base of \"X^(1/3)\" is -8: a negative base takes its exponent rounded to a whole number (0.3333333333333333 becomes 0), so the power is 1; for the real odd root write -(ABS(X)^(1/3))
$formulas:2:1: negative-base: with X = -8 the base of \"X^0.5\" is -8: a negative base takes its exponent rounded to a whole number (0.5 becomes 0), so the power is 1; a negative base has no real power to that exponent" -- check -x -8 "$formulas"
  run check -x -2 "$formulas"
  grep -qF 'with X = -2 the base of "X^0.5" is -2' "$work/out" || fail "check -x -2: $(cat "$work/out")"
  expect 0 "" -- check "$formulas"
  expect 0 "" -- check -x 8 "$formulas"
}

# expect_check STATUS STDOUT FILE-CONTENT -- ARGS...: `kalvor check ARGS... FILE` with FILE holding
# FILE-CONTENT; the exit status and the whole standard output ("FILE" in STDOUT stands for the
# file's name).
expect_check() {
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
  expect_check 1 "FILE:1: error 62: fehlerhafte Syntax
$missing" "1/x+
" --
  expect_check 0 "$missing" "1/x+
" -- -x 0
  expect_check 1 "FILE:1: error 62: fehlerhafte Syntax
$missing" "1/x+
" -- -x 2
  local log='FILE:2:1: natural-log: log is the natural logarithm (to the base e); for the base 10 write LOGB10
FILE:2:7: missing-operand: "+" has no right operand (error 62 when evaluated)'
  expect_check 0 "$missing
$log" "x/y+
log(z)+
" -- -y 0 -z 0
  expect_check 1 "$missing
FILE:2: error 62: fehlerhafte Syntax
$log" "x/y+
log(z)+
" -- -y 0
  expect_check 1 "FILE:1: error 62: fehlerhafte Syntax
$missing
$log" "x/y+
log(z)+
" -- -z -1 -x 5
  # Every domain error leaves the formula unrefused.
  expect_check 0 "" "1/x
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

group_lint() {
  expect 1 'formula 1:1: e-notation: "1E5" is 12.718281828459045, not a power of ten: E is the constant e, and its digits join the numbers beside it; write 1*10^5
formula 3:1: function-power: "SIN(X)^2" is SIN((X)^2): a function takes the whole power that follows; write (SIN(X))^2' -- lint "1E5" "2*x+1" "SIN(X)^2"
  expect 0 "" -- lint "2*x+1" "(sin(x))^2"
  # Positions count the bytes of the UTF-8 text.
  expect 1 'formula 1:9: postfix-brackets: "4!" is refused (error 8): the factorial needs brackets that close right after it, around a number or a bracketed operand; write (4!)' -- lint "(90°)+4!"
  printf 'x+1\n2*(ln(x))\n' >"$work/lint.txt"
  expect 1 "$work/lint.txt:2:4: unknown-name: \"ln\" is no name of the language (error 12); write LOG" -- lint --file "$work/lint.txt"
  expect_error 64 "lint needs a FORMULA" -- lint
  # Calls as other languages write them: the language's way with the same arguments, and no
  # findings about the commas between them.
  local formula want
  while IFS='|' read -r formula want; do
    expect 1 "formula 1:1: unknown-name: \"$formula\" is no function of the language (error 12)$want" -- lint "$formula"
  done <<'CASES'
pow(x,2)|; write (x)^(2)
atan2(y,x)|: it has no ATAN2; write ARCTAN((y)/(x)) where x > 0
max(x,2)|: it has no MAX; write ((x)+(2)+ABS((x)-(2)))/2
min(x+1,(2,5))|: it has no MIN; write ((x+1)+((2,5))-ABS((x+1)-((2,5))))/2
hypot(x,y)|: it has no HYPOT; write SQRT((x)^2+(y)^2)
cot(x)|: it has no COT; write 1/TAN(x)
mod(x,3)|: it has no MOD
floor(x)|: it has no FLOOR (RU rounds to the nearest whole number)
CASES
  expect 1 'formula 1:1: ignored-rest: "exp2(x)" is exp(2) and ignores the rest; write EXPB2(x)' -- lint "exp2(x)"
  # Findings speak in the formula's terms, not in the library's internal code.
  expect 1 'formula 1:1: joined-names: "COSINS" is no name, yet the library accepts it: with the names it knows removed, the rest joins into others, and it reads the formula as COS(SIN(X)); write each function by its own name' -- lint "COSINS(X)"
}

# What the library sees of a value: a text of 16 significant digits.
group_warnings() {
  run -x 1e-16 "x"
  [ "$status" -eq 0 ] && [ "$(cat "$work/out")" == "0" ] || fail "-x 1e-16: status $status, printed $(cat "$work/out")"
  grep -qF "warning: X = 1e-16 reaches the formula as 0" "$work/err" || fail "no warning for 1e-16: $(cat "$work/err")"
  run -x 1.234567e-10 -y 0.1 -z 1e-17 "x+y+z"
  grep -qF "warning: X = 1.234567e-10 reaches the formula as 0.000000000123457" "$work/err" ||
    fail "no warning for X: $(cat "$work/err")"
  grep -qF "warning: Z = 1e-17 reaches the formula as 0" "$work/err" || fail "no warning for Z: $(cat "$work/err")"
  grep -qF "Y =" "$work/err" && fail "a warning for Y = 0.1, whose text reads back exactly: $(cat "$work/err")"
  run --x-values <(printf '1\n0.1\n1e-20\n3e-19\n') "x"
  grep -qF "warning: X = 1e-20 reaches the formula as 0 (a text of 16 significant digits); so do 1 more values of X" "$work/err" ||
    fail "many X: $(cat "$work/err")"
  run -x 2.5 "x"
  [ ! -s "$work/err" ] || fail "a warning for 2.5: $(cat "$work/err")"
  # Values that are no number are usage errors, whichever letter they are for.
  for bad in "-x nan" "-x inf" "-y inf" "-z -inf" "-y nan"; do
    read -r -a flag <<<"$bad"
    expect_error 64 "is not a finite number" -- "${flag[@]}" "x+y+z"
  done
  # A formula the evaluator refuses (error 62) is refused, as one the checks refuse is.
  expect_error 1 "error 62: fehlerhafte Syntax" -- "2+"
  # A range prints its table, then says so.
  expect 1 $'x,value,error\n0,,62\n1,,62' -- --csv --from 0 --to 1 --points 2 "x+"
  grep -qF "error 62" "$work/err" || fail "x+ over a range: $(cat "$work/err")"
}

# The plot: standard output, title, axis names, tick labels in one format, clipping, thinning.
group_plot() {
  command -v xmllint >/dev/null || { fail "xmllint is missing (scripts/setup.sh installs libxml2-utils)"; return; }
  local plot="$work/p.svg" texts
  run -y 2 -z 0.5 --from 0 --to 1 --svg - "x*y+z"
  [ "$status" -eq 0 ] || fail "--svg -: status $status"
  cp "$work/out" "$plot"
  xmllint --noout "$plot" || fail "--svg -: standard output is no SVG"
  [ ! -e ./- ] || fail "--svg - wrote a file named -"
  [ "$(xpath "$plot" "string(//*[local-name()='title'])")" == "x*y+z   (Y = 2, Z = 0.5)" ] ||
    fail "the title does not give Y and Z: $(xpath "$plot" "string(//*[local-name()='title'])")"
  texts=$(xpath "$plot" "//*[@class='axis-label']/text()" | tr '\n' ' ')
  [ "$texts" == "x value " ] || fail "axis labels: '$texts'"

  # Ticks in one format: plain decimals while they are short, else all with one power of ten.
  local from to axis want
  while read -r from to axis want; do
    run --from "$from" --to "$to" --svg "$plot" "x+0.2*x"
    if [ "$axis" == y ]; then
      texts=$(xpath "$plot" "//*[local-name()='text'][@text-anchor='end' and not(@class)]/text()" | tr '\n' ' ')
    else
      texts=$(xpath "$plot" "//*[local-name()='text'][@text-anchor!='end' and not(@class) and not(@font-size)]/text()" | tr '\n' ' ')
    fi
    texts=${texts% }
    grep -qE "^$want\$" <<<"$texts" || fail "ticks from $from to $to ($axis): '$texts' is not '$want'"
  done <<'CASES'
0 30000000 x 0 (0\.5e7 )?1e7 (1\.5e7 )?2e7 (2\.5e7 )?3e7( 3\.5e7)?
0 300000000 y 0 (0\.5e8 )?1e8 (1\.5e8 )?2e8 (2\.5e8 )?3e8( 3\.5e8)?( 4e8)?
0 0.000000001 x 0( 0\.[0-9]e-9)+ 1e-9( 1\.[0-9]e-9)*
-2 2 x -2 (-1\.5 )?-1 (-0\.5 )?0 (0\.5 )?1 (1\.5 )?2
0 1000 y 0 200 400 600 800 1000 1200
CASES

  # One spike of TAN is clipped: the axis stays at the ordinary values, the curve breaks with marks.
  run --from -180 --to 180 --svg "$plot" "TAN((X)°)"
  [ "$(xpath "$plot" "count(//*[@class='axis-break'])")" == "2" ] || fail "tan: no axis breaks"
  [ "$(xpath "$plot" "count(//*[@class='clip-mark']/*)")" -ge 4 ] || fail "tan: the curve's breaks are not marked"
  xpath "$plot" "string(//*[@class='clip-note'])" | grep -qF "clipped" || fail "tan: no note of the clipped values"
  local largest
  largest=$(xpath "$plot" "//*[local-name()='text'][@text-anchor='end' and not(@class)]/text()" | tail -1)
  awk -v v="$largest" 'BEGIN { exit !(v > 5 && v < 100) }' || fail "tan: the value axis reaches $largest"
  run --from 0 --to 1 --svg "$plot" "x^2"
  [ "$(xpath "$plot" "count(//*[@class='axis-break'])")" == "0" ] || fail "x^2 is clipped"

  # A curve that jumps (at a pole of TAN, of 1/X) is broken there: no line runs across the
  # frame; a steep but continuous one stays one piece.
  local formula rises pieces
  while read -r formula from to pieces; do
    run --from "$from" --to "$to" --svg "$plot" "$formula"
    path=$(xpath "$plot" "string(//*[@class='curve']/@d)")
    rises=$(grep -oE '[ML][0-9.]+ [0-9.]+' <<<"$path" |
      awk '{ if ($1 ~ /^L/ && (($2 - y) > 300 || (y - $2) > 300)) n++; y = $2 } END { print n + 0 }')
    [ "$rises" -eq 0 ] || fail "$formula from $from to $to: $rises lines across the frame: $path"
    [ "$(grep -o M <<<"$path" | wc -l)" -eq "$pieces" ] || fail "$formula from $from to $to: not $pieces pieces: $path"
  done <<'CASES'
TAN((X)°) -180 180 3
TAN((X)°) -100 0 2
1/X -1 1.01 2
ARCTAN(X*1000) -1 1 1
CASES

  # A million points are thinned to a few per pixel column; the extremes stay.
  run --from 0 --to 1 --points 1000000 --svg "$plot" "SIN(X*2000)*(1-X)+X*0"
  [ "$status" -eq 0 ] || fail "thinning: status $status"
  [ "$(wc -c <"$plot")" -lt 200000 ] || fail "thinning: the plot has $(wc -c <"$plot") bytes"
  local path ys
  path=$(xpath "$plot" "string(//*[@class='curve']/@d)")
  ys=$(grep -oE '[ML][0-9.]+ [0-9.]+' <<<"$path" | awk '{ print $2 }' | sort -n)
  local top bottom
  top=$(head -1 <<<"$ys")
  bottom=$(tail -1 <<<"$ys")
  # The value axis runs from -1 to 1 over 52..432: the peaks near 1 and -1 at X close to 0 are kept.
  awk -v t="$top" -v b="$bottom" 'BEGIN { exit !(t < 53 && b > 431) }' || fail "thinning lost the extremes: $top..$bottom"
}

# The command line: a formula that begins with a minus, options only as they are spelt, one
# output format, formulas from standard input.
group_options() {
  expect 0 "-2" -- -x 3 "-x+1"                         # cannot be an option: a formula
  expect 0 "-4" -- -x 2 "-(x^2)"
  expect 0 "-5" -- -x3 "-x-2"                          # -x3: the option with its value
  expect 0 "x,value,error
2,2,0" -- --csv --x-values=<(printf '2\n') "x"           # --name=value
  expect 1 'formula 1:1: sign-power: "-2^2" is (-2)^2 = 4: the sign belongs to the operand, before the power; write -(2^2)' -- lint "-2^2"
  expect_error 64 'unknown option -pi (put -- before a formula that begins with "-"' -- "-pi"
  expect_error 64 "unknown option --x" -- --x=3 "x"         # no abbreviation of --x-values
  expect_error 64 "unknown option --fro" -- --fro 0 --to 1 "x"
  expect_error 64 "option --csv takes no value" -- --csv=1 -x 1 "x"
  expect_error 64 "give --csv or --json, not both" -- --csv --json -x 1 "x"
  expect_error 64 "--digits must be between 1 and 17" -- --digits 0 "1"
  # Formulas from standard input: with none given, or as "-".
  expect_stdin 0 "formula  x                         value
x+1      1                         2" "x+1
" -- -x 1
  expect_stdin 0 "formula  x                         value
x+1      1                         2
2*x      1                         2" "x+1
2*x
" -- -x 1 -
  expect_stdin 1 '<stdin>:1:1: joined-number: "2X" is no product: the values are written side by side and read as one number (with X = 3 it is 23); write 2*X' "2X
" -- lint -
  expect_stdin 64 "" "" -- -x 1
  grep -qF "no FORMULA given, and standard input holds none" "$work/err" || fail "empty standard input: $(cat "$work/err")"
}

# A refused formula says what the linter knows; an accepted one with a trap says so on
# standard error, without changing the value or the status; --quiet keeps it silent.
group_explain() {
  local formula want
  while IFS='|' read -r formula want; do
    expect_error 1 "error 12: Verwendung unzulässiger Zeichen
kalvor: $want" -- -x 2 "$formula"
  done <<'CASES'
ln(x)|column 1: unknown-name: "ln" is no name of the language (error 12); write LOG
asin(x)|column 1: unknown-name: "asin" is no name of the language (error 12); write ARCSIN
3×X|column 2: unknown-character: "×" is no character of the language (error 12); write *
X²|column 2: unknown-character: "²" is no character of the language (error 12); write ^2
CASES
  while IFS='|' read -r formula value want; do
    expect 0 "$value" -- -x 2 "$formula"
    grep -qF "kalvor: warning: column 1: $want" "$work/err" || fail "kalvor -x 2 '$formula': stderr '$(cat "$work/err")' lacks '$want'"
    expect 0 "$value" -- --quiet -x 2 "$formula"
    [ ! -s "$work/err" ] || fail "kalvor --quiet -x 2 '$formula' said: $(cat "$work/err")"
  done <<'CASES'
log10(x)|2.302585092994046|ignored-rest: "log10(x)" is log(10)
2x|22|joined-number: "2x" is no product
1E5|12.718281828459045|e-notation: "1E5" is 12.718281828459045
CASES
  # From a file: each finding names its line and column.
  expect 0 "formula  x                         value
2x       2                         22" -- -x 2 -f <(printf '# comment\n2x\n')
  grep -qF "kalvor: warning: /dev/fd/" "$work/err" && grep -qF ":2:1: joined-number" "$work/err" ||
    fail "a finding in a file does not name its line: $(cat "$work/err")"
}

# Values are written as they are computed, in bounded memory, for ranges and files alike.
group_stream() {
  # A sanitizer's tool reserves terabytes of address space and runs slower: no limit there, and
  # fewer points for the progress line.
  local sanitized=0 many=3000000
  ldd "$kalvor" 2>/dev/null | grep -qE 'libasan|libtsan' && sanitized=1 many=300000
  # 20 million rows in 300 MB of address space: kept in memory they would need gigabytes.
  local lines
  if [ "$sanitized" -eq 0 ]; then
    lines=$( (ulimit -v 300000; "$kalvor" --csv --from 0 --to 1 --points 20000000 "x*2" </dev/null | wc -l) )
    [ "$lines" -eq 20000001 ] || fail "20 million points in bounded memory: $lines lines"
  fi
  # A file of X: the first rows come out while the rest is still to be written.
  local fifo="$work/xs"
  mkfifo "$fifo"
  "$kalvor" --csv --x-values "$fifo" "x+1" >"$work/out" 2>"$work/err" &
  local tool=$!
  exec 7>"$fifo"
  seq 1 10000 >&7
  local waited=0
  while [ "$(wc -l <"$work/out")" -lt 4097 ] && [ "$waited" -lt 100 ]; do sleep 0.1; waited=$((waited + 1)); done
  [ "$(wc -l <"$work/out")" -ge 4097 ] || fail "no rows before the input ends: $(wc -l <"$work/out") lines"
  seq 10001 10002 >&7
  exec 7>&-
  wait "$tool" || fail "the streamed run failed: $(cat "$work/err")"
  [ "$(tail -1 "$work/out")" == "10002,10003,0" ] || fail "the streamed run ends with $(tail -1 "$work/out")"
  # A progress line on a terminal (script gives the tool one), none elsewhere.
  if command -v script >/dev/null; then
    script -qefc "$(printf '%q' "$kalvor") --csv --from 0 --to 1 --points $many x >/dev/null" "$work/typescript" >/dev/null </dev/null
    grep -qaE "kalvor: [0-9]+ of $many values \([0-9]+%\)" "$work/typescript" || fail "no progress line on a terminal"
    script -qefc "$(printf '%q' "$kalvor") --quiet --csv --from 0 --to 1 --points $many x >/dev/null" "$work/typescript" >/dev/null </dev/null
    grep -qa 'values' "$work/typescript" && fail "a progress line despite --quiet"
  fi
  run --csv --from 0 --to 1 --points "$many" x
  [ ! -s "$work/err" ] || fail "progress or other text on a standard error that is no terminal: $(head -c 200 "$work/err")"
}

# JSON output is valid JSON whatever happens; the error that ends a run is its last element.
group_json() {
  local args want_status last
  printf '1\nabc\n' >"$work/abc"
  while IFS='|' read -r want_status last args; do
    eval "set -- $args"
    last=${last//'$work'/$work}
    run --json "$@"
    [ "$status" -eq "$want_status" ] || fail "$(describe): status $status, expected $want_status"
    jq -e . "$work/out" >/dev/null || fail "$(describe): not JSON: $(cat "$work/out")"
    [ "$(jq -c '.[-1]' "$work/out")" == "$last" ] || fail "$(describe): last element $(jq -c '.[-1]' "$work/out"), expected $last"
  done <<'CASES'
1|{"x":1,"value":null,"error":12,"message":"Verwendung unzulässiger Zeichen"}|-x 1 "1+@"
1|{"status":1,"message":"the character \"√\" has no Windows-1252 form (byte 1 of the formula)"}|-x 1 "√(4)"
64|{"status":64,"message":"the formula uses Y: give -y VALUE"}|-x 1 "x+y"
64|{"status":64,"message":"$work/abc:2: \"abc\" is not a finite number"}|--x-values "$work/abc" "x"
66|{"status":66,"message":"cannot read /nonexistent/f: No such file or directory"}|-x 1 -f /nonexistent/f
64|{"status":64,"message":"-x: \"abc\" is not a number"}|-x abc "x"
64|{"status":64,"message":"--separator and --decimal-comma shape CSV: give --csv as well"}|--separator ";" -x 1 "x"
0|{"x":1,"value":"nan","error":0}|-x 1 "EXP(1000)-EXP(1000)"
0|{"x":1000,"value":"inf","error":0}|-x 1000 "EXP(X)"
0|{"x":1000,"value":"-inf","error":0}|-x 1000 "-EXP(X)"
CASES
}

# Texts as a terminal shows them: NaN spelt once, a byte order mark skipped, columns padded
# by the characters a terminal shows.
group_text() {
  expect 0 "nan" -- -x 1 "EXP(1000)-EXP(1000)"
  expect 0 $'x,value,error\n1,nan,0' -- --csv -x 1 "EXP(1000)-EXP(1000)"
  expect 0 "formula      x                         value
SIN((X)°)+1  90                        2
1+2          90                        3" -- -x 90 -f <(printf '\xef\xbb\xbfSIN((X)\xc2\xb0)+1\n1+2\n')
  expect 0 $'x,value,error\n2,2,0' -- --csv --x-values <(printf '\xef\xbb\xbf2\n') "x"
}

group_translate() {
  expect 0 'math.sin(x ** 2)
math.log(100)' -- translate --to python "SIN(X)^2" "LOG(100)"
  expect 0 '\ln\left(100\right)' -- translate --to latex "LOG(100)"
  expect 0 "math.sin(math.radians(x))" -- translate --to=python "SIN((X)°)"
  expect 0 "SIN(X^2)" -- translate --to spreadsheet "SIN(X)^2"
  expect 0 "(x < 0 ? pow(x, 0) : pow(x, 0.5))" -- translate --to c "X^0.5"
  expect_error 1 'joined-number: "2X" is no product' -- translate --to c "2X"
  expect_error 1 "error 12: Verwendung unzulässiger Zeichen" -- translate --to latex "1+@"
  expect_error 64 "unknown notation 'fortran'" -- translate --to fortran "X"
  expect_error 64 "usage: kalvor translate" -- translate "X"
}

"group_$group"
[ "$failures" -eq 0 ] || { echo "$failures failure(s) in group $group" >&2; exit 1; }
echo "group $group: all cases passed"
