#!/usr/bin/env bash
# Builds the playground (build/playground/index.html: the library in WebAssembly, KaTeX beside it)
# and opens it, or serves it on localhost when there is no display.
#   bash scripts/playground.sh            build, then open or serve
#   bash scripts/playground.sh --build    build only
#   bash scripts/playground.sh --serve [PORT]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${KALVOR_PLAYGROUND_DIR:-$root/build/playground}
mode=${1:-open}

command -v emcc >/dev/null && [ -d /usr/share/javascript/katex ] || bash "$root/scripts/setup.sh"

# The library's sources as its CMake file lists them, but the C exports; the tool's plot code.
mapfile -t sources < <(sed -n 's|^ *\(src/[a-z_/]*\.cpp\).*|library/\1|p' "$root/library/CMakeLists.txt" | grep -v exports.cpp)
sources+=(cli/plot.cpp cli/numbers.cpp playground/kalvor_wasm.cpp)

mkdir -p "$out"
# Debian's emscripten finds its node modules there, whichever node comes first on PATH.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
(cd "$root" && emcc -std=c++20 -O2 -DNDEBUG -fwasm-exceptions -include cmake/wasm/libcxx_compat.hpp -Ilibrary/include -Ilibrary/src -Icli "${sources[@]}" \
  -sSINGLE_FILE=1 -sMODULARIZE=1 -sEXPORT_NAME=KalvorModule -sALLOW_MEMORY_GROWTH=1 -fwasm-exceptions \
  -sEXPORTED_FUNCTIONS=_kw_run -sEXPORTED_RUNTIME_METHODS=cwrap \
  -o "$out/kalvor.js")
cp "$root/playground/index.html" "$out/index.html"
rm -rf "$out/katex"
mkdir -p "$out/katex"
cp -rL /usr/share/javascript/katex/katex.min.js /usr/share/javascript/katex/katex.min.css /usr/share/javascript/katex/fonts "$out/katex/"
echo "playground: $out/index.html"

case $mode in
  --build) ;;
  --serve) cd "$out" && exec /usr/bin/python3 -m http.server --bind 127.0.0.1 "${2:-8000}" ;;
  *)
    if [ -n "${DISPLAY:-}" ] && command -v xdg-open >/dev/null; then
      xdg-open "$out/index.html"
    else
      echo "playground: no display; serving on http://127.0.0.1:8000/"
      cd "$out" && exec /usr/bin/python3 -m http.server --bind 127.0.0.1 8000
    fi
    ;;
esac
