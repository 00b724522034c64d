#!/usr/bin/env bash
# Program Manager's DDE commands under Wine with the real engine, told by
# DISKLOOM_TEST_PROGMAN=1 to leave out the shell's shortcut files: the
# commands progman_server.exe receives for a group and a title that need
# quoting, and what the uninstaller sends; every icon of the sample's
# [Icons], one with an icon file; a name that cannot be quoted;
# Wine's own server; and an install with no server answering (a service
# name no one offers: status 0, no item, a log line).
#
#   progman_test.sh BIN-DIR SAMPLE SAMPLE-ASSETS PROGMAN-SERVER WORK-DIR
set -uo pipefail

bin=$1 sample=$2 assets=$3 server=$4 prefix=$5
rm -rf "$prefix"
mkdir -p "$prefix"
work=$(mktemp -d /tmp/dlpm.XXXXXX)

export WINEPREFIX="$(cd "$prefix" && pwd)/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wineboot -i </dev/null >/dev/null 2>&1
wineserver -w
wineserver -p </dev/null >/dev/null 2>&1
wineboot </dev/null >/dev/null 2>&1
server_pid=
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null
  wineserver -k >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT
# Our server under a name of its own, so that Wine's cannot answer instead.
export DISKLOOM_TEST_PROGMAN=DLPROGMAN

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
winpath() { printf 'Z:%s' "${1//\//\\}"; }
show_log() { [ -f "$log" ] && sed 's/^/    /' "$log"; }

# pack GROUP TITLE [ICONS]: the sample with these names, packed; without
# [Icons] (the one shortcut of Group= and Title=) unless ICONS is "icons".
pack() {
  rm -rf "$work/sample"
  cp -R "$sample" "$work/sample"
  rm -f "$work/sample/setup/_install.ovr"
  sed -i "s/^Group=.*/Group=$1/; s/^Title=.*/Title=$2/" "$work/sample/setup/setup.ini"
  if [ "${3:-}" = icons ]; then
    printf '[Icons]\r\nVelkor Demo, {app}\\VELKOR.EXE, /demo, , {app}\\VELKOR.EXE, 1\r\n' >>"$work/sample/setup/setup.ini"
  else
    sed -i '/^\[Icons\]/,/^\r\{0,1\}$/d' "$work/sample/setup/setup.ini"
  fi
  wine "$assets" "$(winpath "$work/sample")" </dev/null
  cp "$bin/VLKCTL.OCX" "$work/sample/root/"
  cp "$bin/diskloom.exe" "$bin/compress.exe" "$work/sample/"
  cp "$bin/_install.ovr" "$work/sample/setup/"
  wine "$work/sample/diskloom.exe" SIZE=1200 </dev/null >"$work/pack.console" 2>&1
  [ -f "$work/sample/DISK1/setup.inf" ] || { cat "$work/pack.console"; echo "diskloom did not pack the sample"; exit 1; }
}
install() {  # install TARGET NAME; sets status
  log="$work/$2.log"
  wine "$work/sample/DISK1/_install.ovr" "$(winpath "$work/sample/DISK1")" /S /ACCEPT "/D=$(winpath "$1")" "/LOG=$(winpath "$log")" </dev/null
  status=$?
}
start_server() {
  rm -f "$work/commands" "$work/ready"
  wine "$server" DLPROGMAN "$(winpath "$work/commands")" "$(winpath "$work/ready")" </dev/null >/dev/null 2>&1 &
  server_pid=$!
  for _ in $(seq 1 100); do [ -f "$work/ready" ] && return; sleep 0.1; done
  fail "progman_server did not start"
}
stop_server() { kill "$server_pid" 2>/dev/null; wait "$server_pid" 2>/dev/null; server_pid=; }

group='Velkor, Tools (1)' title='Velkor (Sample), Product'
echo "== a group and a title that need quoting"
pack "$group" "$title"
start_server
t="$work/targets/velkor"
install "$t" quoted
[ "$status" -eq 0 ] || { fail "install: status $status"; show_log; }
program="$(winpath "$t")\\VELKOR.EXE"
expected=$(printf '[CreateGroup("%s")]\n[AddItem("%s","%s")]' "$group" "$program" "$title")
got=$(tr -d '\r' <"$work/commands" 2>/dev/null)
[ "$got" = "$expected" ] || { fail "install commands:"; echo "got:"; echo "$got"; echo "wanted:"; echo "$expected"; show_log; }
grep -qF "progman-item=\"$group\",\"$title\"" "$t/UNINSTAL.LOG" || fail "no progman-item line in UNINSTAL.LOG"
grep -qF "progman-group=\"$group\"" "$t/UNINSTAL.LOG" || fail "no progman-group line in UNINSTAL.LOG"
find "$WINEPREFIX/drive_c/users" -iname '*.lnk' -ipath '*Velkor*' | grep -q . && fail "a shortcut file was made though the engine was told to use Program Manager"

