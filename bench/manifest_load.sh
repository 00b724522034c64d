#!/usr/bin/env bash
# Benchmark of reading a big setup.inf in the Windows programs: diskcheck.exe
# on a set whose DISK1/setup.inf has 10,000 and 100,000 lines (the files they
# name are not there, so after the load each line costs one look-up and one
# line of report), and the engine _install.ovr /S on the same sets (it reads
# and checks the whole manifest, then stops at the first missing file), each
# under Wine. Prints the best of BENCH_RUNS runs of each and the 100k / 10k
# ratio (linear in the lines is 10).
#
# Needs: the Windows build (made here if missing), Wine.
# Environment: BENCH_DIR (scratch, default build/bench-manifest), BENCH_RUNS
# (default 3).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
work=${BENCH_DIR:-build/bench-manifest}
runs=${BENCH_RUNS:-3}

mkdir -p build
[ -f build/win32/CMakeCache.txt ] ||
  cmake -S . -B build/win32 -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" >/dev/null
cmake --build build/win32 -j 6 --target diskcheck engine >/dev/null
bin=$root/build/win32/bin

rm -rf "$work"
mkdir -p "$work"
work=$(cd "$work" && pwd)
export WINEPREFIX=$work/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wineboot -i </dev/null >/dev/null 2>&1
wineserver -w

winpath() { printf 'Z:%s' "${1//\//\\}"; }

# set_of LINES: a base folder whose DISK1 holds the engine, setup.ini and a
# setup.inf of that many lines, one file each in root.
set_of() {
  local lines=$1 base=$work/set-$1
  mkdir -p "$base/DISK1"
  awk -v n="$lines" 'BEGIN { for (i = 1; i <= n; i++) printf "  1,%12s,1992,01,30,%8d,root,\r\n", sprintf("F%07d.DAT", i), 100 }' \
    >"$base/DISK1/setup.inf"
  cp "$bin/_install.ovr" "$base/DISK1/"
  cp "$root/kit/setup/setup.ini" "$base/DISK1/setup.ini" 2>/dev/null ||
    printf '[Setup]\r\nTitle=Bench\r\nFolder=C:\\BENCH\r\n' >"$base/DISK1/setup.ini"
  printf '%s' "$base"
}

# best_of COMMAND...: the least wall time of $runs runs, in seconds.
best_of() {
  local best="" t
  for _ in $(seq "$runs"); do
    local start end
    start=$(date +%s.%N)
    # Into a file: a program of Wine writes to /dev/null, a device, without
    # a buffer, which would be timed instead.
    "$@" </dev/null >"$work/output.txt" 2>&1 || true
    end=$(date +%s.%N)
    t=$(echo "$end - $start" | bc)
    if [ -z "$best" ] || [ "$(echo "$t < $best" | bc)" = 1 ]; then best=$t; fi
  done
  printf '%.2f' "$best"
}

printf '| program | 10,000 lines s | 100,000 lines s | ratio (goal <= 12) |\n|---|---|---|---|\n'
declare -A seconds
for n in 10000 100000; do
  base=$(set_of "$n")
  seconds[check-$n]=$(best_of wine "$bin/diskcheck.exe" "$(winpath "$base")")
  seconds[engine-$n]=$(best_of wine "$base/DISK1/_install.ovr" "$(winpath "$base/DISK1")" /S \
    "/D=C:\\BENCH$n" "/LOG=C:\\BENCH$n.LOG")
done
for program in check engine; do
  name=diskcheck.exe; [ "$program" = engine ] && name="_install.ovr /S"
  ratio=$(echo "scale=1; ${seconds[$program-100000]} / ${seconds[$program-10000]}" | bc)
  printf '| %s | %s | %s | %s |\n' "$name" "${seconds[$program-10000]}" "${seconds[$program-100000]}" "$ratio"
done
