#!/usr/bin/env bash
# The packager's first run: builds the programs, lays out a scratch copy of the
# sample product in out/sample with the kit beside it, and packs it into a
# disk set with SIZE=1200. Shows the builder's own output, the manifest and the
# disks it made, then writes a 1.44 MB floppy image of each disk (DISKn.IMG)
# and checks the set with diskcheck.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/sample_lib.sh

bash scripts/install-deps.sh </dev/null

echo "== building the programs ($sample_native, $sample_win32)"
build_sample_programs

sample=out/sample
echo "== laying out $sample"
lay_out_sample "$sample"

echo "== running diskloom SIZE=1200 in $sample"
status=0
(cd "$sample" && ./diskloom SIZE=1200) || status=$?
echo
echo "(diskloom ended with status $status)"

[ -f "$sample/DISK1/setup.inf" ] || { echo "sample: no setup.inf was written" >&2; exit 1; }
echo
echo "== $sample/DISK1/setup.inf (CR LF line ends shown as plain lines)"
tr -d '\r' <"$sample/DISK1/setup.inf"
echo
echo "== the disks"
for d in "$sample"/DISK*; do
  printf '%s: %s files, %s bytes\n' "$(basename "$d")" \
    "$(find "$d" -type f | wc -l)" "$(find "$d" -type f -printf '%s\n' | awk '{s+=$1} END {print s+0}')"
done

echo
echo "== floppy images: diskimage --all $sample"
"$sample_native"/bin/diskimage --all "$sample"

echo
echo "== the set checked: diskcheck --size 1200 $sample"
"$sample_native"/bin/diskcheck --size 1200 "$sample"
