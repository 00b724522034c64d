#!/usr/bin/env bash
# The installer engine installs from the content of the floppy images: the
# sample is packed with the real engine on disk 1, every disk becomes an
# image with diskimage, mcopy extracts each image into a folder DISKn on a
# Wine drive of its own (F:), and the engine installs silently from there
# (/S /D=). The installed tree and the system folder's files must be the
# product's, byte for byte. Windows build only, in a Wine prefix of its own.
#
#   install_from_images.sh BIN-DIR SAMPLE PREFIX
set -uo pipefail

bin=$1 sample=$2 prefix=$3
work=$(mktemp -d "${TMPDIR:-/tmp}/diskloom-floppies.XXXXXX")
trap 'rm -rf "$work"; WINEPREFIX=$prefix wineserver -k >/dev/null 2>&1' EXIT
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
cp "$bin/diskloom.exe" "$bin/compress.exe" "$base/"
w "$base/diskloom.exe" SIZE=1200 </dev/null >"$work/console.txt" 2>&1 || { echo "diskloom failed"; cat "$work/console.txt"; exit 1; }

# One image per disk, each read back with mcopy into a folder of drive F:.
w "$bin/diskimage.exe" --all "$(z "$base")" >"$work/images.txt" 2>&1 || { echo "diskimage --all failed"; cat "$work/images.txt"; exit 1; }
floppies=$work/floppies
mkdir -p "$floppies"
disks=0
for image in "$base"/DISK*.IMG; do
  name=$(basename "$image" .IMG)
  mkdir "$floppies/$name"
  mcopy -s -n -i "$image" '::*' "$floppies/$name/" || { echo "mcopy of $name failed"; exit 1; }
  disks=$((disks + 1))
done
[ "$disks" -ge 3 ] || { echo "the sample made only $disks disks"; exit 1; }
ln -sfn "$floppies" "$prefix/dosdevices/f:"

# Install silently from F:\DISK1, as the launcher would start the engine.
target=$prefix/drive_c/Velkor-from-floppies
rm -rf "$target"
status=0
w "$floppies/DISK1/_install.ovr" 'F:\DISK1' /S '/D=C:\Velkor-from-floppies' '/LOG=C:\floppies-install.log' \
  </dev/null >/dev/null 2>&1 || status=$?
rm -f "$prefix/dosdevices/f:"
log=$prefix/drive_c/floppies-install.log
if [ "$status" -ne 0 ]; then
  echo "the engine ended with status $status; its log:"; cat "$log" 2>/dev/null; exit 1
fi

failures=0
# Every file of the product tree (names beginning with a dot are not packed)
# is installed as it is, and nothing else is.
packed=0
while IFS= read -r -d '' file; do
  relative=${file#"$base/root/"}
  packed=$((packed + 1))
  cmp -s "$file" "$target/$relative" || { echo "$relative was not installed as it is"; failures=$((failures + 1)); }
done < <(find "$base/root" -type f ! -path '*/.*' -print0)
systemdir=$prefix/drive_c/windows/system32
while IFS= read -r -d '' file; do
  relative=${file#"$base/system/"}
  cmp -s "$file" "$systemdir/$relative" || { echo "system file $relative was not installed as it is"; failures=$((failures + 1)); }
done < <(find "$base/system" -type f ! -name '.*' -print0)
files=$(find "$target" -type f | wc -l)
[ "$files" -eq "$packed" ] || { echo "$files files installed, the product has $packed"; failures=$((failures + 1)); }
echo "installed $files files from $disks floppy images; $failures failure(s)"
[ "$failures" -eq 0 ]
