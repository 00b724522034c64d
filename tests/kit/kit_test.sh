#!/usr/bin/env bash
# The kit as a packager downloads it: checks the archives against SHA256SUMS,
# unpacks each into an empty folder, checks that every file the kit's
# documentation lists is there, lays out a small product as that
# documentation tells a newcomer to, packs it with the kit's own diskloom
# (natively from the Linux archive, diskloom.exe under Wine from the
# Windows one), expands every
# packed file back with the kit's szexpand, checks the set with diskcheck,
# makes its floppy images with diskimage, and installs the Windows set
# silently with the kit's engine under Wine.
#
#   kit_test.sh KIT-DIR WORK-DIR
# KIT-DIR holds what scripts/kit.sh wrote; WORK-DIR is emptied and used for
# the unpacked kits and the Wine prefix.
set -euo pipefail

kit=$(cd "$1" && pwd)
# The lists of the kit's files are those of its documentation.
docs=$(cd "$(dirname "$0")/../../docs" && pwd)
work=$2
rm -rf "$work"
mkdir -p "$work"
work=$(cd "$work" && pwd)

failures=0
fail() { echo "kit test: $*"; failures=$((failures + 1)); }

(cd "$kit" && sha256sum --quiet -c SHA256SUMS) || fail "the archives do not match SHA256SUMS"
zip=$(cd "$kit" && ls diskloom-*-win32.zip)
tgz=$(cd "$kit" && ls diskloom-*-linux-x86_64.tar.gz)
version=${zip#diskloom-}
version=${version%-win32.zip}
[ "$tgz" = "diskloom-$version-linux-x86_64.tar.gz" ] || fail "the archives carry different versions: $zip, $tgz"

# Every file that the table under HEADING names (in backticks in
# the first column) must be in the unpacked folder.
check_listed_files() {  # check_listed_files DOC HEADING FOLDER
  local names
  names=$(tr -d '\r' <"$1" | awk -v h="$2" '
    $0 == h { on = 1; next }
    on && /^#/ { exit }
    on && /^\| `/ { split($0, c, "|"); n = split(c[2], f, "`"); for (i = 2; i <= n; i += 2) print f[i] }')
  [ -n "$names" ] || { fail "$1 has no list of files under '$2'"; return; }
  while IFS= read -r name; do
    [ -e "$3/$name" ] || fail "$(basename "$3") lacks $name, which $(basename "$1") lists"
  done <<<"$names"
}

# Each of the kit's own programs names the archive's version.
check_versions() {  # check_versions RUN BASE SUFFIX
  local run=$1 base=$2 suffix=$3 p said
  for p in compress szexpand diskimage diskcheck; do
    said=$($run "$base/$p$suffix" --version | tr -d '\r') || true
    [ "$said" = "$p (diskloom) $version" ] || fail "$p$suffix --version says '$said'"
  done
}
native() { "$@"; }

# diskcheck on the set (sound, exit 0), then an image of each disk, each of
# the format's exact size and clean by fsck.fat.
check_and_image() {  # check_and_image RUN BASE SUFFIX
  local run=$1 base=$2 suffix=$3 status=0 disk
  (cd "$base" && $run "./diskcheck$suffix" --size 1200 . </dev/null >"$work/check.txt" 2>&1) || status=$?
  [ "$status" -eq 0 ] || { fail "diskcheck$suffix says the set is not sound (status $status)"; cat "$work/check.txt"; }
  status=0
  (cd "$base" && $run "./diskimage$suffix" --all . </dev/null >"$work/image.txt" 2>&1) || status=$?
  [ "$status" -eq 0 ] || { fail "diskimage$suffix --all ended with status $status"; cat "$work/image.txt"; }
  for disk in "$base"/DISK[0-9]*; do
    [ -d "$disk" ] || continue
    [ "$(stat -c %s "$disk.IMG" 2>/dev/null)" = 1474560 ] || { fail "no 1.44 MB image for $(basename "$disk")"; continue; }
    fsck.fat -n "$disk.IMG" >/dev/null 2>&1 || fail "fsck.fat finds faults in $(basename "$disk").IMG"
  done
  echo "$(tr -d '\r' <"$work/check.txt" | tail -1); $(ls "$base"/DISK*.IMG | wc -l) images"
}

# The product: a few folders, an empty file, a name with a blank, and enough
# incompressible bytes for two disks of SIZE=1200.
lay_out_product() {  # lay_out_product BASE
  mkdir -p "$1/root/doc" "$1/root/data/more" "$1/system"
  head -c 700000 /dev/urandom >"$1/root/data/BIG1.DAT"
  head -c 700000 /dev/urandom >"$1/root/data/more/BIG2.DAT"
  seq 1 2000 >"$1/root/doc/NUMBERS.TXT"
  printf 'Read me first.\r\n' >"$1/root/doc/Read Me.txt"
  : >"$1/root/EMPTY.DAT"
  head -c 5000 /dev/urandom >"$1/system/HELPER.DLL"
  sed -i 's/^Title=.*/Title=Kit Test/' "$1/setup/setup.ini"
}

# Each line of setup.inf names a file on a disk: expand it with EXPAND and
# compare it with the product's file.
check_disk_set() {  # check_disk_set BASE EXPAND...
  local base=$1; shift
  local lines=0 disk name year month day size dir rest
  [ -f "$base/DISK1/setup.inf" ] || { fail "$base: no DISK1/setup.inf"; return; }
  [ -d "$base/DISK2" ] || fail "$base: the product was meant to fill two disks"
  for f in launcher.exe _install.ovr setup.ini lzexpand.dll lz32.dll; do
    cmp -s "$base/setup/$f" "$base/DISK1/$f" || fail "$base: DISK1/$f is not the kit's setup/$f"
  done
  while IFS=, read -r disk name year month day size dir rest; do
    disk=${disk// /}; name=${name#"${name%%[! ]*}"}
    local relative=${dir//\\//}
    rm -f "$work/expanded"
    "$@" "$base/DISK$disk/$relative/$name" "$work/expanded" ||
      { fail "$base: DISK$disk/$relative/$name does not expand"; continue; }
    cmp -s "$work/expanded" "$base/$relative/$name" || fail "$base: $relative/$name came back different"
    lines=$((lines + 1))
  done < <(tr -d '\r' <"$base/DISK1/setup.inf")
  local files
  files=$(cd "$base" && find root system -type f | wc -l)
  [ "$lines" -eq "$files" ] || fail "$base: setup.inf lists $lines files, the product has $files"
  echo "$lines files packed on $(cd "$base" && ls -d DISK* | wc -l) disks and expanded back"
}

echo "== the Linux archive"
mkdir "$work/linux"
tar -C "$work/linux" -xzf "$kit/$tgz"
base=$work/linux/diskloom-$version-linux-x86_64
[ -d "$base" ] || fail "$tgz does not unpack into diskloom-$version-linux-x86_64/"
check_listed_files "$docs/kit.md" "### The Linux archive" "$base"
check_versions native "$base" ""
lay_out_product "$base"
status=0
(cd "$base" && ./diskloom SIZE=1200 </dev/null >"$work/linux.console" 2>&1) || status=$?
[ "$status" -eq 0 ] || { fail "diskloom ended with status $status"; cat "$work/linux.console"; }
check_disk_set "$base" "$base/szexpand"
check_and_image native "$base" ""

echo "== the Windows archive, under Wine"
mkdir "$work/win32"
unzip -q "$kit/$zip" -d "$work/win32"
base=$work/win32/diskloom-$version-win32
[ -d "$base" ] || fail "$zip does not unpack into diskloom-$version-win32/"
check_listed_files "$docs/kit.md" "### The Windows archive" "$base"
export WINEPREFIX=$work/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
timeout 300 wineboot -i </dev/null >/dev/null 2>&1 || fail "wineboot failed"
wine_path() { printf 'Z:%s' "${1//\//\\}"; }
wine_expand() { timeout 120 wine "$base/szexpand.exe" "$(wine_path "$1")" "$(wine_path "$2")"; }
wine_run() { timeout 300 wine "$@"; }
check_versions wine_run "$base" .exe
lay_out_product "$base"
status=0
(cd "$base" && timeout 600 wine ./diskloom.exe SIZE=1200 </dev/null >"$work/win32.console" 2>&1) || status=$?
[ "$status" -eq 0 ] || { fail "diskloom.exe ended with status $status"; cat "$work/win32.console"; }
check_disk_set "$base" wine_expand
check_and_image wine_run "$base" .exe

echo "== a silent install of the packed set, under Wine"
# As a user's machine would run it from the disk: the engine from DISK1.
target=$WINEPREFIX/drive_c/KITTEST
status=0
timeout 300 wine "$base/DISK1/_install.ovr" "$(wine_path "$base/DISK1")" /S '/D=C:\KITTEST' \
  "/LOG=$(wine_path "$work/install.log")" </dev/null >"$work/install.console" 2>&1 || status=$?
[ "$status" -eq 0 ] || { fail "the engine ended with status $status"; cat "$work/install.log" "$work/install.console" 2>/dev/null; }
installed=0
while IFS= read -r file; do
  cmp -s "$base/root/$file" "$target/$file" || fail "C:\\KITTEST\\$file is not the product's root/$file"
  installed=$((installed + 1))
done < <(cd "$base/root" && find . -type f | sed 's|^\./||')
cmp -s "$base/system/HELPER.DLL" "$WINEPREFIX/drive_c/windows/system32/HELPER.DLL" ||
  fail "the system folder has no HELPER.DLL from system/"
echo "$installed files of root/ and one of system/ installed"
timeout 60 wineserver -k >/dev/null 2>&1 || true

if [ "$failures" -ne 0 ]; then
  echo "kit test: $failures failures"
  exit 1
fi
echo "kit test: both archives work as downloaded"
