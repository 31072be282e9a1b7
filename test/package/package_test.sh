#!/usr/bin/env bash
# Installs the build into a temporary prefix and builds the C and C++ example hosts against it,
# once through find_package(Kalvor) and once through pkg-config, then runs them and the
# installed tool.
#   package_test.sh BUILD_DIR EXAMPLES_DIR C_COMPILER CXX_COMPILER GENERATOR VERSION
# CFLAGS, CXXFLAGS and LDFLAGS from the environment go into every host build.
set -euo pipefail
build=$1 examples=$2 cc=$3 cxx=$4 generator=$5 version=$6
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

step() { printf '== %s\n' "$*"; }
fail() { printf 'FAIL: %s\n' "$*" >&2; exit 1; }

expected_c='X =   0: 14.566370614359172
X =  90: 15.27347739554572
X = 180: 15.566370614359172
"1+2+@3": error 12, text now ""
1/X at X = 0: 0, error 22'
expected_cpp='X^2 - Y at X = 3: 7
1/X at X = -2: -0.5
1/X at X = 0: error 22, Division: (x / 0)
1/X at X = 0.5: 2
1/X at X = 4: 0.25
SIN((X)°) at X = 90: 1
-X^2: sign-power at byte 0
(1+2)): error 4, Anzahl linker/rechter Klammern ungleich'

# same_output NAME PROGRAM EXPECTED: runs a host and compares everything it prints.
same_output() {
  local got
  got=$("$2") || fail "$1 exited with status $?"
  [ "$got" == "$3" ] || fail "$1 printed:
$got
expected:
$3"
}

step "install into $prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
library=$(find "$prefix" -name "libkalvor.so.$version" -print -quit)
[ -n "$library" ] || fail "libkalvor.so.$version is not installed"
libdir=$(dirname "$library")
for file in include/kalvor.h include/kalvor.hpp bin/kalvor; do
  [ -e "$prefix/$file" ] || fail "$file is not installed"
done
for file in cmake/Kalvor/KalvorConfig.cmake cmake/Kalvor/KalvorConfigVersion.cmake \
  cmake/Kalvor/KalvorTargets.cmake pkgconfig/kalvor.pc; do
  [ -e "$libdir/$file" ] || fail "$file is not installed next to the library"
done
soname=$(objdump -p "$library" | awk '$1 == "SONAME" { print $2 }')
[ "$soname" == "libkalvor.so.${version%%.*}" ] || fail "SONAME is '$soname'"
[ "$(readlink "$libdir/libkalvor.so")" == "$soname" ] || fail "libkalvor.so does not link to $soname"

step "the help: HTML pages and the man page kalvor(1)"
for file in share/doc/kalvor/html/index.html share/doc/kalvor/html/werkzeug.html share/doc/kalvor/html/fallen.html; do
  [ -s "$prefix/$file" ] || fail "$file is not installed"
done
man_page=$(find "$prefix" -path '*/man1/kalvor.1' -print -quit)
[ -n "$man_page" ] || fail "share/man/man1/kalvor.1 is not installed"
command -v man >/dev/null || fail "man is missing (scripts/setup.sh installs man-db)"
shown=$(MANWIDTH=100 man -l "$man_page" 2>/dev/null) || fail "man -l $man_page failed"
for text in "kalvor - evaluate, tabulate, plot, check and lint formulas" "kalvor check" "--decimal-comma" "EXIT STATUS" \
    "sign-power" "--quiet" "66"; do
  grep -qF -- "$text" <<<"$shown" || fail "man -l kalvor.1 does not show '$text'"
done
# One language, and --help lists every option the man page lists (and no other).
grep -qE 'BESCHREIBUNG|Bedienfehler|Formeln' <<<"$shown" && fail "the man page is not in English throughout"
options_of() { grep -oE -- '--[a-z][a-z-]+' | sort -u; }
man_options=$(options_of <<<"$shown")
help_options=$("$prefix/bin/kalvor" --help | options_of)
[ "$man_options" == "$help_options" ] ||
  fail "options of the man page and of --help differ: $(diff <(echo "$man_options") <(echo "$help_options") | tr '\n' ' ')"
for code in 0 1 2 3 64 66 70; do
  "$prefix/bin/kalvor" --help | grep -qE "^  $code +[a-z]" || fail "--help does not list exit status $code"
done

