#!/usr/bin/env bash
# Opens Kalvor.HLP in Wine's help viewer through WinHelpA, as the demo's help command does,
# checks that the viewer shows the contents page, keeps a screenshot and closes the viewer.
#
#   help_viewer.sh help_probe.exe Kalvor.HLP screenshot.png
set -euo pipefail
probe=$1
help_file=$2
screenshot=$3
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
. "$root/scripts/display.sh"
started_xvfb=0
if [ -z "${DISPLAY:-}" ]; then
  kalvor_start_xvfb
  started_xvfb=1
fi
kalvor_wine_prefix

help_path=$(winepath -w "$help_file")

# Closes the viewer however the test ended; if it does not go by itself, ends its process only.
cleanup() {
  if ! wine "$probe" close "$help_path"; then
    local window
    for window in $(xdotool search --class winhlp32.exe 2>/dev/null); do
      kill "$(xdotool getwindowpid "$window")" 2>/dev/null || true
    done
  fi
  [ "$started_xvfb" = 1 ] && kalvor_stop_xvfb
  return 0
}
trap cleanup EXIT

test -f "$help_file" || { echo "missing $help_file" >&2; exit 1; }
wine "$probe" open "$help_path"

# The probe has read the page; wait until the X window is mapped before taking the picture.
timeout 20 xdotool search --sync --onlyvisible --class winhlp32.exe >/dev/null
mkdir -p "$(dirname "$screenshot")"
import -window root "$screenshot"
echo "screenshot: $screenshot"
