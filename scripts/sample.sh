#!/usr/bin/env bash
# The packager's first run: builds the programs, lays out a scratch copy of the
# sample product in out/sample with the kit beside it, and packs it into a
# disk set with SIZE=1200. Shows the builder's own output, the manifest and the
# disks it made, then writes a 1.44 MB floppy image of each disk (DISKn.IMG)
# and checks the set with diskcheck.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
jobs=$(nproc)

bash scripts/install-deps.sh </dev/null

mkdir -p build
echo "== building the programs (build/native, build/win32)"
cmake -S . -B build/native >build/native.configure.log 2>&1 || { cat build/native.configure.log; exit 1; }
cmake --build build/native -j "$jobs" --target diskloom compress szexpand diskimage diskcheck sample_assets >/dev/null
cmake -S . -B build/win32 -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" \
  >build/win32.configure.log 2>&1 || { cat build/win32.configure.log; exit 1; }
cmake --build build/win32 -j "$jobs" >/dev/null

sample=out/sample
echo "== laying out $sample"
rm -rf "$sample"
mkdir -p out
cp -R examples/sample "$sample"
build/native/bin/sample_assets "$sample"
# The kit: the builder and the compressor beside the product tree.
cp build/native/bin/diskloom build/native/bin/compress "$sample/"
# The real launcher and engine from the Windows build.
[ -f build/win32/bin/launcher.exe ] && cp build/win32/bin/launcher.exe "$sample/setup/launcher.exe"
[ -f build/win32/bin/_install.ovr ] && cp build/win32/bin/_install.ovr "$sample/setup/_install.ovr"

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
build/native/bin/diskimage --all "$sample"

echo
echo "== the set checked: diskcheck --size 1200 $sample"
build/native/bin/diskcheck --size 1200 "$sample"