: >"$work/commands"
log="$work/uninstall.log"
wine "$t/UNINSTAL.EXE" /S "/LOG=$(winpath "$log")" </dev/null
status=$?
[ "$status" -eq 0 ] || { fail "uninstall: status $status"; show_log; }
expected=$(printf '[ShowGroup("%s",1)][DeleteItem("%s")]\n[DeleteGroup("%s")]' "$group" "$title" "$group")
got=$(tr -d '\r' <"$work/commands")
[ "$got" = "$expected" ] || { fail "uninstall commands:"; echo "got:"; echo "$got"; echo "wanted:"; echo "$expected"; show_log; }

echo "== a failed install takes its item back"
t2="$work/targets/failing"
mkdir -p "$t2/UNINSTAL.EXE"  # a folder where the uninstaller must go
: >"$work/commands"
install "$t2" failing
[ "$status" -ne 0 ] || fail "an install that cannot write UNINSTAL.EXE: status 0"
expected=$(printf '[CreateGroup("%s")]\n[AddItem("%s","%s")]\n[ShowGroup("%s",1)][DeleteItem("%s")]\n[DeleteGroup("%s")]' \
  "$group" "$(winpath "$t2")\\VELKOR.EXE" "$title" "$group" "$title" "$group")
got=$(tr -d '\r' <"$work/commands")
[ "$got" = "$expected" ] || { fail "rollback commands:"; echo "got:"; echo "$got"; echo "wanted:"; echo "$expected"; show_log; }

echo "== every icon of [Icons]"
pack "Velkor" "Velkor Sample Product" icons
: >"$work/commands"
t3="$work/targets/icons"
install "$t3" icons
[ "$status" -eq 0 ] || { fail "icons: status $status"; show_log; }
T=$(winpath "$t3")
expected=$(printf '[CreateGroup("Velkor")]\n[AddItem("%s","%s")]\n' "$T\\VELKOR.EXE" "Velkor Sample Product" "$T\\Read Me.txt" "Read Me"
  printf '[CreateGroup("Velkor")]\n[AddItem("%s /demo","Velkor Demo","%s",1)]' "$T\\VELKOR.EXE" "$T\\VELKOR.EXE")
got=$(tr -d '\r' <"$work/commands")
[ "$got" = "$expected" ] || { fail "icons: install commands:"; echo "got:"; echo "$got"; echo "wanted:"; echo "$expected"; show_log; }
[ "$(grep -c '^progman-item="Velkor",' "$t3/UNINSTAL.LOG")" -eq 3 ] || fail "icons: UNINSTAL.LOG has not three progman-item lines"
[ "$(grep -c '^progman-group=' "$t3/UNINSTAL.LOG")" -eq 1 ] || fail "icons: UNINSTAL.LOG has not one progman-group line"
: >"$work/commands"
log="$work/icons-uninstall.log"
wine "$t3/UNINSTAL.EXE" /S "/LOG=$(winpath "$log")" </dev/null
status=$?
[ "$status" -eq 0 ] || { fail "icons: uninstall: status $status"; show_log; }
expected=$(printf '[ShowGroup("Velkor",1)][DeleteItem("%s")]\n' "Velkor Demo" "Read Me" "Velkor Sample Product"; printf '[DeleteGroup("Velkor")]')
got=$(tr -d '\r' <"$work/commands")
[ "$got" = "$expected" ] || { fail "icons: uninstall commands:"; echo "got:"; echo "$got"; echo "wanted:"; echo "$expected"; show_log; }

echo "== a title Program Manager cannot take"
pack "Velkor" 'Velkor "Quoted" Product'
: >"$work/commands"
install "$work/targets/refused" refused
[ "$status" -eq 0 ] || { fail "refused name: status $status"; show_log; }
[ -s "$work/commands" ] && { fail "commands were sent for a refused name:"; cat "$work/commands"; }
grep -q "has a name Program Manager cannot take" "$log" || { fail "no log line for the refused name"; show_log; }
stop_server

echo "== Wine's own Program Manager"
export DISKLOOM_TEST_PROGMAN=1
pack "Velkor" "Velkor Sample Product"
install "$work/targets/wine" wine
[ "$status" -eq 0 ] || { fail "Wine's server: status $status"; show_log; }
# Wine answers "PROGMAN" itself and makes the group and item as Start-menu
# folder and shortcut file.
find "$WINEPREFIX/drive_c/users" -ipath "*/Start Menu/Programs/Velkor/Velkor Sample Product.lnk" | grep -q . ||
  { fail "Wine's Program Manager made no shortcut: $(find "$WINEPREFIX/drive_c/users" -ipath '*Programs*' | head)"; show_log; }

echo "== no Program Manager answering"
export DISKLOOM_TEST_PROGMAN=NOSERVER
install "$work/targets/alone" alone
[ "$status" -eq 0 ] || { fail "no server: status $status"; show_log; }
grep -q "Program Manager did not answer: no shortcut made" "$log" || { fail "no log line for the missing server"; show_log; }
grep -q "^progman" "$work/targets/alone/UNINSTAL.LOG" && fail "UNINSTAL.LOG names an item no one made"

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "all Program Manager checks passed"
