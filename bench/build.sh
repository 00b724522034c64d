#!/usr/bin/env bash
# Benchmark of fast builds, measured side by side in one run (medians of
# BENCH_RUNS runs, default 3; the runs of a minute or more once):
#   1. compress on one 64 MB concatenation of the Wine DLLs: MB/s with -j 1
#      and with every processor, their ratio (goal >= 8 on 15 processors),
#      both outputs byte-identical, and mscompress on the same file;
#   2. diskloom on the Wine DLLs at SIZE=100000: the default build against a
#      fully serial one (COMPRESS_THREADS=1, no DISKLOOM_JOBS; goal <= 0.25
#      of its time) and with DISKLOOM_JOBS=<processors>, all three identical;
#   3. diskloom on 2,000 and 20,000 generated small files, spread over
#      folders (40 each) and in one flat folder: serial and with
#      DISKLOOM_JOBS=<processors> (goal <= 0.3 of serial), the peak memory,
#      and the builder's own time per file beyond the process starts,
#      measured with a stand-in compressor that only copies (goal < 0.1 ms,
#      and 20,000 files in at most 10.5 times the time of 2,000). The own
#      time is processor time of diskloom's own process (perf stat
#      --no-inherit) less that of starting the stand-in as often from a
#      minimal program (bench/spawn_floor.cpp): on a shared machine wall
#      times of process starts swing with the load, processor time does not.
# Needs: cmake, g++, perf, mscompress, libwine:i386.
# Environment: BENCH_DIR (scratch, default build/bench-build), BENCH_RUNS.
set -euo pipefail
cd "$(dirname "$0")/.."
work=${BENCH_DIR:-build/bench-build}
runs=${BENCH_RUNS:-3}
cores=$(nproc)
rm -rf "$work"
mkdir -p "$work/bin"
work=$(cd "$work" && pwd)

# As the kit builds them (Release).
cmake -S . -B "$work/cmake" -DCMAKE_BUILD_TYPE=Release >"$work/cmake.log" 2>&1
cmake --build "$work/cmake" -j 8 --target diskloom compress >>"$work/cmake.log" 2>&1
cp "$work/cmake/bin/diskloom" "$work/cmake/bin/compress" "$work/bin/"
g++ -O2 -static bench/copy_compress.cpp -o "$work/bin/copy_compress"
g++ -O2 bench/spawn_floor.cpp -o "$work/bin/spawn_floor"

now() { date +%s.%N; }
elapsed() { awk -v a="$1" -v b="$(now)" 'BEGIN { printf "%.3f", b - a }'; }
median() { tr ' ' '\n' | grep . | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }
mbps() { awk -v b="$1" -v s="$2" 'BEGIN { printf "%.1f", b / s / 1e6 }'; }
# peak KB of the last timed command
peak_of() { tail -1 "$1"; }

echo "machine: $cores CPUs, $(grep -m1 'model name' /proc/cpuinfo | sed 's/.*: //'), load $(cut -d' ' -f1-3 /proc/loadavg)"
echo "mscompress: $(dpkg-query -W -f='${Version}' mscompress 2>/dev/null)"

# ---------------------------------------------------------------- 1. compress
dlls=$(find /usr/lib/i386-linux-gnu/wine/i386-windows -maxdepth 1 -name '*.dll' -type f | sort)
big="$work/concat.bin"
for f in $dlls; do cat "$f"; done | head -c 64000000 >"$big" || true
bytes=$(stat -c %s "$big")
one=() all=()
for r in $(seq "$runs"); do
  # A target that exists is replaced by a rename, which makes ext4 write the
  # new file out first (about 30 ms): the runs write new files.
  rm -f "$work/one.sz" "$work/all.sz"
  t=$(now); "$work/bin/compress" -j 1 "$big" "$work/one.sz"; one+=("$(elapsed "$t")")
  t=$(now); "$work/bin/compress" -j "$cores" "$big" "$work/all.sz"; all+=("$(elapsed "$t")")
done
cmp -s "$work/one.sz" "$work/all.sz" && same=yes || same=NO
t=$(now); mscompress "$big"; ms=$(elapsed "$t")
one_s=$(echo "${one[*]}" | median); all_s=$(echo "${all[*]}" | median)
echo
echo "== compress, one file of $bytes bytes (medians of $runs; mscompress once)"
echo "compress -j 1:      $(mbps "$bytes" "$one_s") MB/s ($one_s s)"
echo "compress -j $cores:     $(mbps "$bytes" "$all_s") MB/s ($all_s s)"
echo "ratio all / one:    $(ratio "$one_s" "$all_s")   (goal >= 8 on 15 processors)"
echo "outputs identical:  $same"
echo "mscompress:         $(mbps "$bytes" "$ms") MB/s ($ms s); compress -j 1 is $(ratio "$ms" "$one_s")x, -j $cores $(ratio "$ms" "$all_s")x"

