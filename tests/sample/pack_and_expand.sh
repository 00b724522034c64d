#!/usr/bin/env bash
# Packs the sample product with the real diskloom and compress, then expands
# every file that setup.inf lists, from the disk and folder it names, and
# compares it byte for byte with the product's own file. Also checks that every
# file of the product tree has its line.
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

status=0
run "$base/diskloom$suffix" SIZE=1200 </dev/null >"$work/console.txt" 2>&1 || status=$?
if [ "$status" -ne 0 ] || [ ! -f "$base/DISK1/setup.inf" ]; then
  echo "diskloom failed (status $status):"; cat "$work/console.txt"; exit 1
fi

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
[ "$failures" -eq 0 ]
