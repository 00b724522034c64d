#!/usr/bin/env bash
# The engine and its uninstaller under Wine against hostile or unlucky
# settings, each case from a table: an unsafe Group=, [Icons] names and
# paths that could leave the group or the folders, Title= and Group= at
# the length limit, a target that overlaps a disk folder of the set, and an
# uninstall log changed after the install. Every refusal must end with
# status 1 and leave the machine and the set as they were.
#
#   hostile_setup_test.sh BIN-DIR UI-DRIVER WORK-DIR
set -uo pipefail

bin=$1 driver=$2 prefix=$3
rm -rf "$prefix"
mkdir -p "$prefix"
work=$(mktemp -d /tmp/dlhs.XXXXXX)

export WINEPREFIX="$(cd "$prefix" && pwd)/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wineboot -i </dev/null >/dev/null 2>&1
wineserver -w
wineserver -p </dev/null >/dev/null 2>&1
wineboot </dev/null >/dev/null 2>&1
cleanup() {
  wineserver -k >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT

uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
system32="$WINEPREFIX/drive_c/windows/system32"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
winpath() { printf 'Z:%s' "${1//\//\\}"; }
files() { [ -d "$1" ] && (cd "$1" && find . -type f -exec md5sum {} + | sort -k 2); }
# machine: what an install may touch, to compare before and after.
machine() { files "$system32"; files "$work/targets"; find "$WINEPREFIX/drive_c/users" -ipath '*Start Menu*' | sort; }

# A product of two disks: two files that do not fit on one.
p="$work/product"
mkdir -p "$p/root" "$p/setup"
head -c 700000 /dev/urandom >"$p/root/DATA1.BIN"
head -c 700000 /dev/urandom >"$p/root/DATA2.BIN"
printf 'MZ the program\r\n' >"$p/root/APP.EXE"
printf '[Setup]\r\nTitle=Hostile Product\r\nTarget=C:\\HOSTILE\r\nGroup=Hostile\r\nProgram=APP.EXE\r\n' >"$p/setup/setup.ini"
cp "$bin/diskloom.exe" "$bin/compress.exe" "$p/"
cp "$bin/_install.ovr" "$p/setup/"
wine "$p/diskloom.exe" SIZE=1200 </dev/null >"$work/pack.console" 2>&1
[ -f "$p/DISK1/setup.inf" ] && [ -d "$p/DISK2" ] ||
  { cat "$work/pack.console"; echo "diskloom did not pack two disks"; exit 1; }
disk1="$p/DISK1"
ini="$disk1/setup.ini"
cp "$ini" "$work/setup.ini.good"
mkdir -p "$work/targets"

# install TARGET NAME [OPTION]: silent; sets status and log.
install() {
  log="$work/$2.log"
  rm -f "$log"
  wine "$disk1/_install.ovr" "$(winpath "$disk1")" /S "/D=$1" "/LOG=$(winpath "$log")" ${3:-} </dev/null
  status=$?
}
expect() {  # expect CASE STATUS TEXT: the status, and TEXT in the log
  if [ "$status" -ne "$2" ] || ! grep -qF -- "$3" "$log" 2>/dev/null; then
    fail "$1: status $status (wanted $2), or the log lacks \"$3\""
    [ -f "$log" ] && sed 's/^/    /' "$log"
  fi
}
with_ini() {  # with_ini LINE...: setup.ini's keys replaced by those given
  { printf '[Setup]\r\n'; printf '%s\r\n' "$@"; } >"$ini"
}

echo "== Group= with what could leave the Start menu"
bad_groups=(
  '..\..\..\..\..\..\..\..\windows\system32\evil3'
  '..'
  '.'
  '\Hostile'
  'Hostile\'
  'Hostile\\Tools'
  'Hostile\..\..\x'
  'CON'
  'Tools\NUL .TXT'
  $'Tab\there'
)
for group in "${bad_groups[@]}"; do
  with_ini 'Title=Hostile Product' 'Group='"$group" 'Program=APP.EXE'
  before=$(machine)
  install "$(winpath "$work/targets/group")" group
  expect "Group=$group" 1 "Group= names an unsafe folder"
  [ "$(machine)" = "$before" ] || fail "Group=$group: the machine changed"
  [ ! -e "$system32/evil3" ] || fail "Group=$group: system32\\evil3 was made"
done
# The interactive engine stops with the same message before its wizard.
with_ini 'Title=Hostile Product' 'Group=..\..\evil4'
before=$(machine)
timeout 120 wine "$driver" "Hostile Product" - --refusal >"$work/refusal" 2>&1 </dev/null &
driving=$!
# Bounded: an engine that shows its wizard instead would wait for ever.
timeout 120 wine "$disk1/_install.ovr" "$(winpath "$disk1")" </dev/null >/dev/null 2>&1
wait "$driving" || fail "interactive Group=: the driver failed: $(cat "$work/refusal")"
grep -qF "Group= names an unsafe folder" "$work/refusal" || fail "interactive Group=: no message: $(cat "$work/refusal")"
grep -qF "engine exit status 1" "$work/refusal" || fail "interactive Group=: $(cat "$work/refusal")"
[ "$(machine)" = "$before" ] || fail "interactive Group=: the machine changed"
# A group of folders below the Start menu's is a sound one.
with_ini 'Title=Hostile Product' 'Group=Hostile\Tools' 'Program=APP.EXE'
install "$(winpath "$work/targets/nested")" nested
expect "Group=Hostile\\Tools" 0 "exit status 0"
[ -n "$(find "$WINEPREFIX/drive_c/users" -ipath '*Start Menu/Programs/Hostile/Tools/Hostile Product.lnk')" ] ||
  fail "Group=Hostile\\Tools: no shortcut there"

echo "== [Icons] lines that could leave the group"
# Refused by their reader with the line's number before anything is made.
bad_icons=(
  '..\..\..\windows\system32\evil5, {app}\APP.EXE'
  '.., {app}\APP.EXE'
  'Hostile\..\..\evil5, {app}\APP.EXE'
  'Tools\evil5, {app}\APP.EXE'
  'Tools/evil5, {app}\APP.EXE'
  'C:evil5, {app}\APP.EXE'
  'NUL, {app}\APP.EXE'
  'COM1 .TXT, {app}\APP.EXE'
  $'Tab\there, {app}\\APP.EXE'
  '{sys}\evil5, {app}\APP.EXE'
  'Evil, {app}\..\..\windows\system32\cmd.exe'
  'Evil, {app}\APP.EXE, , {app}\..\..'
  'Evil, {app}\APP.EXE, , , {app}\..\x.ico'
  'Evil, APP.EXE'
)
for icon in "${bad_icons[@]}"; do
  with_ini 'Title=Hostile Product' 'Group=Hostile' 'Program=APP.EXE' '[Icons]' "$icon"
  before=$(machine)
  install "$(winpath "$work/targets/icons")" icons
  expect "[Icons] $icon" 1 "setup.ini line 6: "
  [ "$(machine)" = "$before" ] || fail "[Icons] $icon: the machine changed"
  [ -z "$(find "$WINEPREFIX/drive_c" -iname 'evil5*')" ] || fail "[Icons] $icon: evil5 was made"
done
# The interactive engine shows the same message before its wizard.
with_ini 'Title=Hostile Product' 'Group=Hostile' '[Icons]' 'Hostile\..\evil6, {app}\APP.EXE'
before=$(machine)
timeout 120 wine "$driver" "Hostile Product" - --refusal >"$work/refusal" 2>&1 </dev/null &
driving=$!
timeout 120 wine "$disk1/_install.ovr" "$(winpath "$disk1")" </dev/null >/dev/null 2>&1
wait "$driving" || fail "interactive [Icons]: the driver failed: $(cat "$work/refusal")"
grep -qF "setup.ini line 5: " "$work/refusal" || fail "interactive [Icons]: no message: $(cat "$work/refusal")"
grep -qF "engine exit status 1" "$work/refusal" || fail "interactive [Icons]: $(cat "$work/refusal")"
[ "$(machine)" = "$before" ] || fail "interactive [Icons]: the machine changed"
cp "$work/setup.ini.good" "$ini"

echo "== Title= and Group= at the limit"
t255=$(printf 'T%.0s' $(seq 255)) g255=$(printf 'G%.0s' $(seq 255))
length_cases=(  # KEY VALUE STATUS
  "Title $t255 0"
  "Group $g255 0"
  "Title ${t255}X 1"
  "Group ${g255}X 1"
)
for c in "${length_cases[@]}"; do
  read -r key value want <<<"$c"
  with_ini "$key=$value"
  rm -rf "$work/targets/long"
  install "$(winpath "$work/targets/long")" long /NOICONS
  name="$key= of ${#value} characters"
  if [ "$want" -eq 0 ]; then
    expect "$name" 0 "exit status 0"
  else
    expect "$name" 1 "the value of $key= is too long"
    [ ! -e "$work/targets/long" ] || fail "$name: the target was made"
  fi
done
# The title of 255 characters is the product's name, whole.
with_ini "Title=$t255"
install "$(winpath "$work/targets/long")" long-title /NOICONS
wine reg query "$uninstall_key" /s </dev/null 2>/dev/null | tr -d '\r' | grep -q "DisplayName    REG_SZ    $t255\$" ||
  fail "Title= of 255 characters: DisplayName is not the whole title"
cp "$work/setup.ini.good" "$ini"

echo "== a target that overlaps a disk folder of the set"
overlapping=(
  "$(winpath "$disk1")"
  "$(winpath "$disk1")\\"
  "$(winpath "$disk1")\\HOSTILE"
  "$(winpath "$p/disk1")\\HOSTILE"
  "$(winpath "$p/DISK2")\\deep"
  "$(winpath "$disk1")\\..\\DISK2"
  "$(winpath "$p")"
  "$(winpath "$work")"
)
set_before=$(files "$p")
for target in "${overlapping[@]}"; do
  before=$(machine)
  install "$target" overlap
  expect "/D=$target" 1 "overlaps the disk folder"
  [ "$(files "$p")" = "$set_before" ] || fail "/D=$target: the set changed"
  [ "$(machine)" = "$before" ] || fail "/D=$target: the machine changed"
done

echo "== an uninstall log changed after the install"
t="$work/targets/sealed"
mkdir -p "$t"
printf "the user's own\r\n" >"$t/MINE.TXT"
printf 'not the product'"'"'s\r\n' >"$system32/PRECIOUS.DLL"
install "$(winpath "$t")" sealed
expect "install" 0 "exit status 0"
honest="$work/honest.log"
cp "$t/UNINSTAL.LOG" "$honest"
# file=SIZE,CRC,PATH of a file, as the log writes it.
file_line() { python3 -c 'import sys, zlib; d = open(sys.argv[1], "rb").read(); print("file=%d,%d,%s\r" % (len(d), zlib.crc32(d), sys.argv[2]))' "$1" "$2"; }
tampered=(
  "$(file_line "$system32/PRECIOUS.DLL" 'C:\windows\system32\PRECIOUS.DLL')"
  "$(file_line "$t/MINE.TXT" "$(winpath "$t")\\MINE.TXT")"
  "shortcut=$(winpath "$t")\\MINE.TXT"$'\r'
  "folder=C:\\windows\\system32"$'\r'
)
for line in "${tampered[@]}"; do
  { cat "$honest"; printf '%s\n' "$line"; } >"$t/UNINSTAL.LOG"
  after_install=$(machine)
  log="$work/tampered.log"
  wine "$t/UNINSTAL.EXE" /S "/LOG=$(winpath "$log")" </dev/null
  status=$?
  expect "a line added: ${line%$'\r'}" 1 "nothing was removed"
  grep -qF "does not match the digest" "$log" || fail "${line%$'\r'}: no word of the digest"
  [ "$(machine)" = "$after_install" ] || fail "${line%$'\r'}: the uninstall changed the machine"
  # Nor does a new install over it vouch for the added line.
  install "$(winpath "$t")" over-tampered
  expect "installed over: ${line%$'\r'}" 1 "not installing over"
  [ "$(machine)" = "$after_install" ] || fail "${line%$'\r'}: the install over it changed the machine"
done
cp "$honest" "$t/UNINSTAL.LOG"
log="$work/honest-uninstall.log"
wine "$t/UNINSTAL.EXE" /S "/LOG=$(winpath "$log")" </dev/null
status=$?
expect "the honest log" 0 "exit status 0"
[ ! -e "$t/APP.EXE" ] || fail "the honest log: APP.EXE is still there"
[ -f "$t/MINE.TXT" ] && [ -f "$system32/PRECIOUS.DLL" ] || fail "the honest log: a file of others went"

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "every hostile setting was refused"
