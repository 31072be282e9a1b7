#!/usr/bin/env bash
# Sets everything up, builds Kalvor.DLL and KalvorDemo.exe and starts the demonstration under Wine
# from build/win32/bin (or build/win64/bin with the argument win64), where Kalvor.DLL and
# Kalvor.HLP lie. With a display the demo runs until the user chooses "Ende". Without one it runs
# in a virtual X display: the script waits for the main window, saves a screenshot, says where,
# and ends the demo with its own Ende command.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

preset=${1:-win32}
case "$preset" in
  win32|win64) ;;
  *) echo "usage: scripts/demo.sh [win32|win64]" >&2; exit 64 ;;
esac
build=${KALVOR_DEMO_BUILD:-build/$preset}  # another build folder of the preset, if set

bash scripts/setup.sh
cmake --preset "$preset" -B "$build" >/dev/null
# Only what the demonstration needs: the library, the program and its help file, not the tests.
cmake --build "$build" -j "$(nproc)" --target kalvor KalvorDemo kalvor_help

. scripts/display.sh
bin=$(cd "$build/bin" && pwd)
if ! kalvor_wine_runs; then
  kalvor_no_wine_message
  echo "demo: built in $bin; run KalvorDemo.exe there on Windows" >&2
  exit 1
fi
[ "$preset" = win32 ] && kalvor_emulated && echo "demo: $(kalvor_wine_kind)"

if [ -n "${DISPLAY:-}" ]; then
  kalvor_wine_prefix
  cd "$bin"
  exec wine KalvorDemo.exe
fi

kalvor_start_xvfb
kalvor_wine_prefix
shot=$(dirname "$bin")/demo-screenshot.png
desktop=KalvorDemo
cd "$bin"
# A Wine desktop of its own draws the window frames that a window manager would draw.
wine explorer "/desktop=$desktop,1280x1024" KalvorDemo.exe &
demo=$!
cleanup() {
  kill "$demo" 2>/dev/null || true
  wineserver -k >/dev/null 2>&1 || true
  kalvor_stop_xvfb
}
trap cleanup EXIT

# pixel X Y: the colour at a point of the screen, as ImageMagick writes it (upper case). Read into
# a string, not piped into grep: under pipefail an import that fails would decide the pipeline.
pixel() { local p; p=$(import -window root -crop "1x1+$1+$2" txt:- 2>/dev/null || true); echo "${p^^}"; }

# The main window covers the screen with its white client area once it is up.
for _ in $(seq 1 300); do
  [[ $(pixel 640 600) == *'#FFFFFF'* && $(pixel 640 8) != *'#000000'* ]] && break
  sleep 0.1
done
sleep 0.5  # the menu bar paints right after the client area
import -window root "$shot"
echo "demo: screenshot of the main window saved to $shot"

# "Ende" from the keyboard (Alt+E), as a user would end the demo.
desktop_window=$(xdotool search --name "$desktop" | head -n 1 || true)
[ -n "$desktop_window" ] && xdotool windowfocus "$desktop_window" 2>/dev/null || true
kill -0 "$demo" 2>/dev/null && echo "demo: ending it with Alt+E (Ende)"
xdotool key alt+e
for _ in $(seq 1 100); do
  kill -0 "$demo" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$demo" 2>/dev/null; then
  echo "demo: did not end by itself; stopped" >&2
else
  echo "demo: ended"
fi
