#!/usr/bin/env bash
# Where the wizard stands on screens of 640 x 480, 800 x 600 and 1024 x 768:
# for each, a virtual X display and a Wine desktop of that size, the engine
# started on the packed sample, and ui_driver.exe reading the place of the
# welcome page and of the question whether to quit (GetWindowRect of the
# found dialog against the work area). Both must stand in the middle of the
# work area within 3 pixels.
#
#   wizard_placement_test.sh BIN-DIR SAMPLE SAMPLE-ASSETS DRIVER WORK-DIR
set -uo pipefail

bin=$1 sample=$2 assets=$3 driver=$4 prefix=$5
title="Velkor Sample Product"
winpath() { printf 'Z:%s' "${1//\//\\}"; }

if [ -n "${DISKLOOM_PLACEMENT_SCREEN:-}" ]; then
  # One screen, inside its own display.
  size=$DISKLOOM_PLACEMENT_SCREEN kit=$prefix/kit
  export WINEPREFIX="$prefix/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1
  wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d "$size" /f >/dev/null 2>&1
  wineserver -w
  wineserver -p </dev/null >/dev/null 2>&1
  wineboot </dev/null >/dev/null 2>&1
  rm -rf "$WINEPREFIX/drive_c/_install"
  wine "$kit/DISK1/_install.ovr" "$(winpath "$kit/DISK1")" </dev/null >/dev/null 2>&1 &
  timeout 300 wine "$driver" "$title" 'C:\Placed' --quit </dev/null >"$prefix/$size.out" 2>&1
  status=$?
  # An engine the driver could not end must not keep the display up.
  wineserver -k >/dev/null 2>&1
  wait
  exit $status
fi

rm -rf "$prefix"
mkdir -p "$prefix"
prefix=$(cd "$prefix" && pwd)
export WINEPREFIX="$prefix/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wineboot -i </dev/null >/dev/null 2>&1
wineserver -w

kit=$prefix/kit
cp -R "$sample" "$kit"
cp "$bin/launcher.exe" "$bin/_install.ovr" "$kit/setup/"
wine "$assets" "$(winpath "$kit")" </dev/null
cp "$bin/VLKCTL.OCX" "$kit/root/"
cp "$bin/diskloom.exe" "$bin/compress.exe" "$kit/"
wine "$kit/diskloom.exe" SIZE=1200 </dev/null >"$prefix/pack.console" 2>&1
wineserver -w
[ -f "$kit/DISK1/setup.inf" ] || { cat "$prefix/pack.console"; echo "diskloom did not pack the sample"; exit 1; }

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
for size in 640x480 800x600 1024x768; do
  DISKLOOM_PLACEMENT_SCREEN=$size xvfb-run -a -n $((300 + ($$ + ${size%%x*}) % 600)) \
    -s "-screen 0 ${size}x24" bash "$0" "$@"
  driven=$?
  out=$(tr -d '\r' <"$prefix/$size.out")
  echo "== $size"
  sed 's/^/   /' <<<"$out"
  [ "$driven" -eq 0 ] || { fail "$size: the driver failed (status $driven)"; continue; }
  for what in "welcome page" "quit question"; do
    line=$(grep "^placed $what: " <<<"$out")
    [ -n "$line" ] || { fail "$size: the $what's place was not read"; continue; }
    read -r dx dy < <(sed 's/.* by \(-\{0,1\}[0-9]*\),\(-\{0,1\}[0-9]*\)$/\1 \2/' <<<"$line")
    [ "${dx#-}" -le 3 ] && [ "${dy#-}" -le 3 ] || fail "$size: the $what is off the middle: $line"
  done
done

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "the wizard stands in the middle of every screen"