step "the installed tool finds its library"
[ "$("$prefix/bin/kalvor" -x 3 "x^2+(90°)*0")" == "9" ] || fail "installed kalvor does not evaluate"

step "find_package(Kalvor) host"
cmake -S "$examples" -B "$work/cmake-host" -G "$generator" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$work/cmake-host" >/dev/null
same_output "embed_c (CMake)" "$work/cmake-host/embed_c" "$expected_c"
same_output "embed_cpp (CMake)" "$work/cmake-host/embed_cpp" "$expected_cpp"

step "the version file refuses another major version"
mkdir "$work/version"
cat >"$work/version/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(KalvorVersion NONE)
find_package(Kalvor 2 QUIET)
find_package(Kalvor 1.0 QUIET)
if(NOT Kalvor_FOUND OR NOT TARGET Kalvor::kalvor)
  message(FATAL_ERROR "Kalvor 1.0 not found")
endif()
CMAKE
cmake -S "$work/version" -B "$work/version/build" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null ||
  fail "find_package(Kalvor 1.0) failed"
cat >"$work/version/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(KalvorVersion NONE)
find_package(Kalvor 2 QUIET)
if(Kalvor_FOUND)
  message(FATAL_ERROR "Kalvor 2 found")
endif()
CMAKE
cmake -S "$work/version" -B "$work/version/build2" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null ||
  fail "find_package(Kalvor 2) accepted version $version"

step "pkg-config host"
export PKG_CONFIG_PATH="$libdir/pkgconfig"
[ "$(pkg-config --modversion kalvor)" == "$version" ] || fail "pkg-config reports another version"
read -r -a cflags <<<"${CFLAGS:-} $(pkg-config --cflags kalvor)"
read -r -a cxxflags <<<"${CXXFLAGS:-} $(pkg-config --cflags kalvor)"
read -r -a libs <<<"${LDFLAGS:-} $(pkg-config --libs kalvor)"
"$cc" "${cflags[@]}" "$examples/embed.c" -o "$work/embed_c" "${libs[@]}"
"$cxx" -std=c++20 "${cxxflags[@]}" "$examples/embed.cpp" -o "$work/embed_cpp" "${libs[@]}"
# An older C++ is told plainly what the interface needs.
printf '#include <kalvor.hpp>\nint main() { return 0; }\n' >"$work/old.cpp"
if "$cxx" -std=c++17 "${cxxflags[@]}" -c "$work/old.cpp" -o "$work/old.o" 2>"$work/old.err"; then
  fail "kalvor.hpp compiles under -std=c++17"
else
  grep -qF 'kalvor.hpp needs C++20' "$work/old.err" || fail "-std=c++17 does not say that C++20 is needed: $(head -5 "$work/old.err")"
  [ "$(grep -c 'error:' "$work/old.err")" -eq 1 ] || fail "-std=c++17 gives more errors than the one that says so: $(head -20 "$work/old.err")"
fi
# A prefix the loader does not search: a run path in the program, or LD_LIBRARY_PATH.
"$cc" "${cflags[@]}" "$examples/embed.c" -o "$work/embed_c_rpath" "${libs[@]}" -Wl,-rpath,"$libdir"
same_output "embed_c (pkg-config, run path)" "$work/embed_c_rpath" "$expected_c"
export LD_LIBRARY_PATH="$libdir"
same_output "embed_c (pkg-config)" "$work/embed_c" "$expected_c"
same_output "embed_cpp (pkg-config)" "$work/embed_cpp" "$expected_cpp"
unset LD_LIBRARY_PATH

step "the tests are off inside another project, and where GoogleTest is missing"
source=$(cd "$examples/.." && pwd)
mkdir "$work/outer"
cat >"$work/outer/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.25)
project(Outer CXX C)
add_subdirectory("$source" kalvor)
CMAKE
cmake -S "$work/outer" -B "$work/outer/build" -G "$generator" >/dev/null
grep -qx 'KALVOR_TESTS:BOOL=OFF' "$work/outer/build/CMakeCache.txt" || fail "tests are on inside another project"
cmake -S "$source" -B "$work/no-gtest" -G "$generator" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON >/dev/null
grep -qx 'KALVOR_TESTS:BOOL=OFF' "$work/no-gtest/CMakeCache.txt" || fail "tests are on without GoogleTest"
step "all passed"
