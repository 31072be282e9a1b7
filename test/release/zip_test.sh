#!/usr/bin/env bash
# Tests a Windows release ZIP as a user meets it: unpacked into an empty folder, it holds exactly
# the promised files; the demo starts from there under Wine and computes Example 1; a small C host
# links against each import library (mingw-w64 standing in for MSVC's linker) and runs beside
# the DLL. Run inside scripts/test.sh's Wine session, or alone (scripts/wine-run then starts
# its own display).
#   zip_test.sh ZIP UNPACKED_DEMO_TEST.EXE [ARTEFACT_DIR]
set -euo pipefail
zip=$(realpath "$1") driver=$(realpath "$2") artefacts=${3:+$(realpath "$3")}
[ -z "$artefacts" ] || mkdir -p "$artefacts"
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
wine_run=$here/../../scripts/wine-run
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

step() { printf '== %s\n' "$*"; }
fail() { printf 'FAIL: %s\n' "$*" >&2; exit 1; }

name=$(basename "$zip" .zip)                       # Kalvor-<version>-win32
[[ $name =~ ^Kalvor-([0-9]+\.[0-9]+\.[0-9]+)-(win32|win64)$ ]] || fail "unexpected ZIP name $name"
version=${BASH_REMATCH[1]} kind=${BASH_REMATCH[2]}
if [ "$kind" = win32 ]; then cc=i686-w64-mingw32-gcc; else cc=x86_64-w64-mingw32-gcc; fi

step "unpack $name.zip into an empty folder"
mkdir "$work/unpacked"
(cd "$work/unpacked" && cmake -E tar xf "$zip")
folder=$work/unpacked/$name
[ -d "$folder" ] || fail "the ZIP has no folder $name"
expected=$(printf '%s\n' "$name/" Kalvor.DLL KalvorDemo.exe Kalvor.HLP Kalvor.cnt kalvor.h Kalvor.def \
  Kalvor.lib libkalvor.dll.a LIESMICH.txt README.txt | LC_ALL=C sort)
got=$(cd "$work/unpacked" && find . -mindepth 1 | sed "s|^\./$name/||; s|^\./$name$|$name/|" | LC_ALL=C sort)
[ "$got" == "$expected" ] || fail "the ZIP holds
$got
expected
$expected"
grep -q "Kalvor $version" "$folder/README.txt" || fail "README.txt does not name version $version"

step "the demo starts from the unpacked folder: main window, Example 1"
cp "$driver" "$work/"
"$wine_run" "$work/$(basename "$driver")" "$(winepath -w "$folder" 2>/dev/null)" \
  ${artefacts:+"$(winepath -w "$artefacts" 2>/dev/null)"} || fail "the unpacked demo failed"
if [ -n "$artefacts" ]; then
  for bmp in "$artefacts"/unpacked-*.bmp; do
    [ -e "$bmp" ] && /usr/bin/convert "$bmp" "${bmp%.bmp}.png" && rm -f "$bmp"
  done
fi

# host_with LIBRARY...: builds the C host against the unpacked header and import library and runs
# it from the unpacked folder, where Kalvor.DLL lies.
host_with() {
  local exe=$folder/import_host_$1.exe
  shift
  "$cc" -std=c99 -Wall -Werror -DKALVOR_EXPECTED_VERSION="\"$version\"" -I"$folder" \
    "$here/import_host.c" -o "$exe" "$@" -lversion
  (cd "$folder" && "$wine_run" "$exe") || fail "the host linked with $* failed"
}
step "a C host linked against Kalvor.lib (MSVC's import library)"
host_with msvc "$folder/Kalvor.lib"
step "a C host linked against libkalvor.dll.a (mingw's import library)"
host_with mingw -L"$folder" -lkalvor
step "all passed: $name.zip"
