#!/usr/bin/env bash
# Takes the host example out of the reference: in the section \H{beispiel}, the first block of
# "\c" lines is the program, the next block its documented output.
#
#   extract_example.sh kalvor.but host_example.c expected.txt
set -euo pipefail
rm -f "$2" "$3"
awk -v program="$2" -v output="$3" '
  /^\\[CHSA]\{/ { section = ($0 ~ /^\\H\{beispiel\}/) }
  !section { next }
  /^\\c( |$)/ {
    if (!inblock) { block++; inblock = 1 }
    if (block == 1) print substr($0, 4) > program
    else if (block == 2) print substr($0, 4) > output
    next
  }
  { inblock = 0 }
' "$1"
if [ ! -s "$2" ] || [ ! -s "$3" ]; then
  echo "no example program with its output in $1" >&2
  exit 1
fi
