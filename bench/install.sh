#!/usr/bin/env bash
# Benchmark of the installer engine: the libwine DLL tree of Debian's wine32
# (several hundred MB) packed by diskloom at SIZE=100000, then installed by
# _install.ovr /S under Wine, against the floor of expanding the same files
# with szexpand's own code in one loop under Wine (bench/szexpand_loop.exe,
# one process, so that no process start is counted). Prints the bytes, the
# disks, the best and median of BENCH_RUNS runs of each, and the engine's
# time over the floor's. Every install is checked byte for byte once.
#
# Needs: the native and the Windows build (made here if missing), wine32.
# Environment: BENCH_DIR (scratch, default build/bench-install), BENCH_RUNS
# (default 3), BENCH_TREE (default the wine32 DLL folder).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
work=${BENCH_DIR:-build/bench-install}
runs=${BENCH_RUNS:-3}
tree=${BENCH_TREE:-/usr/lib/i386-linux-gnu/wine/i386-windows}
[ -d "$tree" ] || { echo "bench: $tree is missing (apt-get install wine32:i386)" >&2; exit 1; }

mkdir -p build
[ -f build/native/CMakeCache.txt ] || cmake -S . -B build/native >/dev/null
cmake --build build/native -j 8 --target diskloom compress >/dev/null
[ -f build/win32/CMakeCache.txt ] ||
  cmake -S . -B build/win32 -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" >/dev/null
cmake --build build/win32 -j 8 --target engine szexpand_loop >/dev/null

rm -rf "$work"
mkdir -p "$work/kit/root" "$work/kit/setup"
work=$(cd "$work" && pwd)
# The tree's plain files (links left out), folders kept.
(cd "$tree" && find . -type f -printf "%P\n") | while IFS= read -r f; do mkdir -p "$work/kit/root/$(dirname "$f")"; cp -p "$tree/$f" "$work/kit/root/$f"; done
cp build/native/bin/diskloom build/native/bin/compress "$work/kit/"
cp build/win32/bin/_install.ovr "$work/kit/setup/"
cp examples/sample/setup/lzexpand.dll examples/sample/setup/lz32.dll "$work/kit/setup/"
printf '[Setup]\r\nTitle=Benchmark\r\nTarget=C:\\BENCH\r\n' >"$work/kit/setup/setup.ini"
files=$(find "$work/kit/root" -type f | wc -l)
bytes=$(find "$work/kit/root" -type f -printf '%s\n' | awk '{ s += $1 } END { print s }')

echo "== packing $files files, $bytes bytes (diskloom SIZE=100000)"
start=$(date +%s.%N)
(cd "$work/kit" && ./diskloom SIZE=100000 </dev/null >"$work/pack.log" 2>&1) || { cat "$work/pack.log"; exit 1; }
end=$(date +%s.%N)
disks=$(ls -d "$work/kit"/DISK* | wc -l)
packed=$(find "$work/kit"/DISK* -path '*/root/*' -type f -printf '%s\n' | awk '{ s += $1 } END { print s }')
echo "   $disks disks, $packed compressed bytes, packed in $(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.1f", b - a }') s"

export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wineboot -i </dev/null >/dev/null 2>&1
wineserver -w
wineserver -p </dev/null >/dev/null 2>&1
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT
winpath() { printf 'Z:%s' "${1//\//\\}"; }

# The floor's list: every compressed file of the set and its target.
: >"$work/list.txt"
while IFS=, read -r disk name _ _ _ _ dir _; do
  disk=${disk// /}; name=${name#"${name%%[! ]*}"}
  rel=${dir//\\//}
  printf '%s\t%s\r\n' "$(winpath "$work/kit/DISK$disk/$rel/$name")" \
    "$(winpath "$work/floor/${rel#root}/$name")" >>"$work/list.txt"
done < <(tr -d '\r' <"$work/kit/DISK1/setup.inf")

seconds() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", b - a }'; }
engine_times=() floor_times=()
for run in $(seq 1 "$runs"); do
  rm -rf "$work/target" "$work/floor"
  (cd "$work/kit/root" && find . -type d -printf '%P\n') | while IFS= read -r d; do mkdir -p "$work/floor/$d"; done
  sync
  start=$(date +%s.%N)
  wine build/win32/bin/szexpand_loop.exe "$(winpath "$work/list.txt")" </dev/null
  end=$(date +%s.%N)
  floor_times+=("$(seconds "$start" "$end")")
  sync
  start=$(date +%s.%N)
  status=0
  wine "$work/kit/DISK1/_install.ovr" "$(winpath "$work/kit/DISK1")" /S "/D=$(winpath "$work/target")" \
    "/LOG=$(winpath "$work/install.log")" </dev/null || status=$?
  end=$(date +%s.%N)
  engine_times+=("$(seconds "$start" "$end")")
  [ "$status" -eq 0 ] || { echo "bench: the install failed (status $status)"; tail "$work/install.log"; exit 1; }
  if [ "$run" -eq 1 ]; then
    # UNINSTAL.EXE and its log are what the engine adds to every target.
    diff -rq -x UNINSTAL.EXE -x UNINSTAL.LOG "$work/kit/root" "$work/target" >/dev/null || { echo "bench: the install differs from the tree"; exit 1; }
    diff -rq "$work/kit/root" "$work/floor" >/dev/null || { echo "bench: the floor differs from the tree"; exit 1; }
  fi
done

stats() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { printf "%s %s", v[1], v[int((NR + 1) / 2)] }'; }
read -r engine_best engine_median <<<"$(stats "${engine_times[@]}")"
read -r floor_best floor_median <<<"$(stats "${floor_times[@]}")"
mbps() { awk -v b="$bytes" -v s="$1" 'BEGIN { printf "%.1f", b / s / 1e6 }'; }
echo
echo "| what | best s | median s | MB/s (best) |"
echo "|---|---|---|---|"
echo "| _install.ovr /S (whole install) | $engine_best | $engine_median | $(mbps "$engine_best") |"
echo "| szexpand in one loop (floor) | $floor_best | $floor_median | $(mbps "$floor_best") |"
echo
echo "engine / floor: $(awk -v a="$engine_best" -v b="$floor_best" 'BEGIN { printf "%.3f", a / b }') (best), $(awk -v a="$engine_median" -v b="$floor_median" 'BEGIN { printf "%.3f", a / b }') (median); runs: $runs"
