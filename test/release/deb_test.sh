#!/usr/bin/env bash
# Tests the Debian package as a user meets it: lintian finds no error or warning; installed with
# apt into a clean Debian 12 root (debian_root.sh), the tool evaluates, `man kalvor` shows its page,
# the examples/ hosts build against it through find_package(Kalvor) and through pkg-config and
# run; removed with apt, it leaves the root as it found it. Needs root (chroot).
#   deb_test.sh DEB EXAMPLES_DIR CACHE_DIR
set -euo pipefail
# Output is read into a string before it is matched: under pipefail a grep -q that stops reading
# early can fail the command before it (SIGPIPE), and with it the pipeline.
deb=$(realpath "$1") examples=$(realpath "$2") cache=$(realpath -m "$3")
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

step() { printf '== %s\n' "$*"; }
fail() { printf 'FAIL: %s\n' "$*" >&2; exit 1; }

name=$(basename "$deb")
[[ $name =~ ^kalvor_([0-9]+\.[0-9]+\.[0-9]+)_([a-z0-9]+)\.deb$ ]] || fail "unexpected package name $name"
version=${BASH_REMATCH[1]}

step "lintian $name"
findings=$(lintian --fail-on error,warning "$deb" 2>&1) ||
  fail "lintian complains about $name:
$findings"

base=$(bash "$here/debian_root.sh" "$cache")
root=$(mktemp -d -p "$cache" root.XXXXXX)
trap 'rm -rf "$root"' EXIT
step "a clean root: copy of $base"
cp -a "$base/." "$root/"
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LC_ALL=C.UTF-8 "$@"; }
# Everything a package could leave behind, without apt's and dpkg's own records and caches.
snapshot() {
  (cd "$root" && find . -xdev \( -path ./tmp -o -path ./var/lib/dpkg -o -path ./var/lib/apt \
    -o -path ./var/cache -o -path ./var/log -o -path ./root \) -prune -o -print | LC_ALL=C sort)
}
snapshot >"$root/tmp/before"

step "apt-get install ./$name"
cp "$deb" "$root/tmp/"
in_root apt-get install -y -q --no-install-recommends "/tmp/$name" >"$root/tmp/install.log" 2>&1 ||
  { cat "$root/tmp/install.log" >&2; fail "apt-get install failed"; }
[[ $'\n'$(in_root dpkg -s kalvor)$'\n' == *$'\n'"Version: $version"$'\n'* ]] || fail "dpkg does not list kalvor $version"
[[ $(in_root ldconfig -p) == *'libkalvor.so.1 '* ]] || fail "the loader's cache lacks libkalvor.so.1"

step "the tool"
[ "$(in_root kalvor -x 2 "x^2")" == 4 ] || fail "kalvor -x 2 \"x^2\" does not print 4"
[ "$(in_root kalvor --version)" == "kalvor $version" ] || fail "kalvor --version: $(in_root kalvor --version)"
[[ $'\n'$(in_root kalvor --help)$'\n' == *$'\n'"kalvor $version"$'\n'* ]] || fail "kalvor --help does not name version $version"
shown=$(in_root env MANWIDTH=100 man kalvor 2>&1) || fail "man kalvor failed: $shown"
for text in "kalvor - evaluate, tabulate, plot, check and lint formulas" "kalvor check" "Kalvor $version"; do
  grep -qF -- "$text" <<<"$shown" || fail "man kalvor does not show '$text'"
done
[ -s "$root/usr/share/doc/kalvor/html/index.html" ] || fail "the HTML reference is missing"

# The example hosts print, among other lines, the README's formula at X = 90 and an error.
check_hosts() {
  local how=$1 dir=$2 out
  for host in embed_c embed_cpp; do
    out=$(in_root "$dir/$host") || fail "$host ($how) exited with status $?"
    case $host in
      embed_c) want='X =  90: 15.27347739554572' ;;
      embed_cpp) want='1/X at X = 0: error 22, Division: (x / 0)' ;;
    esac
    grep -qxF -- "$want" <<<"$out" || fail "$host ($how) printed
$out
without the line: $want"
  done
}
step "the examples/ hosts through find_package(Kalvor)"
cp -r "$examples" "$root/tmp/examples"
in_root cmake -S /tmp/examples -B /tmp/cmake-host >/dev/null || fail "cmake cannot configure examples/"
in_root cmake --build /tmp/cmake-host >/dev/null || fail "examples/ do not build"
check_hosts CMake /tmp/cmake-host
step "the examples/ hosts through pkg-config"
mkdir "$root/tmp/pc-host"
in_root sh -c 'cc /tmp/examples/embed.c -o /tmp/pc-host/embed_c $(pkg-config --cflags --libs kalvor) &&
  c++ -std=c++20 /tmp/examples/embed.cpp -o /tmp/pc-host/embed_cpp $(pkg-config --cflags --libs kalvor)' ||
  fail "the hosts do not build with pkg-config"
check_hosts pkg-config /tmp/pc-host

step "apt-get purge kalvor leaves nothing behind"
in_root apt-get purge -y -q kalvor >"$root/tmp/remove.log" 2>&1 ||
  { cat "$root/tmp/remove.log" >&2; fail "apt-get purge failed"; }
! in_root dpkg -s kalvor >/dev/null 2>&1 || fail "kalvor is still installed"
! in_root ldconfig -p | grep -q libkalvor || fail "the loader's cache still lists libkalvor"
snapshot >"$root/tmp/after"
diff "$root/tmp/before" "$root/tmp/after" >&2 || fail "the root differs from before the install"
step "all passed: $name"
