#!/usr/bin/env bash
# The installer engine installs from the content of the floppy images: the
# sample is packed with the real engine on disk 1, every disk becomes an
# image with diskimage (1.44 MB, and DMF in both cluster sizes), and mcopy
# extracts each image, once into a folder
# DISKn of a Wine drive F: (the engine finds each disk beside DISK1), once
# all into the root of a drive A: (the engine finds each disk where the one
# before it was; 1.44 MB only). The engine installs silently from each
# (/S /D=). Then, as
# a user would: launcher.exe started from a drive A: that holds disk 1's
# image content, the pages driven by ui_driver, and at each disk prompt the
# drive's content swapped for the next image's. Every time the installed
# tree and the system folder's files must be the product's, byte for byte.
# Windows build only, in a Wine prefix of its own, inside an X display.
#
#   install_from_images.sh BIN-DIR SAMPLE PREFIX UI-DRIVER
set -uo pipefail

bin=$1 sample=$2 prefix=$3 driver=$4
[ -n "${DISPLAY:-}" ] || { echo "install_from_images: no X display (run it inside xvfb-run)"; exit 1; }
work=$(mktemp -d "${TMPDIR:-/tmp}/diskloom-floppies.XXXXXX")
trap 'rm -f "$prefix/dosdevices/a:" "$prefix/dosdevices/f:"; rm -rf "$work"; WINEPREFIX=$prefix wineserver -k >/dev/null 2>&1' EXIT
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export MTOOLS_SKIP_CHECK=1
unset SOURCE_DATE_EPOCH
w() { timeout 300 wine "$@"; }
z() { printf 'Z:%s' "${1//\//\\}"; }

if [ ! -d "$prefix/dosdevices" ]; then
  w wineboot -i </dev/null >/dev/null 2>&1 || { echo "cannot make the Wine prefix"; exit 1; }
fi

# Pack the sample with the real engine and launcher in its install library.
base=$work/kit
cp -R "$sample" "$base"
w "$bin/sample_assets.exe" "$(z "$base")" || { echo "sample_assets failed"; exit 1; }
cp "$bin/_install.ovr" "$bin/launcher.exe" "$base/setup/"
cp "$bin/VLKCTL.OCX" "$base/root/"
cp "$bin/diskloom.exe" "$bin/compress.exe" "$base/"
w "$base/diskloom.exe" SIZE=1200 </dev/null >"$work/console.txt" 2>&1 || { echo "diskloom failed"; cat "$work/console.txt"; exit 1; }

# extract FORMAT FOLDER: one image per disk in FORMAT, each read back with
# mcopy into FOLDER/DISKn (for a drive F:); the images stay in BASE.
extract() {
  local format=$1 folder=$2 image name
  w "$bin/diskimage.exe" --all --format "$format" "$(z "$base")" >"$work/images-$format.txt" 2>&1 ||
    { echo "diskimage --all --format $format failed"; cat "$work/images-$format.txt"; exit 1; }
  mkdir -p "$folder"
  disks=0
  for image in "$base"/DISK*.IMG; do
    name=$(basename "$image" .IMG)
    mkdir "$folder/$name"
    mcopy -s -n -i "$image" '::*' "$folder/$name/" || { echo "mcopy of $name failed"; exit 1; }
    disks=$((disks + 1))
  done
  [ "$disks" -ge 3 ] || { echo "the sample made only $disks disks"; exit 1; }
}
# The distribution format in both cluster sizes first, then the 1.44 MB
# images that the rest of the test uses.
extract dmf "$work/floppies-dmf"
extract dmf1024 "$work/floppies-dmf1024"
floppies=$work/floppies
extract 1440 "$floppies"
# And every image's content in one folder, as a drive that holds whichever
# disk is asked for: the engine looks for disk n where it found disk n-1.
one_drive=$work/one-drive
mkdir "$one_drive"
for image in "$base"/DISK*.IMG; do
  mcopy -s -n -i "$image" '::*' "$one_drive/" || { echo "mcopy of $image failed"; exit 1; }
done

