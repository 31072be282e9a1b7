#!/usr/bin/env bash
# Runs the reference's host example beside Kalvor.DLL under Wine and compares what it prints with
# the output the reference shows for it.
#
#   run_example.sh host_example.exe expected.txt
set -euo pipefail
program=$1
expected=$2
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cd "$(dirname "$program")"
actual=$("$root/scripts/wine-run" "$(basename "$program")" | tr -d '\r')
diff -u "$expected" <(printf '%s\n' "$actual")
