#!/usr/bin/env bash
# diskimage end to end: images of generated trees and of the packed sample,
# read back by independent tools (fsck.fat -n, mdir, mcopy -s from mtools),
# the refusals, and every bad input.
#
#   diskimage_test.sh BIN-DIR SAMPLE SAMPLE-ASSETS [-- EMULATOR...]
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
# Absolute, for the runs made from another folder.
bin=$(cd "$bin" && pwd)
[ ${#emulator[@]} -eq 0 ] || [ ! -e "${emulator[0]}" ] || emulator[0]=$(realpath "${emulator[0]}")
work=$(mktemp -d "${TMPDIR:-/tmp}/diskloom-images.XXXXXX")
trap 'rm -rf "$work"' EXIT
export MTOOLS_SKIP_CHECK=1 MTOOLS_NO_VFAT=0
unset SOURCE_DATE_EPOCH

# A path as the program under test must be given it.
native_path() {
  if [ ${#emulator[@]} -eq 0 ]; then printf '%s' "$1"; else printf 'Z:%s' "${1//\//\\}"; fi
}
# Runs a program of BIN-DIR, its absolute path arguments made native.
run() {
  local program=$1; shift
  local args=() a
  for a in "$@"; do
    if [ "${a#/}" != "$a" ]; then args+=("$(native_path "$a")"); else args+=("$a"); fi
  done
  "${emulator[@]}" "$bin/$program$suffix" "${args[@]}"
}
di() { run diskimage "$@"; }

passed=0 failed=0
pass() { passed=$((passed + 1)); }
fail() { echo "FAILED: $*"; failed=$((failed + 1)); }

# Every format: its diskimage name, and the geometry mformat is given to
# make a blank disk of it (cylinders, heads, sectors a track, sectors a
# cluster, root sectors, media byte).
formats=(1440 1200 720 2880 dmf dmf1024)
declare -A geometry=(
  [1440]="80 2 18 1 14 0xf0" [1200]="80 2 15 1 14 0xf9" [720]="80 2 9 2 7 0xf9"
  [2880]="80 2 36 2 15 0xf0" [dmf]="80 2 21 4 1 0xf0" [dmf1024]="80 2 21 2 1 0xf0")
image_bytes() { local g=(${geometry[$1]}); echo $((g[0] * g[1] * g[2] * 512)); }

# The kernel's FAT driver as a third reader: only as root, and only where a
# loop device and the vfat driver are there. Decided once, on a blank image.
kernel_mount=$work/mnt kernel_reason=""
if [ "$(id -u)" -ne 0 ]; then
  kernel_reason="not run as root"
else
  mkdir -p "$kernel_mount"
  mformat -C -f 1440 -i "$work/probe.img" :: >/dev/null 2>&1
  if ! probe=$(mount -o ro,loop -t vfat "$work/probe.img" "$kernel_mount" 2>&1); then
    kernel_reason="mount -o ro,loop -t vfat fails here: $(printf '%s' "$probe" | head -1)"
  else
    umount "$kernel_mount"
  fi
fi
[ -z "$kernel_reason" ] || echo "SKIPPED: the kernel's reading of every image ($kernel_reason)"

# check_image IMAGE FOLDER FORMAT LABEL: the size is the format's, fsck
# finds nothing, mdir shows the label, mcopy -s gives FOLDER back with
# every name and byte, and so does the kernel where it can mount it.
check_image() {
  local image=$1 folder=$2 format=$3 label=$4 what="$1"
  local size
  size=$(stat -c %s "$image" 2>/dev/null || echo none)
  [ "$size" = "$(image_bytes "$format")" ] || { fail "$what: $size bytes, not $(image_bytes "$format")"; return; }
  local fsck
  if ! fsck=$(fsck.fat -n "$image" 2>&1) || [ "$(printf '%s\n' "$fsck" | wc -l)" -ne 2 ]; then
    fail "$what: fsck.fat -n reports:"; printf '%s\n' "$fsck"; return
  fi
  mlabel -s -i "$image" :: | grep -qx " Volume label is $label *" ||
    { fail "$what: label is not $label: $(mlabel -s -i "$image" ::)"; return; }
  local out=$work/extracted
  rm -rf "$out"; mkdir "$out"
  if [ -n "$(ls -A "$folder")" ]; then
    mcopy -s -n -m -i "$image" '::*' "$out/" || { fail "$what: mcopy failed"; return; }
  fi
  diff -r "$folder" "$out" >/dev/null || { fail "$what: mcopy -s does not give the folder back:"; diff -r "$folder" "$out" | head; return; }
  # Every file is listed by mdir under its own (long) name as well.
  local listed expected
  listed=$(mdir -/ -b -i "$image" :: 2>/dev/null | sed 's|^::/||; s|/$||' | sort)
  expected=$(cd "$folder" && find . -mindepth 1 -printf '%P\n' | sort)
  [ "$listed" = "$expected" ] || { fail "$what: mdir lists another set of names"; diff <(echo "$listed") <(echo "$expected") | head; return; }
  if [ -z "$kernel_reason" ]; then
    mount -o ro,loop -t vfat "$image" "$kernel_mount" || { fail "$what: the kernel does not mount it"; return; }
    local same=0
    diff -r "$folder" "$kernel_mount" >/dev/null && same=1
    [ "$(cd "$kernel_mount" && find . -mindepth 1 -printf '%P\n' | sort)" = "$expected" ] || same=0
    umount "$kernel_mount"
    [ "$same" -eq 1 ] || { fail "$what: the kernel's mount is not the folder"; return; }
  fi
  pass
}

# refused EXPECTED-TEXT COMMAND...: fails, says so on stderr, leaves no image
# and no temporary file in $work/out.
refused() {
  local expected=$1; shift
  rm -rf "$work/out"; mkdir "$work/out"
  local status=0
  "$@" >"$work/stdout" 2>"$work/stderr" || status=$?
  if [ "$status" -eq 0 ]; then fail "$* succeeded"; return; fi
  grep -qF -- "$expected" "$work/stderr" || { fail "$*: no \"$expected\" in: $(cat "$work/stderr")"; return; }
  [ -z "$(ls -A "$work/out")" ] || { fail "$*: left $(ls -A "$work/out")"; return; }
  pass
}

sde_yesterday() { SOURCE_DATE_EPOCH=yesterday di "$@"; }

# A generated tree: deep folders, a folder of 300 files, long names, empty
# files, a file of many clusters.
tree=$work/trees/PRODUCT
mkdir -p "$tree/a/b/c/d/e/f/g/h" "$tree/many" "$tree/Long Folder Name" "$tree/EMPTYDIR"
for level in a a/b/c a/b/c/d/e/f/g/h; do printf 'at %s\n' "$level" >"$tree/$level/LEVEL.TXT"; done
for i in $(seq -w 1 300); do printf 'file %s\n' "$i" >"$tree/many/F$i.DAT"; done
printf 'read me\r\n' >"$tree/Read Me.txt"
printf 'x' >"$tree/Long Folder Name/A file name long enough for three long-name entries.document"
printf 'y' >"$tree/lower.txt"
printf 'z' >"$tree/.keep"
: >"$tree/EMPTY.DAT"
: >"$tree/many/zero length"
head -c 100000 /dev/urandom >"$tree/BIG.BIN"

for f in "${formats[@]}"; do
  di --format "$f" "$tree" "$work/product-$f.img" >/dev/null || fail "diskimage --format $f"
  check_image "$work/product-$f.img" "$tree" "$f" PRODUCT
done

# The parameter block is the one mformat writes for the same geometry: the
# FAT sizes and the root folder follow from it alone.
bpb() { minfo -i "$1" :: | grep -E '^(sector size|cluster size|reserved|fats|max available root|small size|big size|media descriptor|sectors per (fat|track)|heads|hidden)'; }
for f in "${formats[@]}"; do
  read -r t h s c r m <<<"${geometry[$f]}"
  rm -f "$work/blank.img"
  mformat -C -t "$t" -h "$h" -s "$s" -c "$c" -r "$r" -m "$m" -i "$work/blank.img" :: >/dev/null
  [ "$(bpb "$work/blank.img")" = "$(bpb "$work/product-$f.img")" ] && pass ||
    { fail "$f: the parameter block is not mformat's"; diff <(bpb "$work/blank.img") <(bpb "$work/product-$f.img"); }
done

# A name in one case per part is carried by its short entry alone, its case
# in the entry's case bits: mdir shows it in that case, with no long name.
mdir -i "$work/product-dmf.img" :: | grep -q '^lower    txt ' && pass ||
  fail "lower.txt is not shown as lower case by mdir: $(mdir -i "$work/product-dmf.img" :: | grep -i lower)"

# An empty disk, and a label of one's own.
mkdir -p "$work/trees/empty"
di --label "Velkor 1" "$work/trees/empty" "$work/empty.img" >/dev/null || fail "empty folder"
check_image "$work/empty.img" "$work/trees/empty" 1440 "VELKOR 1"
# Every name that is 8.3 in one case per part takes one root entry: 15 of
# them and the label fill a DMF root folder; the sixteenth is one too many.
dmfroot=$work/trees/DMFROOT
mkdir -p "$dmfroot"
for i in $(seq -w 1 15); do : >"$dmfroot/file$i.txt"; done
di --format dmf "$dmfroot" "$work/dmfroot.img" >/dev/null && check_image "$work/dmfroot.img" "$dmfroot" dmf DMFROOT ||
  fail "15 single-case names and the label do not fit a DMF root folder"
: >"$dmfroot/file16.txt"
refused "DMFROOT does not fit a 1680 KB DMF image: its root folder needs 17 entries (with the label and long names), 1 more than the 16 there are" \
  di --format dmf "$dmfroot" "$work/out/dmfroot.img"
refused "DMFROOT does not fit a 1680 KB DMF1024 image: its root folder needs 17 entries" \
  di --format dmf1024 "$dmfroot" "$work/out/dmfroot.img"

# "." and ".." are labelled with the names of the folders they stand for.
(cd "$tree/a/b" && di . "$work/dot.img" >/dev/null && di .. "$work/dotdot.img" >/dev/null) || fail "diskimage . or .."
mlabel -s -i "$work/dot.img" :: | grep -qx " Volume label is B *" &&
  mlabel -s -i "$work/dotdot.img" :: | grep -qx " Volume label is A *" && pass ||
  fail "labels of . and ..: $(mlabel -s -i "$work/dot.img" ::) / $(mlabel -s -i "$work/dotdot.img" ::)"

# Reproducible: the same folder gives the same bytes; with SOURCE_DATE_EPOCH
# a copy made at another time does too, and carries that date.
di "$tree" "$work/again.img" >/dev/null
cmp -s "$work/product-1440.img" "$work/again.img" && pass || fail "the same folder gave other bytes"
copy=$work/copy/PRODUCT
mkdir -p "$work/copy"; cp -R "$tree" "$copy"; touch -d '2001-02-03 04:05:06' "$copy/BIG.BIN"
SOURCE_DATE_EPOCH=946782245 di "$tree" "$work/epoch1.img" >/dev/null
SOURCE_DATE_EPOCH=946782245 di "$copy" "$work/epoch2.img" >/dev/null
cmp -s "$work/epoch1.img" "$work/epoch2.img" && pass || fail "SOURCE_DATE_EPOCH: a copy gave other bytes"
mdir -i "$work/epoch1.img" :: | grep -q '^BIG      BIN.*2000-01-02  *3:04' && pass ||
  fail "SOURCE_DATE_EPOCH 946782245 (2000-01-02 03:04:05 UTC) is not the stamp: $(mdir -i "$work/epoch1.img" :: | grep BIG)"
cmp -s "$work/product-1440.img" "$work/epoch1.img" && fail "SOURCE_DATE_EPOCH changed nothing" || pass
# The serial number follows the content.
[ "$(mdir -i "$work/epoch1.img" :: | grep Serial)" != "$(mdir -i "$work/product-1440.img" :: | grep Serial)" ] && pass ||
  fail "two contents, one serial number"

# The same bytes on every host: a small fixed tree with SOURCE_DATE_EPOCH
# gives one image natively and under Wine, pinned by its digest (a change of
# the layout on purpose changes this value).
golden=$work/trees/golden
mkdir -p "$golden/Sub Folder/deeper"
printf 'Read me first.\r\n' >"$golden/Read Me.txt"
printf 'SETUP' >"$golden/SETUP.INI"
seq 1 3000 >"$golden/Sub Folder/numbers.txt"
: >"$golden/Sub Folder/deeper/EMPTY"
SOURCE_DATE_EPOCH=946782245 di --label GOLDEN "$golden" "$work/golden.img" >/dev/null
check_image "$work/golden.img" "$golden" 1440 GOLDEN
SOURCE_DATE_EPOCH=946782245 di --format dmf --label GOLDEN "$golden" "$work/golden-dmf.img" >/dev/null
check_image "$work/golden-dmf.img" "$golden" dmf GOLDEN
digest=$(sha256sum "$work/golden.img" | cut -d' ' -f1)
[ "$digest" = 6cfb4066c4cb6212497c89893b8a25d1c9f453ecfea6bcdc44debc3565f6dc84 ] && pass || fail "the fixed tree's image has digest $digest"
digest=$(sha256sum "$work/golden-dmf.img" | cut -d' ' -f1)
[ "$digest" = d123d4d4ee2975090398aedf4f66e6e7534cd0681268ac7e9f8f56143d49e944 ] && pass || fail "the fixed tree's DMF image has digest $digest"

# Does not fit: more root entries than the format has (224 with the label).
over=$work/trees/ROOTFULL
mkdir -p "$over"
for i in $(seq -w 1 224); do : >"$over/R$i.TXT"; done
refused "ROOTFULL does not fit a 1440 KB image: its root folder needs 225 entries (with the label and long names), 1 more than the 224 there are" \
  di "$over" "$work/out/rootfull.img"
# ... and folders that take more clusters than 512 bytes each: 400 one-byte
# files in one folder and a file of 2430 clusters fit 1,457,664 bytes by the
# builder's charges (512 per file unit and per folder: 1,449,472), but the
# folder's 402 entries take 26 clusters: 2856 in all.
full=$work/trees/FOLDERS
mkdir -p "$full/many"
for i in $(seq -w 1 400); do printf 'x' >"$full/many/M$i.DAT"; done
head -c $((2430 * 512)) /dev/zero >"$full/FILL.BIN"
refused "FOLDERS does not fit a 1440 KB image: its files and folders need 2856 clusters of 512 bytes, 9 more (4608 bytes) than the 2847 there are" \
  di "$full" "$work/out/folders.img"
# The same content fits a 2880 KB image.
di --format 2880 "$full" "$work/folders-2880.img" >/dev/null && pass || fail "FOLDERS in 2880"

# Bad input: a clear message, no image, no temporary file.
mkdir -p "$work/trees/colon" "$work/trees/utf8" "$work/trees/case" "$work/trees/link"
: >"$work/trees/colon/a:b"
: >"$work/trees/utf8/caf$(printf '\303\251')"
: >"$work/trees/case/a.txt"; : >"$work/trees/case/A.TXT"
ln -s /etc/passwd "$work/trees/link/PASSWD"  # Wine shows links as what they point to
: >"$work/plainfile"
mkdir -p "$work/out-folder/IMG"
refused "no such folder" di "$work/missing" "$work/out/x.img"
refused "not a folder" di "$work/plainfile" "$work/out/x.img"
refused "a name the image cannot hold (the character ':')" di "$work/trees/colon" "$work/out/x.img"
refused "a name the image cannot hold (a character outside printable ASCII)" di "$work/trees/utf8" "$work/out/x.img"
refused "differ only in case" di "$work/trees/case" "$work/out/x.img"
[ ${#emulator[@]} -ne 0 ] || refused "a link" di "$work/trees/link" "$work/out/x.img"
refused "cannot be written" di "$tree" "$work/out/no/such/dir/x.img"
refused "a folder of that name is in the way" di "$tree" "$work/out-folder/IMG"
refused "--format 1400: not one of 1440, 1200, 720, 2880, dmf, dmf1024" di --format 1400 "$tree" "$work/out/x.img"
refused "--format needs a value" di "$tree" "$work/out/x.img" --format
refused "a label holds at most 11 characters" di --label ABCDEFGHIJKL "$tree" "$work/out/x.img"
refused "unknown option --size" di --size 1440 "$tree" "$work/out/x.img"
refused "give one FOLDER and one IMAGE" di "$tree"
refused "SOURCE_DATE_EPOCH is \"yesterday\"" sde_yesterday "$tree" "$work/out/x.img"
# What is neither a file nor a folder is refused by name, never read as an
# empty file: a FIFO and (as root) a device node in the tree, and a file of
# 4 GiB or more (sparse here), whose size a FAT entry cannot count.
mkdir -p "$work/trees/fifo" "$work/trees/device" "$work/trees/huge"
mkfifo "$work/trees/fifo/PIPE"
truncate -s 4G "$work/trees/huge/HUGE.BIN"
refused "PIPE: not a regular file (a device or a pipe); an image holds only files and folders" \
  di "$work/trees/fifo" "$work/out/x.img"
refused "HUGE.BIN: 4294967296 bytes; an image holds only files below 4 GiB (4294967296 bytes)" \
  di "$work/trees/huge" "$work/out/x.img"
# A device node or a FIFO as the IMAGE is left as it is: never written
# through (which could wait for ever) nor replaced by a file.
mkfifo "$work/out-pipe"
targets=("$work/out-pipe")
if [ "$(id -u)" = 0 ] && mknod "$work/trees/device/NULL" c 1 3 && mknod "$work/out-null" c 1 3; then
  refused "NULL: not a regular file (a device or a pipe)" di "$work/trees/device" "$work/out/x.img"
  targets+=("$work/out-null")
fi
for target in "${targets[@]}"; do
  refused "$(native_path "$target"): not a regular file (a device or a pipe); it is left as it is" \
    timeout 60 "${emulator[@]}" "$bin/diskimage$suffix" "$(native_path "$tree")" "$(native_path "$target")"
  [ -p "$target" ] || [ -c "$target" ] && pass || fail "$target was replaced: $(ls -l "$target")"
done

# An image there before stays as it was when a run fails.
cp "$work/empty.img" "$work/kept.img"
di "$work/trees/colon" "$work/kept.img" 2>/dev/null && fail "colon tree accepted"
cmp -s "$work/empty.img" "$work/kept.img" && pass || fail "a failed run changed the image that was there"
# A read-only image is not replaced.
chmod a-w "$work/kept.img"
refused "cannot be put in place" di "$tree" "$work/kept.img"
cmp -s "$work/empty.img" "$work/kept.img" && [ -z "$(ls -A "$work" | grep '\.tmp$')" ] && pass ||
  fail "a read-only image was changed or a temporary file left"

# --all: a set where one disk does not fit writes no image at all.
set_base=$work/set
mkdir -p "$set_base"
cp -R "$work/trees/empty" "$set_base/DISK1"; cp -R "$over" "$set_base/DISK2"; cp -R "$tree" "$set_base/DISK3"
status=0
di --all "$set_base" >"$work/stdout" 2>"$work/stderr" || status=$?
[ "$status" -eq 1 ] && grep -q '^DISK1 fits a 1440 KB image' "$work/stdout" && grep -q '^DISK3 fits' "$work/stdout" &&
  grep -q 'DISK2 does not fit a 1440 KB image: its root folder needs 225' "$work/stderr" &&
  [ -z "$(ls "$set_base" | grep -i '\.img')" ] && pass || { fail "--all with DISK2 too full"; cat "$work/stdout" "$work/stderr"; }
refused "holds no disk folder" di --all "$work/trees"
refused "--label names one disk" di --all --label X "$set_base"
# The same on DMF, and a folder in the way of DISKS.TXT: nothing is written.
status=0
di --all --format dmf "$set_base" >"$work/stdout" 2>"$work/stderr" || status=$?
[ "$status" -eq 1 ] && grep -q 'DISK2 does not fit a 1680 KB DMF image: its root folder needs 225 entries' "$work/stderr" &&
  [ -z "$(ls "$set_base" | grep -i '\.img')" ] && pass || { fail "--all --format dmf with DISK2 too full"; cat "$work/stdout" "$work/stderr"; }
rm -rf "$set_base/DISK2"; mkdir "$set_base/DISKS.TXT"
status=0
di --all "$set_base" >"$work/stdout" 2>"$work/stderr" || status=$?
[ "$status" -eq 1 ] && grep -q 'DISKS.TXT: a folder of that name is in the way of the list' "$work/stderr" &&
  [ -z "$(ls "$set_base" | grep -i '\.img')" ] && pass || { fail "--all with a folder DISKS.TXT"; cat "$work/stdout" "$work/stderr"; }
# Without a setup.ini on disk 1 the disks are labelled DISKn.
rmdir "$set_base/DISKS.TXT"
di --all "$set_base" >/dev/null 2>"$work/stderr" || fail "--all on DISK1 and DISK3: $(cat "$work/stderr")"
check_image "$set_base/DISK1.IMG" "$set_base/DISK1" 1440 DISK1
check_image "$set_base/DISK3.IMG" "$set_base/DISK3" 1440 DISK3

# The packed sample: every disk an image that gives the disk back.
base=$work/sample
cp -R "$sample" "$base"
"${emulator[@]}" "$assets" "$(native_path "$base")"
cp "$bin/diskloom$suffix" "$bin/compress$suffix" "$base/"
"${emulator[@]}" "$base/diskloom$suffix" SIZE=1200 </dev/null >"$work/console.txt" 2>&1 || { fail "diskloom"; cat "$work/console.txt"; }
rm "$base/diskloom$suffix" "$base/compress$suffix"
# A set packed at SIZE=1200 is too big for 720 KB disks: refused whole.
status=0
di --all --format 720 "$base" >"$work/stdout" 2>"$work/stderr" || status=$?
[ "$status" -eq 1 ] && grep -q 'DISK1 does not fit a 720 KB image: its files and folders need' "$work/stderr" &&
  [ -z "$(ls "$base" | grep -i '\.img$\|^disks\.')" ] && pass || { fail "--all --format 720 on the sample"; cat "$work/stdout" "$work/stderr"; }
for f in 1440 1200 2880 dmf dmf1024; do
  di --all --format "$f" "$base" >"$work/all.txt" 2>&1 || { fail "--all --format $f on the sample"; cat "$work/all.txt"; }
  tr -d '\r' <"$work/all.txt" >"$work/all-lf.txt"
  disks=0 images=()
  for d in "$base"/DISK*/; do
    name=$(basename "$d")
    disks=$((disks + 1)) images+=("$name.IMG")
    # Labelled from setup.ini's Title=Velkor Sample Product.
    check_image "$base/$name.IMG" "$d" "$f" "VELKOR ${name#DISK}"
    grep -F "$(native_path "$base/$name.IMG"): " "$work/all-lf.txt" |
      grep -q ": [0-9]* files*, [0-9]* bytes used, [0-9]* bytes free$" && pass ||
      { fail "$f: no summary line for $name"; cat "$work/all.txt"; }
    grep -q "^$name.IMG  *$(image_bytes "$f") bytes  label VELKOR ${name#DISK}  *[0-9]* files*, [0-9]* bytes free"$'\r'"\$" "$base/DISKS.TXT" && pass ||
      { fail "$f: DISKS.TXT has no line for $name"; cat "$base/DISKS.TXT"; }
  done
  [ "$disks" -ge 3 ] && pass || fail "the sample made only $disks disks"
  grep -qxF "DOSBox, from BASE's folder (Ctrl+F4 changes the disk): imgmount a ${images[*]} -t floppy" "$work/all-lf.txt" &&
    grep -qF "imgmount a ${images[*]} -t floppy"$'\r' "$base/DISKS.TXT" && pass ||
    { fail "$f: no DOSBox line"; cat "$work/all.txt" "$base/DISKS.TXT"; }
  [ "$(cat "$base/DISKS.M3U")" = "$(printf '%s\n' "${images[@]}")" ] && pass || { fail "$f: DISKS.M3U"; cat "$base/DISKS.M3U"; }
  rm -f "$base"/DISK*.IMG
done
# Disk 1's root holds only names in one case per part: the label and eleven
# short entries, no long-name entry (attributes 0F), where long names took
# two entries for each. The DMF root folder is the 512 bytes after the boot sector and
# the two FATs of 3 sectors.
di --format dmf "$base/DISK1" "$work/disk1.img" >/dev/null
root_entries() { od -An -v -tu1 -j 3584 -N 512 -w32 "$1" | awk -v want="${2:-}" '$1 != 0 && (want == "" || $12 == want)' | wc -l; }
[ "$(root_entries "$work/disk1.img")" -eq 12 ] && [ "$(root_entries "$work/disk1.img" 15)" -eq 0 ] &&
  mdir -i "$work/disk1.img" :: | grep -q '^launcher exe ' && mdir -i "$work/disk1.img" :: | grep -q '^root  *<DIR>' && pass ||
  { fail "disk 1's root: $(root_entries "$work/disk1.img") entries: $(mdir -i "$work/disk1.img" ::)"; }

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