failures=0
# install LETTER FOLDER ENGINE-FOLDER TARGET LAST-DISK-FOLDER: maps drive
# LETTER to FOLDER, installs silently from ENGINE-FOLDER (as the launcher
# passes it) into C:\TARGET, checks that the log found the last disk in
# LAST-DISK-FOLDER, and compares what was installed with the product tree.
install() {
  local letter=$1 folder=$2 from=$3 name=$4 last=$5
  local target=$prefix/drive_c/$name log=$prefix/drive_c/$name.log
  rm -rf "$target"
  ln -sfn "$folder" "$prefix/dosdevices/$letter:"
  local engine=$folder/${from#*:}
  engine=${engine//\\//}/_install.ovr
  local status=0
  w "$engine" "$from" /S /ACCEPT "/D=C:\\$name" "/LOG=C:\\$name.log" </dev/null >/dev/null 2>&1 || status=$?
  rm -f "$prefix/dosdevices/$letter:"
  if [ "$status" -ne 0 ]; then
    echo "$from: the engine ended with status $status; its log:"; cat "$log" 2>/dev/null
    failures=$((failures + 1)); return
  fi
  tr -d '\r' <"$log" | grep -qxF "disk $disks found in $last" ||
    { echo "$from: the log does not say disk $disks was found in $last"; failures=$((failures + 1)); }
  compare "$from ($name)" "$target"
}

# compare WHAT TARGET: every file of the product tree (names beginning with
# a dot are not packed) is installed as it is, and nothing else is.
compare() {
  local from=$1 target=$2
  local packed=0 file relative
  while IFS= read -r -d '' file; do
    relative=${file#"$base/root/"}
    packed=$((packed + 1))
    cmp -s "$file" "$target/$relative" || { echo "$from: $relative was not installed as it is"; failures=$((failures + 1)); }
  done < <(find "$base/root" -type f ! -path '*/.*' -print0)
  while IFS= read -r -d '' file; do
    relative=${file#"$base/system/"}
    cmp -s "$file" "$prefix/drive_c/windows/system32/$relative" ||
      { echo "$from: system file $relative was not installed as it is"; failures=$((failures + 1)); }
  done < <(find "$base/system" -type f ! -name '.*' -print0)
  local files
  # Every install adds its uninstaller: UNINSTAL.EXE and UNINSTAL.LOG.
  files=$(find "$target" -type f ! -name UNINSTAL.EXE ! -name UNINSTAL.LOG | wc -l)
  [ "$files" -eq "$packed" ] || { echo "$from: $files files installed, the product has $packed"; failures=$((failures + 1)); }
  echo "$from: installed $files files from $disks floppy images"
}

install f "$floppies" 'F:\DISK1' Velkor-from-floppies "F:\\DISK$disks"
install f "$work/floppies-dmf" 'F:\DISK1' Velkor-from-dmf "F:\\DISK$disks"
install f "$work/floppies-dmf1024" 'F:\DISK1' Velkor-from-dmf1024 "F:\\DISK$disks"
install a "$one_drive" 'A:' Velkor-from-a 'A:'

# Through the launcher, with the pages driven and the disks swapped in A:.
floppy=$work/floppy
mkdir "$floppy"
cp -R "$floppies/DISK1/." "$floppy/"
ln -sfn "$floppy" "$prefix/dosdevices/a:"
target=$prefix/drive_c/Velkor-swapped
rm -rf "$target"
w 'A:\launcher.exe' </dev/null >/dev/null 2>&1
w "$driver" "Velkor Sample Product" 'C:\Velkor-swapped' --swap 'A:' "$(z "$floppies")" \
  </dev/null >"$work/driver.out" 2>&1
driven=$?
rm -f "$prefix/dosdevices/a:"
tr -d '\r' <"$work/driver.out" >"$work/driver.txt"
status=$(sed -n 's/^engine exit status \([0-9]*\).*/\1/p' "$work/driver.txt")
asked=$(grep -c '^asked for disk' "$work/driver.txt")
if [ "$driven" -ne 0 ] || [ "$status" != 0 ]; then
  echo "A: swapped: the driver ended with $driven, the engine with ${status:-no status}:"
  sed 's/^/    /' "$work/driver.txt"
  failures=$((failures + 1))
elif [ "$asked" -ne $((disks - 1)) ]; then
  echo "A: swapped: $asked disk prompts for $disks disks"; failures=$((failures + 1))
else
  compare "A: swapped at $asked prompts" "$target"
fi
echo "$failures failure(s)"
[ "$failures" -eq 0 ]
