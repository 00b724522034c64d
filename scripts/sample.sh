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

# Release builds as the kit makes them (no debug information in the programs
# that go onto the disks), in folders of their own so that the test command's
# build/native and build/win32 keep their settings.
native=build/sample-native
win32=build/sample-win32
mkdir -p build
echo "== building the programs ($native, $win32)"
cmake -S . -B "$native" -DCMAKE_BUILD_TYPE=Release -DCMAKE_EXE_LINKER_FLAGS=-s \
  >"$native.configure.log" 2>&1 || { cat "$native.configure.log"; exit 1; }
cmake --build "$native" -j "$jobs" --target diskloom compress szexpand diskimage diskcheck sample_assets \
  >"$native.build.log" 2>&1 || { cat "$native.build.log"; exit 1; }
cmake -S . -B "$win32" -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" \
  >"$win32.configure.log" 2>&1 || { cat "$win32.configure.log"; exit 1; }
cmake --build "$win32" -j "$jobs" --target launcher engine \
  >"$win32.build.log" 2>&1 || { cat "$win32.build.log"; exit 1; }

sample=out/sample
echo "== laying out $sample"
rm -rf "$sample"
mkdir -p out
cp -R examples/sample "$sample"
"$native"/bin/sample_assets "$sample"
# The kit: the builder and the compressor beside the product tree.
cp "$native"/bin/diskloom "$native"/bin/compress "$sample/"
# The real launcher and engine from the Windows build.
cp "$win32"/bin/launcher.exe "$sample/setup/launcher.exe"
cp "$win32"/bin/_install.ovr "$sample/setup/_install.ovr"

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
"$native"/bin/diskimage --all "$sample"

echo
echo "== the set checked: diskcheck --size 1200 $sample"
"$native"/bin/diskcheck --size 1200 "$sample"
