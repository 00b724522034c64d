#!/usr/bin/env bash
# Interactive installs under Wine, through the launcher: the sample packed by
# diskloom.exe and compress.exe with the real launcher.exe and _install.ovr,
# launcher.exe started from DISK1, and the pages driven by ui_driver.exe as a
# user would; the installed tree and the system folder are then compared
# with the product byte for byte. Runs:
#   1. from a folder set (DISK1, DISK2, ... side by side): no disk prompt;
#      Finish starts Program=, here a stand-in that records its command line;
#   2. the same with the keyboard alone, into the folder setup.ini proposes;
#   3. from one "floppy" folder whose content is swapped at each disk prompt;
#   4. a damaged file on the last disk, mended while the box waits, Retry;
#   5. Cancel at a disk prompt: the machine exactly as before, status 2;
#   6. a folder in the way of a file: the finish page says it failed and
#      why, status 1, the target as it was;
#   7. Cancel on the welcome page, Yes: status 2, nothing made;
#   8. the licence declined (Next stays disabled), Cancel: status 2;
#   9. the compact type from a set without a disk that holds none of its
#      files: that disk never asked for, only the compact files installed;
#  10. Custom with the manual unticked, from the same set;
#  11. in German (LC_ALL and LANG de_DE.UTF-8, LANG-DE.INI on disk 1): the
#      pages' texts from the language file, the Next button's from
#      setup.ini's [Messages], which wins over it;
#  12. silently with /LANG=FR, then UNINSTAL.EXE asks in French.
# Every run passes the licence page (Next disabled until it is accepted)
# and the read-me page before the destination.
#
#   interactive_install_test.sh BIN-DIR SAMPLE SAMPLE-ASSETS DRIVER STAND-IN WORK-DIR [SHOTS-DIR]
#
# It runs in a virtual X display of its own (xvfb-run), so that its windows
# neither cover nor take the foreground from those of tests running beside
# it, and the colours it reads back are its own. WORK-DIR gets a Wine prefix
# of its own, set to a virtual desktop so that Wine draws the window frames
# itself. With SHOTS-DIR the driver leaves a picture of the
# screen at each page there (BMP files, numbered in order, per run). With
# DISKLOOM_WINDOWS_98=1 the prefix presents itself as Windows 98, so that the
# pages and the install take their 9x-family paths.
set -uo pipefail

if [ -z "${DISKLOOM_OWN_DISPLAY:-}" ]; then
  # The first display number tried depends on the process, so that two such
  # tests started at once do not race for the same one.
  exec env DISKLOOM_OWN_DISPLAY=1 xvfb-run -a -n $((300 + $$ % 600)) \
    -s "-screen 0 1024x768x24" bash "$0" "$@"
fi

bin=$1 sample=$2 assets=$3 driver=$4 stand_in=$5 prefix=$6 shots=${7:-}
kit_setup=$(cd "$(dirname "$0")/../../kit/setup" && pwd)
rm -rf "$prefix"
mkdir -p "$prefix"
work=$(mktemp -d /tmp/dlui.XXXXXX)

export WINEPREFIX="$(cd "$prefix" && pwd)/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wineboot -i </dev/null >/dev/null 2>&1
wineserver -w
if [ "${DISKLOOM_WINDOWS_98:-}" = 1 ]; then
  winecfg -v win98 </dev/null >/dev/null 2>&1
  wineserver -w
  wine cmd /c ver </dev/null 2>/dev/null | grep -q 'Windows 4\.10' ||
    { echo "interactive_install_test: the prefix does not present itself as Windows 98"; exit 1; }
  wineserver -w
