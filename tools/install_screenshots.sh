#!/usr/bin/env bash
# Takes the pictures of the installer's pages that docs/installer.md shows: the
# interactive test (in a virtual X display of its own) with the driver taking
# a picture at each page, the chosen ones converted to PNG into docs/.
#
#   tools/install_screenshots.sh [BUILD-DIR]
#
# Default build/win32 (built first). Needs xvfb, imagemagick and wine
# (scripts/install-deps.sh has them all).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/win32}
[ -f "$build/bin/_install.ovr" ] && [ -f "$build/tests/ui_driver.exe" ] ||
  { echo "install_screenshots: build the win32 configuration into $build first" >&2; exit 1; }
shots=$(mktemp -d)
trap 'rm -rf "$shots"' EXIT
bash engine/tests/interactive_install_test.sh \
  "$build/bin" examples/sample "$build/bin/sample_assets.exe" "$build/tests/ui_driver.exe" \
  "$build/tests/stand_in/_install.ovr" "$build/tests/engine-screenshots" "$shots"

# The first picture of each kind from the run that shows it best.
pick() {  # pick RUN KIND NAME
  local file
  file=$(ls "$shots/$1"/*-"$2".bmp 2>/dev/null | sort -V | head -1)
  [ -n "$file" ] || { echo "install_screenshots: no $2 picture in the $1 run" >&2; return 1; }
  convert "$file" "docs/installer-$3.png"
  echo "install_screenshots: docs/installer-$3.png from $1/$(basename "$file")"
}
pick floppy welcome welcome
pick floppy license license
pick floppy information information
pick custom choice choice
pick floppy destination destination
pick floppy progress progress
pick floppy disk-prompt disk-prompt
pick damaged damaged-file damaged-file
pick cancel cancel-question cancel-question
pick floppy finish finish
