#!/usr/bin/env bash
# diskcheck end to end: the packed sample is sound, and sets damaged one way
# each are reported with one line per problem and exit status 1.
#
#   diskcheck_test.sh BIN-DIR SAMPLE SAMPLE-ASSETS [-- EMULATOR...]
#
# For the Windows build every program runs through EMULATOR (Wine), given
# its paths as Z:\... .
set -uo pipefail

bin=$1 sample=$2 assets=$3
shift 3
emulator=()
if [ $# -gt 0 ] && [ "$1" = "--" ]; then shift; emulator=("$@"); fi
suffix=""
[ ${#emulator[@]} -eq 0 ] || suffix=.exe
native_path() {
  if [ ${#emulator[@]} -eq 0 ]; then printf '%s' "$1"; else printf 'Z:%s' "${1//\//\\}"; fi
}
# diskcheck with its absolute path arguments made native; CR LF read as LF.
diskcheck() {
  local args=() a
  for a in "$@"; do
    if [ "${a#/}" != "$a" ]; then args+=("$(native_path "$a")"); else args+=("$a"); fi
  done
  # A check that waited on a FIFO would hang the test run: it is ended.
  timeout 120 "${emulator[@]}" "$bin/diskcheck$suffix" "${args[@]}"
}
work=$(mktemp -d "${TMPDIR:-/tmp}/diskloom-check.XXXXXX")
trap 'rm -rf "$work"' EXIT

passed=0 failed=0
pass() { passed=$((passed + 1)); }
fail() { echo "FAILED: $*"; failed=$((failed + 1)); }

# The sound set: the sample packed with SIZE=1200.
set_base=$work/packed
cp -R "$sample" "$set_base"
"${emulator[@]}" "$assets" "$(native_path "$set_base")"
cp "$bin/diskloom$suffix" "$bin/compress$suffix" "$set_base/"
"${emulator[@]}" "$set_base/diskloom$suffix" SIZE=1200 </dev/null >"$work/console.txt" 2>&1 ||
  { echo "diskloom failed"; cat "$work/console.txt"; exit 1; }
rm -f "$set_base/diskloom$suffix" "$set_base/compress$suffix"

# check NAME STATUS [ARGS...]: runs diskcheck on the set as $work/NAME holds it.
check() {
  local name=$1 want=$2; shift 2
  local status=0
  diskcheck "$@" >"$work/$name.raw" 2>"$work/$name.err" || status=$?
  tr -d '\r' <"$work/$name.raw" >"$work/$name.out"
  [ "$status" -eq "$want" ] || { fail "$name: exit $status, not $want"; cat "$work/$name.out" "$work/$name.err"; return 1; }
}
# reports NAME TEXT: the report of case NAME has a line with TEXT.
reports() {
  grep -qF -- "$2" "$work/$1.out" && pass || { fail "$1: no line with \"$2\" in:"; cat "$work/$1.out"; }
}
# damaged NAME: a fresh copy of the sound set in $work/NAME.
damaged() { rm -rf "$work/$1"; cp -R "$set_base" "$work/$1"; }

check sound 0 --size 1200 "$set_base" && pass
reports sound "diskcheck: sound: "
for n in 1 2 3 4; do reports sound "DISK$n: "; done
reports sound "fits a 1.44 MB image"
[ "$(grep -c . "$work/sound.out")" -eq 5 ] && pass || { fail "sound: more than the summaries:"; cat "$work/sound.out"; }
# The charges the check recomputes are the builder's own summary.
for n in 1 2 3 4; do
  builder=$(tr -d '\r' <"$work/console.txt" | sed -n "s/^Disk$n Size = //p")
  grep -q "^DISK$n: .*; $builder of 1200000 bytes by the builder's charges" "$work/sound.out" && pass ||
    fail "DISK$n: the builder charged $builder: $(grep "^DISK$n" "$work/sound.out")"
done

# A file of each disk, by its manifest line.
line_of() { tr -d '\r' <"$set_base/DISK1/setup.inf" | awk -F, -v d="$1" '$1 + 0 == d { print; exit }'; }
path_of() {  # DISK-NUMBER: the packed file of that disk's first line, relative
  local l; l=$(line_of "$1")
  local name dir
  name=$(echo "$l" | cut -d, -f2 | sed 's/^ *//'); dir=$(echo "$l" | cut -d, -f7)
  printf '%s/%s' "${dir//\\//}" "$name"
}
lineno_of() { tr -d '\r' <"$set_base/DISK1/setup.inf" | awk -F, -v d="$1" '$1 + 0 == d { print NR; exit }'; }
f2=$(path_of 2) f3=$(path_of 3) f4=$(path_of 4)
w2=${f2//\//\\} w3=${f3//\//\\}

# A page's text that setup.ini names, gone from DISK1.
damaged nolicence
rm "$work/nolicence/DISK1/LICENSE.TXT"
check nolicence 1 "$work/nolicence" && pass
reports nolicence "DISK1: setup.ini names License=LICENSE.TXT, but DISK1 has no such file"
reports nolicence "diskcheck: 1 problem"

damaged truncated
size=$(stat -c %s "$work/truncated/DISK2/$f2")
truncate -s $((size - 100)) "$work/truncated/DISK2/$f2"
check truncated 1 "$work/truncated" && reports truncated "DISK2: $w2 (setup.inf line $(lineno_of 2)) is truncated"

damaged flipped
# A byte in the middle of the compressed data...
size=$(stat -c %s "$work/flipped/DISK3/$f3")
at=$((size / 2))
byte=$(od -An -tu1 -j "$at" -N1 "$work/flipped/DISK3/$f3" | tr -d ' ')
printf "$(printf '\\%03o' $((byte ^ 0x10)))" | dd of="$work/flipped/DISK3/$f3" bs=1 seek="$at" conv=notrunc status=none
check flipped 1 "$work/flipped" && reports flipped "DISK3: $w3 (setup.inf line $(lineno_of 3))"
# ... and one in the product tree's source, which no longer matches.
damaged source
printf 'X' | dd of="$work/source/$f3" bs=1 seek=1000 conv=notrunc status=none
[ "$(od -An -c -j 1000 -N1 "$set_base/$f3" | tr -d ' ')" != X ] || fail "byte 1000 was an X already"
check source 1 "$work/source" && reports source "DISK3: $w3 (setup.inf line $(lineno_of 3)) differs from the product tree's file at byte 1000"

damaged missing
rm "$work/missing/DISK4/$f4"
check missing 1 "$work/missing" && reports missing "DISK4: ${f4//\//\\} (setup.inf line $(lineno_of 4)) is missing"

# A FIFO as setup.inf, as a disk's file or as the tree's file is reported,
# never opened (a read would wait for a writer that never comes).
damaged fifos
rm "$work/fifos/DISK1/setup.inf"; mkfifo "$work/fifos/DISK1/setup.inf"
check fifos 1 "$work/fifos" &&
  reports fifos "setup.inf is not a regular file (a device or a pipe)"
damaged fifofile
rm "$work/fifofile/DISK4/$f4" "$work/fifofile/$f3"
mkfifo "$work/fifofile/DISK4/$f4" "$work/fifofile/$f3"
check fifofile 1 "$work/fifofile" && {
  reports fifofile "DISK4: ${f4//\//\\} (setup.inf line $(lineno_of 4)) is not a regular file (a device or a pipe)"
  reports fifofile "DISK3: $w3 (setup.inf line $(lineno_of 3)): the product tree's file is not a regular file (a device or a pipe)"
}

# Control bytes of names are shown as \xNN, as the builder shows them.
damaged control
printf 'x' >"$work/control/DISK2/root/E$(printf '\033')[31mX$(printf '\a\r').DAT"
check control 1 "$work/control" &&
  reports control 'DISK2: root\E\x1B[31mX\x07\x0D.DAT is on the disk, but no setup.inf line lists it'
grep -q "$(printf '[\033\a]')" "$work/control.raw" && fail "control: raw control bytes in the report" || pass

damaged unlisted
printf 'extra' >"$work/unlisted/DISK2/root/EXTRA.DAT"
printf 'new' >"$work/unlisted/root/NEW.TXT"
printf 'hidden' >"$work/unlisted/root/.hidden"  # the builder skips dot names
check unlisted 1 "$work/unlisted" && {
  reports unlisted "DISK2: root\\EXTRA.DAT is on the disk, but no setup.inf line lists it"
  reports unlisted "root\\NEW.TXT is in the product tree, but no setup.inf line lists it"
  reports unlisted "diskcheck: 2 problems"
}

damaged sizeoff
n=$(lineno_of 2)
l=$(line_of 2)
old=$(echo "$l" | cut -d, -f6)
new=$(printf '%8d' $((${old// /} + 1)))
awk -v n="$n" -v old="$old" -v new="$new" 'NR == n { sub(old, new) } { print }' \
  "$set_base/DISK1/setup.inf" >"$work/sizeoff/DISK1/setup.inf"
check sizeoff 1 "$work/sizeoff" &&
  reports sizeoff "DISK2: $w2 (setup.inf line $n) expands to ${old// /} bytes, setup.inf says $((${old// /} + 1))"

damaged overfull
# A file dropped onto disk 1 after the build counts with the install library.
head -c 200000 /dev/zero >"$work/overfull/DISK1/EXTRA.DLL"
charged=$(sed -n 's/^DISK1: .*; \([0-9]*\) of 1200000 bytes.*/\1/p' "$work/sound.out")
check overfull 1 --size 1200 "$work/overfull" &&
  reports overfull "DISK1 is over its capacity: $((charged + 200000)) bytes by the builder's charges, $((charged + 200000 - 1200000)) more than SIZE=1200 allows"
# Without --size nothing is reckoned.
check overfull 0 "$work/overfull" && pass

# The builder may end a disk up to 1023 bytes above SIZE by its own charges:
# a note; from 1024 on a problem. EXTRA.DLL on disk 1 counts exactly.
over_cases="0:0 1:0 1023:0 1024:1"
for case in $over_cases; do
  over=${case%%:*} want=${case##*:}
  damaged "over$over"
  head -c $((1200000 - charged + over)) /dev/zero >"$work/over$over/DISK1/EXTRA.DLL"
  check "over$over" "$want" --size 1200 "$work/over$over" || continue
  case $over in
    0) grep -q "capacity\|^note" "$work/over0.out" && fail "over0: a word on an exact fit" || pass ;;
    1024) reports over1024 "DISK1 is over its capacity: 1201024 bytes by the builder's charges, 1024 more than SIZE=1200 allows" ;;
    *) reports "over$over" "note: DISK1 holds $((1200000 + over)) bytes by the builder's charges, $over more than SIZE=1200 allows, within the 1023 bytes the builder's charging may go over" ;;
  esac
done

# Disk 1 must hold what an install starts from: each piece the launcher
# copies, and a setup.ini whose [Setup] section the engine can use.
for piece in launcher.exe _install.ovr setup.ini lzexpand.dll lz32.dll; do
  damaged "no-$piece"
  rm "$work/no-$piece/DISK1/$piece"
  check "no-$piece" 1 "$work/no-$piece" && reports "no-$piece" "DISK1: $piece ("
done
reports no-_install.ovr "DISK1: _install.ovr (the installer engine) is missing: no install can start"
# Names in another case are the same files.
damaged upper
mv "$work/upper/DISK1/launcher.exe" "$work/upper/DISK1/LAUNCHER.EXE"
check upper 0 "$work/upper" && pass
# setup.ini: case NAME STATUS TEXT LINE: the [Setup] lines written, and a
# report line the check must give.
ini_cases=(
  "nosection|1|[Other]\r\nTarget=C:\\V\r\n|DISK1: setup.ini has no [Setup] section"
  "relative|1|[Setup]\r\nTarget=VELKOR\r\n|DISK1: setup.ini: Target=VELKOR is not a full path such as C:\\VELKOR"
  "longtitle|1|[Setup]\r\nTarget=C:\\V\r\nTitle=$(printf 't%.0s' $(seq 256))\r\n|DISK1: setup.ini: the value of Title= has 256 characters, more than the 255 that setup reads"
  "notarget|0|[setup]\r\ntitle=T\r\n|note: DISK1: setup.ini gives no Target=: a silent install needs /D="
)
for c in "${ini_cases[@]}"; do
  IFS='|' read -r name want text line <<<"$c"
  damaged "ini-$name"
  printf "$text" >"$work/ini-$name/DISK1/setup.ini"
  check "ini-$name" "$want" "$work/ini-$name" && reports "ini-$name" "$(printf "$line")"
done

damaged nofloppy
head -c 800000 /dev/zero >"$work/nofloppy/DISK4/root/BIG.DAT"
check nofloppy 1 --size 1200 "$work/nofloppy" &&
  reports nofloppy "DISK4 does not fit a 1.44 MB image: its files and folders need"

damaged nodisk
rm -rf "$work/nodisk/DISK3"
check nodisk 1 "$work/nodisk" && reports nodisk "DISK3 is missing: setup.inf lists 1 file on it"

damaged badline
printf '  1,     BAD.TXT,1992,01,30,     abc,root,\r\n' >>"$work/badline/DISK1/setup.inf"
check badline 1 "$work/badline" && reports badline "is damaged"

damaged notree
rm -rf "$work/notree/root" "$work/notree/system"
check notree 0 "$work/notree" && reports notree "the files were not compared with their sources"

# Fits a floppy format: the sound set fits DMF, with what each disk has to
# spare. A set of 700 small files packed at SIZE=1720 by the builder's
# 512-byte units does not: each file of 2100 random bytes is charged 2560
# but takes two 2048-byte clusters.
check dmf 0 --format dmf "$set_base" && {
  for n in 1 2 3 4; do reports dmf "DISK$n fits a 1.68 MB DMF image: "; done
  reports dmf "DISK1 fits a 1.68 MB DMF image: 598016 bytes and 4 root entries to spare"
}
small=$work/small
cp -R "$sample" "$small"
"${emulator[@]}" "$assets" "$(native_path "$small")"
rm -rf "$small/root"; mkdir -p "$small/root/big" "$small/root/small"
head -c 1500000 /dev/urandom >"$small/root/big/BIG.DAT"
for i in $(seq -w 1 700); do head -c 2100 /dev/urandom >"$small/root/small/S$i.DAT"; done
cp "$bin/diskloom$suffix" "$bin/compress$suffix" "$small/"
"${emulator[@]}" "$small/diskloom$suffix" SIZE=1720 </dev/null >"$work/small-console.txt" 2>&1 ||
  { fail "diskloom SIZE=1720"; cat "$work/small-console.txt"; }
rm -f "$small/diskloom$suffix" "$small/compress$suffix"
check smalldmf 1 --size 1720 --format dmf "$small" && {
  reports smalldmf "DISK1 does not fit a 1.68 MB DMF image: its files and folders need"
  reports smalldmf "DISK2 does not fit a 1.68 MB DMF image: its files and folders need"
  reports smalldmf "DISK3 fits a 1.68 MB DMF image: "
  reports smalldmf "diskcheck: 2 problems"
}
# The builder's own first-fit keeps every disk within SIZE: only the format
# is short.
grep -q "is over its capacity" "$work/smalldmf.out" && fail "smalldmf: a disk over SIZE=1720" || pass
check formatword 2 --format dmf2048 "$set_base" && pass
grep -qF -- "--format: give one of 1440, 1200, 720, 2880, dmf, dmf1024" "$work/formatword.err" && pass || fail "--format dmf2048 message"
check formatnone 2 "$set_base" --format && pass

# Bad command lines and bases.
mkdir -p "$work/empty"
check help 0 --help && reports help "usage: diskcheck [--size N] [--format F] BASE"
check noargs 2 && pass
check option 2 --fast "$set_base" && pass
check sizeword 2 --size big "$set_base" && pass
check sizesmall 2 --size 50 "$set_base" && pass
grep -qF "give the SIZE that diskloom was given, 1200 to 100000" "$work/sizesmall.err" && pass || fail "--size 50 message"
check nobase 1 "$work/none" && reports nobase "no such folder"
check nodisks 1 "$work/empty" && reports nodisks "holds no disk folder"

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