# ------------------------------------------------------------- 2. DLL tree
kit() {  # kit DIR: an empty base directory with the kit and an install library
  rm -rf "$1"; mkdir -p "$1/setup" "$1/root"
  printf '[setup]\r\n' >"$1/setup/setup.ini"
  cp "$work/bin/diskloom" "$1/"
  cp "${2:-$work/bin/compress}" "$1/compress"
}
build() {  # build DIR [VAR=VALUE...]: one build, its seconds on stdout
  local dir=$1; shift
  local t; t=$(now)
  env "$@" /usr/bin/time -f %M -o "$dir/peak" "$dir/diskloom" SIZE=100000 </dev/null >"$dir/console" 2>&1
  elapsed "$t"
}
build_cpu() {  # build_cpu DIR: build, with diskloom's own processor time in DIR/cpu
  local dir=$1
  local t; t=$(now)
  perf stat -e task-clock --no-inherit -x, -o "$dir/cpu" "$dir/diskloom" SIZE=100000 </dev/null >"$dir/console" 2>&1
  elapsed "$t"
}
cpu_ms() { grep task-clock "$1" | cut -d, -f1; }  # processor ms of a perf stat file
same_build() {  # same_build DIR-A DIR-B: console, manifest and disks equal
  cmp -s <(sed "s#$1#BASE#g" "$1/console") <(sed "s#$2#BASE#g" "$2/console") &&
    diff -r "$1/DISK1" "$2/DISK1" >/dev/null &&
    [ "$(ls -d "$1"/DISK* | wc -l)" = "$(ls -d "$2"/DISK* | wc -l)" ] && echo yes || echo NO
}
count=$(echo "$dlls" | wc -l)
kit "$work/dll"
for f in $dlls; do cp "$f" "$work/dll/root/"; done
dll_bytes=$(du -sb "$work/dll/root" | cut -f1)
serial=() default=() jobs=()
cp -R "$work/dll" "$work/dll-default"; cp -R "$work/dll" "$work/dll-jobs"
for r in $(seq "$runs"); do
  serial+=("$(build "$work/dll" COMPRESS_THREADS=1)")
  default+=("$(build "$work/dll-default")")
  jobs+=("$(build "$work/dll-jobs" DISKLOOM_JOBS="$cores")")
done
s=$(echo "${serial[*]}" | median); d=$(echo "${default[*]}" | median); j=$(echo "${jobs[*]}" | median)
echo
echo "== diskloom on $count Wine DLLs, $dll_bytes bytes, SIZE=100000 (medians of $runs)"
echo "serial (COMPRESS_THREADS=1):     $s s"
echo "default (compress on all cores): $d s = $(ratio "$d" "$s") of serial   (goal <= 0.25)"
echo "DISKLOOM_JOBS=$cores:                $j s = $(ratio "$j" "$s") of serial"
echo "identical to serial: default $(same_build "$work/dll" "$work/dll-default"), jobs $(same_build "$work/dll" "$work/dll-jobs")"
rm -rf "$work/dll" "$work/dll-default" "$work/dll-jobs"

# ---------------------------------------------------------- 3. small files
tree() {  # tree DIR COUNT SHAPE
  local i
  if [ "$3" = flat ]; then
    (cd "$1/root" && for i in $(seq 1 "$2"); do printf 'file %s of a generated tree\n' "$i" >"F$i.TXT"; done)
  else
    (cd "$1/root" && for i in $(seq 1 "$2"); do mkdir -p "D$((i / 40))"; printf 'file %s of a generated tree\n' "$i" >"D$((i / 40))/F$i.TXT"; done)
  fi
}
echo
echo "== diskloom on generated small files (medians of $runs for 2,000 files, one run for 20,000)"
printf '%-7s %-7s %10s %10s %8s %10s %12s %12s\n' files shape serial-s jobs-s ratio "peak-KB" "stand-in-s" "own-ms/file"
declare -A own_time own_cpu
for n in 2000 20000; do
  for shape in tree flat; do
    n_runs=$runs; [ "$n" -ge 20000 ] && n_runs=1
    kit "$work/s"; tree "$work/s" "$n" "$shape"
    cp -R "$work/s" "$work/s-jobs"
    kit "$work/s-copy" "$work/bin/copy_compress"; tree "$work/s-copy" "$n" "$shape"
    ser=() par=() cop=() own=()
    for r in $(seq "$n_runs"); do
      ser+=("$(build "$work/s")")
      par+=("$(build "$work/s-jobs" DISKLOOM_JOBS="$cores")")
      cop+=("$(build_cpu "$work/s-copy")")
      first=$(find "$work/s-copy/root" -name F1.TXT)
      perf stat -e task-clock --no-inherit -x, -o "$work/floor.cpu" \
        "$work/bin/spawn_floor" "$work/bin/copy_compress" "$first" "$work/floor.out" "$n" >/dev/null
      own+=("$(awk -v b="$(cpu_ms "$work/s-copy/cpu")" -v f="$(cpu_ms "$work/floor.cpu")" -v n="$n" \
        'BEGIN { printf "%.4f", (b - f) / n }')")
    done
    a=$(echo "${ser[*]}" | median); b=$(echo "${par[*]}" | median)
    c=$(echo "${cop[*]}" | median); o=$(echo "${own[*]}" | median)
    own_time[$n$shape]=$c
    own_cpu[$n$shape]=$o
    [ "$(same_build "$work/s" "$work/s-jobs")" = yes ] || echo "  $n $shape: DISKLOOM_JOBS build differs from serial"
    printf '%-7s %-7s %10s %10s %8s %10s %12s %12s\n' "$n" "$shape" "$a" "$b" "$(ratio "$b" "$a")" \
      "$(peak_of "$work/s/peak")" "$c" "$o"
    rm -rf "$work/s" "$work/s-jobs" "$work/s-copy"
  done
done
echo "goals: jobs/serial <= 0.3; own time < 0.1 ms per file; 20,000 / 2,000 files <= 10.5"
echo "20,000 / 2,000 files with the stand-in, wall time: tree $(ratio "${own_time[20000tree]}" "${own_time[2000tree]}"), flat $(ratio "${own_time[20000flat]}" "${own_time[2000flat]}")"
echo "builder's own time per file, 20,000 / 2,000 files: tree $(ratio "${own_cpu[20000tree]}" "${own_cpu[2000tree]}"), flat $(ratio "${own_cpu[20000flat]}" "${own_cpu[2000flat]}") (1.0: linear)"
