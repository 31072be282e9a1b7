#!/usr/bin/env bash
# Builds the playground into BUILD_DIR/playground and drives it in headless Chromium; the
# screenshots land in BUILD_DIR/artifacts/playground.
set -euo pipefail
build=$(cd "$1" && pwd)
root=$(cd "$(dirname "$0")/../.." && pwd)
KALVOR_PLAYGROUND_DIR=$build/playground bash "$root/scripts/playground.sh" --build
exec /usr/bin/python3 "$root/test/playground/browser_test.py" "$build/playground" "$build/artifacts/playground"
