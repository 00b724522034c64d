#!/usr/bin/env bash
# Packs the sample product with the real diskloom and compress, then expands
# every file that setup.inf lists, from the disk and folder it names, and
# compares it byte for byte with the product's own file. Also checks that every
# file of the product tree has its line. For the Windows build it ends with a
# real install: the engine on DISK1, silent, into a scratch target, and the
# target and the system folder compared with the product.
#
#   pack_and_expand.sh SAMPLE BIN-DIR SAMPLE-ASSETS EXPANDER... [-- EMULATOR]
#
# Natively EXPANDER is szexpand (and msexpand, which reads standard input when
# given "-"); for the Windows build every program runs through EMULATOR (Wine)
# and the expander is lz_expand.exe, the platform's LZ API.
set -euo pipefail

sample=$1 bin=$2 assets=$3
shift 3
expanders=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do expanders+=("$1"); shift; done
emulator=()
if [ $# -gt 0 ]; then shift; emulator=("$@"); fi

work=$(mktemp -d "${TMPDIR:-/tmp}/diskloom-sample.XXXXXX")
trap 'rm -rf "$work"' EXIT
base="$work/product kit"  # a blank in the base directory on purpose

# A path as the program under test must be given it.
native_path() {
  if [ ${#emulator[@]} -eq 0 ]; then printf '%s' "$1"; else printf 'Z:%s' "${1//\//\\}"; fi
}
run() { "${emulator[@]}" "$@"; }

cp -R "$sample" "$base"
run "$assets" "$(native_path "$base")"
suffix=""
[ ${#emulator[@]} -eq 0 ] || suffix=.exe
cp "$bin/diskloom$suffix" "$bin/compress$suffix" "$base/"
# The kit's programs for disk 1, where the build has them.
for program in launcher.exe _install.ovr; do
  [ ${#emulator[@]} -eq 0 ] || cp "$bin/$program" "$base/setup/$program"
done
# And the sample's own library, which its install registers.
[ ${#emulator[@]} -eq 0 ] || cp "$bin/VLKCTL.OCX" "$base/root/"

cp -R "$base" "$work/fresh"
status=0
run "$base/diskloom$suffix" SIZE=1200 </dev/null >"$work/console.txt" 2>&1 || status=$?
if [ "$status" -ne 0 ] || [ ! -f "$base/DISK1/setup.inf" ]; then
  echo "diskloom failed (status $status):"; cat "$work/console.txt"; exit 1
fi

# The same kit packed again with compressions side by side gives the same
# console output, disks and work folder.
mv "$base" "$work/serial"
mv "$work/fresh" "$base"
DISKLOOM_JOBS=4 run "$base/diskloom$suffix" SIZE=1200 </dev/null >"$work/console-jobs.txt" 2>&1 || status=$?
cmp "$work/console.txt" "$work/console-jobs.txt" ||
  { echo "with DISKLOOM_JOBS=4 the console output differs:"; diff "$work/console.txt" "$work/console-jobs.txt"; exit 1; }
diff -r "$work/serial" "$base" || { echo "with DISKLOOM_JOBS=4 the kit differs"; exit 1; }
rm -rf "$work/serial"

lines=0 failures=0
while IFS=, read -r disk name year month day size dir rest; do
  disk=${disk// /}; name=${name#"${name%%[! ]*}"}; size=${size// /}
  [ "$year,$month,$day" = "1992,01,30" ] || { echo "bad date in line for $name"; failures=$((failures + 1)); }
  relative=${dir//\\//}
  packed="$base/DISK$disk/$relative/$name"
  original="$base/$relative/$name"
  lines=$((lines + 1))
  [ -f "$packed" ] || { echo "missing on DISK$disk: $relative/$name"; failures=$((failures + 1)); continue; }
  [ "$(stat -c %s "$original")" = "$size" ] || { echo "size field of $name is $size"; failures=$((failures + 1)); }
  for expander in "${expanders[@]}"; do
    out="$work/expanded"
    rm -f "$out"
    if [ "$(basename "$expander")" = msexpand ]; then
      "$expander" <"$packed" >"$out" 2>/dev/null || true
    else
      run "$expander" "$(native_path "$packed")" "$(native_path "$out")" || true
    fi
    if ! cmp -s "$out" "$original"; then
      echo "$(basename "$expander"): DISK$disk/$relative/$name does not expand to the original"
      failures=$((failures + 1))
    fi
  done
done < <(tr -d '\r' <"$base/DISK1/setup.inf")

trees=()
for tree in system ntsys32 root; do [ -d "$base/$tree" ] && trees+=("$tree"); done
files=$(cd "$base" && find "${trees[@]}" -type f ! -path '*/.*' | wc -l)
if [ "$files" -ne "$lines" ]; then
  echo "the product tree has $files files but setup.inf has $lines lines"
  failures=$((failures + 1))
fi
disks=$(ls -d "$base"/DISK* | wc -l)
echo "$lines files on $disks disks, each checked with ${#expanders[@]} reader(s); $failures failure(s)"
[ "$disks" -ge 3 ] || { echo "the sample should need at least three disks"; exit 1; }
[ "$failures" -eq 0 ] || exit 1
[ ${#emulator[@]} -ne 0 ] || exit 0

# The install. The system folder is the prefix's own: what the sample puts
# there is removed again afterwards, unless it was there before.
system32=$(run winepath -u 'C:\windows\system32' 2>/dev/null)
[ -d "$system32" ] || { echo "cannot find the system folder of the Wine prefix"; exit 1; }
placed=() made=()
while IFS= read -r rel; do
  [ -e "$system32/$rel" ] || placed+=("$system32/$rel")
done < <(cd "$base/system" && find . -type f ! -name '.*' -printf '%P\n')
while IFS= read -r rel; do
  [ -e "$system32/$rel" ] || made=("$system32/$rel" "${made[@]}")
done < <(cd "$base/system" && find . -mindepth 1 -type d -printf '%P\n')
target="$work/installed"
status=0
run "$base/DISK1/_install.ovr" "$(native_path "$base/DISK1")" /S /ACCEPT "/D=$(native_path "$target")" \
  "/LOG=$(native_path "$work/install.log")" </dev/null || status=$?
# The install adds its uninstaller (UNINSTAL.EXE and UNINSTAL.LOG).
listing() { (cd "$1" && find . -type f ! -name '.*' ! -name UNINSTAL.EXE ! -name UNINSTAL.LOG -exec md5sum {} + | sort -k 2); }
if [ "$status" -ne 0 ] || [ "$(listing "$base/root")" != "$(listing "$target")" ]; then
  echo "the install from DISK1 failed (status $status) or differs from the product:"
  diff <(listing "$base/root") <(listing "$target") | head -20
  cat "$work/install.log"
  failures=$((failures + 1))
fi
while IFS= read -r rel; do
  cmp -s "$base/system/$rel" "$system32/$rel" || { echo "system32/$rel differs"; failures=$((failures + 1)); }
done < <(cd "$base/system" && find . -type f ! -name '.*' -printf '%P\n')
rm -f "${placed[@]}"
for dir in "${made[@]}"; do rmdir "$dir" 2>/dev/null; done
echo "installed from DISK1: $(find "$target" -type f | wc -l) files; $failures failure(s)"
[ "$failures" -eq 0 ]
