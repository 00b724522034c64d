#!/usr/bin/env bash
# Takes the pictures of the uninstaller that docs/installer.md shows: the uninstall
# test run in a virtual X display with the driver taking a picture of the
# question and of the finish message, converted to PNG into docs/.
#
#   tools/uninstall_screenshots.sh [BUILD-DIR]
#
# Default build/win32 (built first). Needs xvfb, imagemagick and wine.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/win32}
[ -f "$build/bin/_install.ovr" ] && [ -f "$build/tests/ui_driver.exe" ] ||
  { echo "uninstall_screenshots: build the win32 configuration into $build first" >&2; exit 1; }
shots=$(mktemp -d)
trap 'rm -rf "$shots"' EXIT
DISKLOOM_SHOTS=$shots xvfb-run -a -s "-screen 0 1024x768x24" bash engine/tests/uninstall_test.sh \
  "$build/bin" examples/sample "$build/bin/sample_assets.exe" "$build/tests/ui_driver.exe" \
  "$build/tests/hold_file.exe" "$build/tests/run_mark.exe" \
  "$build/tests/engine-uninstall-screenshots"
for kind in question finish; do
  file=$(ls "$shots"/*-uninstall-$kind.bmp 2>/dev/null | head -1)
  [ -n "$file" ] || { echo "uninstall_screenshots: no $kind picture" >&2; exit 1; }
  # The box alone: the uninstaller has no background window.
  convert "$file" -trim +repage -bordercolor black -border 12 "docs/uninstaller-$kind.png"
  echo "uninstall_screenshots: docs/uninstaller-$kind.png"
done
