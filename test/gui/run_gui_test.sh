#!/usr/bin/env bash
# Runs one GUI test case under Wine and turns its screenshots into PNG files.
#   run_gui_test.sh EMULATOR GUI_TEST.EXE CASE ARTEFACT_DIR
set -u
emulator=$1 driver=$2 case=$3 artefacts=$4
mkdir -p "$artefacts"
"$emulator" "$driver" "$case" "$artefacts"
status=$?
# The real ImageMagick, not a stand-in that may come first in PATH.
convert=/usr/bin/convert
[ -x "$convert" ] || convert=convert
for bmp in "$artefacts"/*.bmp; do
  [ -e "$bmp" ] || continue
  "$convert" "$bmp" "${bmp%.bmp}.png" && rm -f "$bmp"
done
exit $status