fi
wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1024x768 /f >/dev/null 2>&1
wineserver -w
wineserver -p </dev/null >/dev/null 2>&1
wineboot </dev/null >/dev/null 2>&1
cleanup() {
  wineserver -k >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT

drive_c="$WINEPREFIX/drive_c"
system32="$drive_c/windows/system32"
title="Velkor Sample Product"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
winpath() { printf 'Z:%s' "${1//\//\\}"; }
files() { [ -d "$1" ] && (cd "$1" && find . -type f -exec md5sum {} + | sort -k 2); }
product() { [ -d "$1" ] && (cd "$1" && find . -type f ! -name '.*' -exec md5sum {} + | sort -k 2); }

# installed DIR: what an install put in DIR but for its uninstaller
# (UNINSTAL.EXE and UNINSTAL.LOG, which every install adds).
installed() { [ -d "$1" ] && (cd "$1" && find . -type f ! -name UNINSTAL.EXE ! -name UNINSTAL.LOG -exec md5sum {} + | sort -k 2); }

same_tree() {  # same_tree CASE PRODUCT INSTALLED
  local a b
  [ -f "$3/UNINSTAL.EXE" ] && [ -f "$3/UNINSTAL.LOG" ] || fail "$1: no uninstaller in $3"
  a=$(product "$2") b=$(installed "$3")
  [ "$a" = "$b" ] || { fail "$1: $3 differs from $2"; diff <(echo "$a") <(echo "$b") | head -20; }
}
in_system() {  # in_system CASE TREE: each file of TREE is in the system folder
  local rel
  while IFS= read -r rel; do
    cmp -s "$2/$rel" "$system32/$rel" || fail "$1: system32/$rel is not $2/$rel"
  done < <(cd "$2" && find . -type f ! -name '.*' -printf '%P\n')
}

# run CASE LAUNCHER DRIVER-ARGS...: starts launcher.exe, drives the pages and
# sets status to the engine's exit status (-1 when the driver failed); the
# driver's output is in $work/CASE.out.
run() {
  local case=$1 launcher=$2
  shift 2
  local out="$work/$case.out" shotArgs=()
  if [ -n "$shots" ]; then
    mkdir -p "$shots/$case"
    shotArgs=(--shots "$(winpath "$(cd "$shots/$case" && pwd)")")
  fi
  wine "$launcher" </dev/null >/dev/null 2>&1
  timeout 600 wine "$driver" "$title" "$@" "${shotArgs[@]}" </dev/null >"$out" 2>&1
  local driven=$?
  status=$(sed -n 's/^engine exit status \([0-9]*\).*/\1/p' "$out" | tr -d '\r')
  if [ "$driven" -ne 0 ] || [ -z "$status" ]; then
    fail "$case: the driver failed (status $driven)"
    sed 's/^/    /' "$out"
    status=-1
    # An engine left waiting would hold the next run's c:\_install.
    wineserver -k >/dev/null 2>&1
    wineserver -p </dev/null >/dev/null 2>&1
  fi
  tr -d '\r' <"$out" | sed 's/^/   /'
}

expect() {  # expect CASE WANTED-STATUS
  [ "$status" = "$2" ] || fail "$1: exit status $status, wanted $2"
}

echo "== packing the sample"
kit="$work/sample"
cp -R "$sample" "$kit"
cp "$bin/launcher.exe" "$bin/_install.ovr" "$kit/setup/"
# The program that the finish page starts, the sample's Program=: one that
# leaves a trace.
wine "$assets" "$(winpath "$kit")" </dev/null
cp "$bin/VLKCTL.OCX" "$kit/root/"
grep -q '^Program=VELKOR.EXE' "$kit/setup/setup.ini" || { echo "setup.ini does not start VELKOR.EXE"; exit 1; }
cp "$stand_in" "$kit/root/VELKOR.EXE"
cp "$bin/diskloom.exe" "$bin/compress.exe" "$kit/"
wine "$kit/diskloom.exe" SIZE=1200 </dev/null >"$work/pack.console" 2>&1
[ -f "$kit/DISK1/setup.inf" ] || { cat "$work/pack.console"; echo "diskloom did not pack the sample"; exit 1; }
disks=$(ls -d "$kit"/DISK* | wc -l)
[ "$disks" -ge 3 ] || fail "the sample should need at least three disks, not $disks"

echo "== 1. from the folder set"
run folder-set "$(winpath "$kit/DISK1/launcher.exe")" 'C:\Installed\Velkor' --start-program
expect folder-set 0
started="$drive_c/Installed/Velkor/engine-command-line.txt"
for _ in $(seq 100); do [ -f "$started" ] && break; sleep 0.2; done
if [ "$(cat "$started" 2>/dev/null)" != '"C:\Installed\Velkor\VELKOR.EXE"' ]; then
  fail "folder-set: Program= was not started as \"C:\Installed\Velkor\VELKOR.EXE\" ($(cat "$started" 2>/dev/null))"
fi
rm -f "$started"
same_tree folder-set "$kit/root" "$drive_c/Installed/Velkor"
in_system folder-set "$kit/system"
grep -q '^asked for disk' "$work/folder-set.out" && fail "folder-set: a disk was asked for"
grep -q '^finish: Setup is complete' "$work/folder-set.out" || fail "folder-set: the finish page does not say it is complete"
# Disk 1's 80 x 60 picture fills the screen: left of the wizard the driver
# reads its pixel (12, 30), palette index (12 + 30) * 2 = 84, which the
# sample maps to (84, 42, 171).
grep -q '^background on the welcome page: 84,42,171' "$work/folder-set.out" ||
  fail "folder-set: the background does not show disk 1's picture across the screen"
# The wizard and its boxes stand in the middle of the work area on every
# page (see also wizard_placement_test.sh for other screens).
off_centre=$(tr -d '\r' <"$work/folder-set.out" "$work/floppy.out" | grep '^placed ' |
  awk -F'by ' '{ split($2, d, ","); if (d[1] > 3 || d[1] < -3 || d[2] > 3 || d[2] < -3) print }')
[ -z "$off_centre" ] || fail "windows off the work area's middle: $off_centre"
[ "$(tr -d '\r' <"$work/folder-set.out" | grep -c '^placed .* page:')" -ge 4 ] ||
  fail "folder-set: not every page's place was read"

echo "== 2. the keyboard alone"
run keys "$(winpath "$kit/DISK1/launcher.exe")" 'C:\VELKOR' --keys
expect keys 0
grep -q '^asked: quit Setup' "$work/keys.out" || fail "keys: Esc on the welcome page did not ask whether to quit"
sleep 2
[ ! -e "$drive_c/VELKOR/engine-command-line.txt" ] || fail "keys: Esc on the finish page started the program"
same_tree keys "$kit/root" "$drive_c/VELKOR"

echo "== 3. one floppy folder, swapped at each prompt"
# Into setup.ini's own Target=, as the pictures of the pages show it.
rm -rf "$drive_c/Installed" "$drive_c/VELKOR"
mkdir -p "$drive_c/floppy"
cp -R "$kit/DISK1/." "$drive_c/floppy/"
run floppy 'C:\floppy\launcher.exe' 'C:\VELKOR' --swap 'C:\floppy' "$(winpath "$kit")"
expect floppy 0
same_tree floppy "$kit/root" "$drive_c/VELKOR"
in_system floppy "$kit/system"
asked=$(grep -c '^asked for disk' "$work/floppy.out")
[ "$asked" -eq $((disks - 1)) ] || fail "floppy: $asked disk prompts for $disks disks"
for n in $(seq 2 "$disks"); do
  grep -q "^asked for disk $n in \"C:\\\\floppy\"" "$work/floppy.out" ||
    fail "floppy: disk $n was not asked for in the floppy folder"
done
# Disk 2 has no picture: disk 1's stays while it is read. Disk 3's picture
# has its white band across the middle.
grep -q '^background while asking for disk 3: 84,42,171' "$work/floppy.out" ||
  fail "floppy: disk 1's picture does not stay while disk 2 (no picture) is read"
grep -q '^background while asking for disk 4: 255,255,255' "$work/floppy.out" ||
  fail "floppy: the background does not show disk 3's picture"

echo "== 4. a damaged file on the last disk, mended, Retry"
rm -rf "$drive_c/Installed" "$work/spoilt"
mkdir -p "$work/spoilt"
cp -R "$kit"/DISK* "$work/spoilt/"
last=$(ls -d "$work/spoilt"/DISK* | sort -V | tail -1)
victim=$(find "$last" -type f ! -path '*/BACK/*' | head -1)
good="$work/good-copy"
cp "$victim" "$good"
head -c $(($(stat -c %s "$victim") / 2)) "$good" >"$victim"
run damaged "$(winpath "$work/spoilt/DISK1/launcher.exe")" 'C:\Installed\Velkor' \
  --mend "$(winpath "$victim")" "$(winpath "$good")"
expect damaged 0
grep -q "^damaged: The file $(basename "$victim") on disk $(basename "$last" | tr -dc 0-9) is damaged" \
  "$work/damaged.out" || fail "damaged: the box does not name the file and its disk"
same_tree damaged "$kit/root" "$drive_c/Installed/Velkor"

echo "== 5. Cancel at a disk prompt"
rm -rf "$drive_c/Installed" "$drive_c/floppy"
mkdir -p "$drive_c/floppy"
cp -R "$kit/DISK1/." "$drive_c/floppy/"
printf 'an older version\r\n' >"$system32/VELKORIO.DLL"
before=$(files "$system32")
run cancel 'C:\floppy\launcher.exe' 'C:\Installed\Velkor' --cancel-at-prompt
expect cancel 2
grep -q '^finish: Setup was cancelled' "$work/cancel.out" || fail "cancel: the finish page does not say it was cancelled"
[ ! -e "$drive_c/Installed" ] || fail "cancel: the target is still there"
[ "$(files "$system32")" = "$before" ] || { fail "cancel: the system folder changed"; diff <(echo "$before") <(files "$system32") | head; }

echo "== 6. a folder where a file goes"
rm -rf "$drive_c/Installed"
mkdir -p "$drive_c/Installed/Velkor/VELKOR.EXE"
printf 'the user'"'"'s own notes\r\n' >"$drive_c/Installed/Velkor/NOTES.TXT"
before=$(cd "$drive_c/Installed" && find . | sort; files "$drive_c/Installed"; files "$system32")
run in-the-way "$(winpath "$kit/DISK1/launcher.exe")" 'C:\Installed\Velkor'
expect in-the-way 1
# The page gives the cause that the install logged, below its own words.
grep -q '^finish: Setup failed: ' "$work/in-the-way.out" ||
  fail "in-the-way: the finish page does not say it failed"
grep -qF 'cannot replace C:\Installed\Velkor\VELKOR.EXE' "$work/in-the-way.out" ||
  fail "in-the-way: the finish page does not name the file in the way"
tr -d '\r' <"$drive_c/_install/install.log" | grep -qx 'exit status 1' ||
  fail "in-the-way: the log does not end with the exit status"
after=$(cd "$drive_c/Installed" && find . | sort; files "$drive_c/Installed"; files "$system32")
[ "$after" = "$before" ] || { fail "in-the-way: the machine changed"; diff <(echo "$before") <(echo "$after") | head; }

echo "== 7. quit on the welcome page"
rm -rf "$drive_c/Installed"
before=$(files "$system32")
run quit "$(winpath "$kit/DISK1/launcher.exe")" 'C:\Installed\Velkor' --quit
expect quit 2
[ ! -e "$drive_c/Installed" ] || fail "quit: a target was made"
[ "$(files "$system32")" = "$before" ] || fail "quit: the system folder changed"
tr -d '\r' <"$drive_c/_install/install.log" | grep -qx 'quit before installing' ||
  fail "quit: the log does not say that Setup was left before installing"

echo "== 8. the licence declined"
rm -rf "$drive_c/Installed"
before=$(files "$system32")
run licence "$(winpath "$kit/DISK1/launcher.exe")" 'C:\Installed\Velkor' --cancel-at-licence
expect licence 2
grep -q '^licence: Next disabled before accepting' "$work/licence.out" || fail "licence: Next was enabled before the licence was accepted"
grep -q '^licence: Next disabled after declining' "$work/licence.out" || fail "licence: Next was enabled after declining"
grep -q '^page: Licence agreement: VELKOR SAMPLE PRODUCT - LICENCE AGREEMENT' "$work/licence.out" || fail "licence: the page does not show setup/LICENSE.TXT"
[ ! -e "$drive_c/Installed" ] || fail "licence: a target was made"
[ "$(files "$system32")" = "$before" ] || fail "licence: the system folder changed"

# Every run so far read the licence and the read-me page, LF line ends and all.
grep -q '^licence: Next enabled after accepting' "$work/folder-set.out" || fail "folder-set: Next did not come after accepting"
grep -q '^page: Please read this before you go on: Before you install Velkor'$'\r''\?$' "$work/folder-set.out" || fail "folder-set: the read-me page does not show setup/README.TXT"
grep -q '^type: Typical installation (everything) (chosen)' "$work/folder-set.out" || fail "folder-set: the first type is not the one chosen at first"
grep -q '^finish: &Open Read Me.txt now' "$work/folder-set.out" || fail "folder-set: the finish page does not offer the read-me"

# product_without DIR PATH...: product DIR without PATHs and what is below them.
product_without() {
  local dir=$1 args=()
  shift
  for f in "$@"; do args+=(! -path "./$f/*" ! -path "./$f"); done
  (cd "$dir" && find . -type f ! -name '.*' "${args[@]}" -exec md5sum {} + | sort -k 2)
}
subset_tree() {  # subset_tree CASE INSTALLED FOLDER...: the product without FOLDERs
  local case=$1 dir=$2 a b
  shift 2
  a=$(product_without "$kit/root" "$@") b=$(installed "$dir")
  [ "$a" = "$b" ] || { fail "$case: $dir is not the product without $*"; diff <(echo "$a") <(echo "$b") | head -20; }
}
# The set without a disk that holds only the intro movie and the sounds,
# which neither the compact type nor this custom choice installs (each big
# file fills a disk of its own; at most one of the two is on disk 1).
untouched=$(tr -d '\r' <"$kit/DISK1/setup.inf" | awk -F, '
  { d = $1 + 0; n[d]++; if ($7 == "root\\data\\movies" || $2 ~ /SOUNDS\.DAT$/) m[d]++ }
  END { for (d in n) if (d > 1 && n[d] == m[d]) { print d; exit } }')
[ -n "$untouched" ] || fail "no disk holds the intro movie and the sounds alone"
rm -rf "$work/without"
mkdir -p "$work/without"
cp -R "$kit"/DISK* "$work/without/"
rm -rf "$work/without/DISK$untouched"
echo "   without DISK$untouched"

echo "== 9. the compact type, without that disk"
rm -rf "$drive_c/Installed"
run compact "$(winpath "$work/without/DISK1/launcher.exe")" 'C:\Installed\Velkor' --type 1
expect compact 0
grep -q '^asked for disk' "$work/compact.out" && fail "compact: a disk was asked for"
subset_tree compact "$drive_c/Installed/Velkor" data/movies doc data/SOUNDS.DAT
grep -aq 'INTRO.DAT\|SOUNDS.DAT\|KEYS.TXT' "$drive_c/Installed/Velkor/UNINSTAL.LOG" && fail "compact: the uninstall log names a file that was not installed"
grep -q '^component:' "$work/compact.out" && fail "compact: component boxes shown outside Custom"

echo "== 10. Custom with the manual unticked, without that disk"
rm -rf "$drive_c/Installed"
run custom "$(winpath "$work/without/DISK1/launcher.exe")" 'C:\Installed\Velkor' --type 2 --untick 2
expect custom 0
grep -q '^component: Program files (.* KB) (ticked)' "$work/custom.out" || fail "custom: the program files are not ticked"
grep -q '^component: Intro movie and sounds (1,602 KB)'$'\r''\?$' "$work/custom.out" || fail "custom: the intro movie and sounds are not offered unticked with their size"
grep -q '^component: Manual (.* KB)'$'\r''\?$' "$work/custom.out" || fail "custom: the manual was not unticked"
grep -q '^asked for disk' "$work/custom.out" && fail "custom: a disk was asked for"
subset_tree custom "$drive_c/Installed/Velkor" data/movies doc data/SOUNDS.DAT

echo "== 11. in German, a button's text from [Messages]"
rm -rf "$drive_c/Installed" "$work/german"
mkdir -p "$work/german"
cp -R "$kit"/DISK* "$work/german/"
cp "$kit_setup/LANG-DE.INI" "$kit_setup/LANG-FR.INI" "$work/german/DISK1/"
printf '\r\n[Messages]\r\nButtonNext=Weiter (hier) >\r\n' >>"$work/german/DISK1/setup.ini"
# Wine takes the user's language from LC_ALL here: LANG alone is not read
# while the system has no de_DE locale of its own.
LC_ALL=de_DE.UTF-8 LANG=de_DE.UTF-8 run german "$(winpath "$work/german/DISK1/launcher.exe")" 'C:\Installed\Velkor'
expect german 0
german() { iconv -f cp1252 -t utf-8 <"$work/german.out" | tr -d '\r'; }
german | grep -qx 'welcome: Willkommen beim Setup von Velkor Sample Product' || fail "german: the welcome page is not in German"
german | grep -qx 'button: Weiter (hier) >' || fail "german: the Next button does not have the text of [Messages]"
german | grep -q '^page: Lizenzvertrag: VELKOR' || fail "german: the licence page is not in German"
german | grep -q '^destination: Benötigter Platz: .* KB auf C:' || fail "german: the destination page is not in German"
german | grep -q '^finish: Setup ist abgeschlossen: Velkor Sample Product wurde in C:\\Installed\\Velkor installiert.' || fail "german: the finish page is not in German"

echo "== 12. silently in French, then the uninstaller"
rm -rf "$drive_c/Installed"
wine "$work/german/DISK1/_install.ovr" "$(winpath "$work/german/DISK1")" /S /ACCEPT /LANG=fr \
  '/D=C:\Installed\Velkor' '/LOG=C:\french.log' </dev/null
status=$?
expect french 0
tr -d '\r' <"$drive_c/french.log" | grep -qx 'messages from LANG-FR.INI' || fail "french: the log does not name LANG-FR.INI"
wine 'C:\Installed\Velkor\UNINSTAL.EXE' </dev/null >/dev/null 2>&1 &
timeout 300 wine "$driver" "$title" - --uninstall </dev/null >"$work/french.out" 2>&1 || fail "french: the uninstaller's driver failed"
wait
french() { iconv -f cp1252 -t utf-8 <"$work/french.out" | tr -d '\r'; }
french | sed 's/^/   /'
french | grep -qx 'question: Retirer Velkor Sample Product et tous ses composants de cet ordinateur ?' || fail "french: the uninstaller does not ask in French"
french | grep -q '^finish: Velkor Sample Product a été retiré de cet ordinateur.' || fail "french: the uninstaller does not end in French"
[ ! -e "$drive_c/Installed/Velkor/VELKOR.EXE" ] || fail "french: the product was not removed"

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "every interactive install behaved"
