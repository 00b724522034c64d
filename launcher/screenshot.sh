#!/usr/bin/env bash
# Takes the picture of the splash window that docs/installer.md shows: launcher.exe
# under Wine in a Korean locale (so that its ANSI code page is 949), in a
# virtual X display, drawing with Debian's Nanum Hangul fonts.
#
#   launcher/screenshot.sh [BUILD-DIR] [OUTPUT.png]
#
# Defaults: build/win32 and docs/launcher-splash.png. Needs xvfb, xdotool,
# imagemagick, wine and fonts-nanum (scripts/install-deps.sh has them all).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/win32}
out=${2:-docs/launcher-splash.png}
launcher=$build/bin/launcher.exe

[ -f "$launcher" ] || { echo "screenshot: no $launcher; build the win32 configuration first" >&2; exit 1; }
fc-list :lang=ko family | grep -q . ||
  { echo "screenshot: no Hangul font; install fonts-nanum" >&2; exit 1; }

work=$(mktemp -d)
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

# Wine reads its locale from these variables itself; the C library needs no
# Korean locale of its own. With them, Wine's default font is NanumGothic.
korean() { LANG=ko_KR.UTF-8 LC_ALL=ko_KR.UTF-8 "$@"; }
korean wineboot -i </dev/null >/dev/null 2>&1
wineserver -w

# A disk 1 without lz32.dll: the launcher then keeps its splash up behind the
# "Install system file not found" box until the box is answered.
disk=$WINEPREFIX/drive_c/disk1
mkdir -p "$disk"
cp "$launcher" "$disk/launcher.exe"
for f in _install.ovr setup.ini setup.inf lzexpand.dll; do echo stand-in >"$disk/$f"; done

capture() {
  local pid box splash i
  korean wine 'C:\disk1\launcher.exe' </dev/null &
  pid=$!
  for i in $(seq 300); do
    box=$(xdotool search --name '^Install system file not found$' 2>/dev/null | head -1 || true)
    [ -n "$box" ] && break
    sleep 0.1
  done
  [ -n "$box" ] || { echo "screenshot: the launcher showed no box" >&2; kill "$pid"; return 1; }
  splash=$(xdotool search --name '^Setup$' | head -1)
  # Out of the splash's way; the splash repaints while the box waits.
  xdotool windowmove "$box" 0 0
  sleep 1
  import -window "$splash" "$out"
  xdotool key --window "$box" Return 2>/dev/null
  wait "$pid"
  # Ends Wine's own helper processes of this prefix while the display lives.
  wineserver -k
}
# xvfb-run is a sh script, which drops exported bash functions: pass them in.
export out
xvfb-run -a -s "-screen 0 1024x768x24" bash -c "$(declare -f korean capture); capture"
echo "screenshot: wrote $out ($(identify -format '%wx%h' "$out"))"
