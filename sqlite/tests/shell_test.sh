#!/usr/bin/env bash
# kalvor() and kalvor_error() through the sqlite3 shell on a table of formulas and X: values,
# refusals, failing X, NULL, the forms with and without Y and Z, and many rows of one formula.
# Usage: shell_test.sh PATH/TO/kalvor.so
set -euo pipefail
extension=${1%.so}
failures=0

check() {  # check NAME EXPECTED ACTUAL
  if [ "$2" != "$3" ]; then
    printf 'FAIL %s\n--- expected\n%s\n--- got\n%s\n' "$1" "$2" "$3"
    failures=$((failures + 1))
  fi
}

rows=$(sqlite3 -batch :memory: <<SQL
.load $extension
CREATE TABLE t(id INTEGER PRIMARY KEY, f TEXT, x, y, z);
INSERT INTO t(f, x, y, z) VALUES
  ('SIN((X/2)°) + Pi * Y ^ 2 + SQRT(Z)', 90, 2, 4),
  ('1/X', 0, 0, 0),
  ('1+(2', 1, 0, 0),
  ('X^2', NULL, 0, 0),
  ('X^2', '3', 0, 0),
  ('SQRT(X)', -1, 0, 0),
  ('X+1', 9e999, 0, 0),
  ('X*Y', 2, 1.5, 0),
  ('X*Y', 2, 2.5, 0),
  ('2X', 3, 0, 0),
  ('1+√2', 1, 0, 0);
SELECT id, CASE WHEN v IS NULL THEN 'NULL' ELSE printf('%!.17g', v) END, e
  FROM (SELECT id, kalvor(f, x, y, z) AS v, kalvor_error(f, x, y, z) AS e FROM t) ORDER BY id;
SQL
)
check "table" "1|15.27347739554572|0
2|NULL|22
3|NULL|4
4|NULL|
5|9.0|0
6|NULL|28
7|NULL|62
8|3.0|0
9|5.0|0
10|23.0|0
11|NULL|12" "$rows"

forms=$(sqlite3 -batch :memory: <<SQL
.load $extension
SELECT kalvor('X+Y+Z', 1), kalvor('X+Y+Z', 1, 2), kalvor('X+Y+Z', 1, 2, 4), kalvor_error('LOG(X)', 0, 7);
SQL
)
check "forms" "1.0|3.0|7.0|30" "$forms"

# Ten thousand rows of one formula, and Y changing from row to row.
many=$(sqlite3 -batch :memory: <<SQL
.load $extension
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10000)
SELECT count(kalvor('1/(X-50)', i)), sum(kalvor_error('1/(X-50)', i)), sum(kalvor('X*2', i)),
       sum(kalvor('X+Y', 1, i % 3)) FROM n;
SQL
)
check "many rows" "9999|22|100010000.0|20000.0" "$many"

# An X that is no number is an SQL error.
if message=$(sqlite3 -batch :memory: ".load $extension" "SELECT kalvor('X', 'abc');" 2>&1); then
  check "X no number" "an error" "success: $message"
else
  case $message in *"kalvor: X is no number"*) ;; *) check "X no number" "kalvor: X is no number" "$message" ;; esac
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all sqlite3 shell checks passed"
