#!/usr/bin/env bash
# Benchmark of our compress against Debian's mscompress on the same real
# corpus: the 32-bit Windows DLLs and programs of libwine:i386 (wine32), and
# the text of /usr/share/doc (gzip files expanded, plain text files as they
# are). For each tool and corpus it prints total input and output bytes, the
# ratio, and MB/s (10^6 bytes per second), both with one process per file
# (start-up included, for both tools alike) and on one concatenated file. It
# checks that our output is never larger than mscompress's on any file, that
# every output of ours expands back (szexpand), and compares our size with
# the exact limit that bench/szdd_limit computes independently of the
# encoder's code. Single-threaded: the tools run one at a time, and our
# compress on one thread (COMPRESS_THREADS=1).
#
# Needs: cmake, g++, mscompress, libwine:i386 (all in scripts/install-deps.sh).
# Environment: BENCH_DIR (scratch, default build/bench), BENCH_CONCAT_MB
# (size of the concatenated file per corpus, default 64).
set -euo pipefail
cd "$(dirname "$0")/.."
work=${BENCH_DIR:-build/bench}
concat_mb=${BENCH_CONCAT_MB:-64}
export COMPRESS_THREADS=1
rm -rf "$work"
mkdir -p "$work/bin"

command -v mscompress >/dev/null || { echo "bench: mscompress is missing (apt-get install mscompress)" >&2; exit 1; }

# Our programs, from the project's build description as its default build
# type builds them (-O2, the C++ runtime linked in), in a build folder of the
# benchmark's own.
programs=build/bench-programs
mkdir -p build
cmake -S . -B "$programs" >"$programs.configure.log" 2>&1 || { cat "$programs.configure.log"; exit 1; }
cmake --build "$programs" -j "$(nproc)" --target compress szexpand szdd_limit >/dev/null
cp "$programs/bin/compress" "$programs/bin/szexpand" "$programs/bin/szdd_limit" "$work/bin/"

# The corpora, copied flat under numbered names (mscompress writes NAME_
# beside each file).
mkdir -p "$work/dll" "$work/text"
n=0
while read -r f; do
  [ -f "$f" ] && [ ! -L "$f" ] || continue
  n=$((n + 1)); cp "$f" "$work/dll/$n.$(basename "$f" | sed 's/.*\.//')"
done < <(dpkg -L libwine:i386 | grep -E '\.(dll|exe)$' | sort)
n=0
while read -r f; do
  [ -f "$f" ] && [ ! -L "$f" ] || continue
  n=$((n + 1))
  case "$f" in
    *.gz) gzip -dc "$f" >"$work/text/$n.txt" 2>/dev/null || rm -f "$work/text/$n.txt" ;;
    *) grep -Iq . "$f" && cp "$f" "$work/text/$n.txt" || true ;;
  esac
done < <(find /usr/share/doc -type f | sort)
# Both tools need a non-empty file to say anything about.
find "$work/dll" "$work/text" -type f -empty -delete

now() { date +%s.%N; }
mbps() { awk -v b="$1" -v s="$2" 'BEGIN { printf "%.1f", b / s / 1e6 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.4f", a / b }'; }
total() { find "$@" -type f -printf '%s\n' | awk '{ s += $1 } END { print s + 0 }'; }

echo "machine: $(nproc) CPUs, $(grep -m1 'model name' /proc/cpuinfo | sed 's/.*: //')"
echo "mscompress: $(dpkg-query -W -f='${Version}' mscompress 2>/dev/null)"

status=0
for corpus in dll text; do
  src="$work/$corpus"
  files=$(find "$src" -type f | sort)
  count=$(echo "$files" | wc -l)
  in_bytes=$(total "$src")
  mkdir -p "$work/ours-$corpus" "$work/ms-$corpus" "$work/back-$corpus"

  t0=$(now)
  for f in $files; do "$work/bin/compress" "$f" "$work/ours-$corpus/$(basename "$f")"; done
  t1=$(now)
  ours_s=$(awk -v a="$t0" -v b="$t1" 'BEGIN { print b - a }')

  cp -r "$src/." "$work/ms-$corpus/"
  t0=$(now)
  for f in "$work/ms-$corpus"/*; do mscompress "$f"; done
  t1=$(now)
  ms_s=$(awk -v a="$t0" -v b="$t1" 'BEGIN { print b - a }')

  ours_bytes=$(total "$work/ours-$corpus")
  ms_bytes=$(total "$work/ms-$corpus" -name '*_')

  # Every file: ours expands back, and is no larger than mscompress's output
  # wherever that one expands back too (mscompress garbles some small files).
  larger=0; broken=0; ms_broken=0
  for f in $files; do
    b=$(basename "$f")
    "$work/bin/szexpand" "$work/ours-$corpus/$b" "$work/back-$corpus/$b" 2>/dev/null &&
      cmp -s "$f" "$work/back-$corpus/$b" || broken=$((broken + 1))
    rm -f "$work/back-$corpus/$b"
    if ! { "$work/bin/szexpand" "$work/ms-$corpus/${b}_" "$work/back-$corpus/$b" 2>/dev/null &&
      cmp -s "$f" "$work/back-$corpus/$b"; }; then
      ms_broken=$((ms_broken + 1))
      [ "$ms_broken" -le 3 ] && echo "  mscompress output does not expand back: $f"
      rm -f "$work/back-$corpus/$b"
      continue
    fi
    rm -f "$work/back-$corpus/$b"
    o=$(stat -c %s "$work/ours-$corpus/$b"); m=$(stat -c %s "$work/ms-$corpus/${b}_")
    [ "$o" -le "$m" ] || { larger=$((larger + 1)); echo "  larger than mscompress: $b ($o > $m)"; }
  done
  rm -rf "$work/back-$corpus"

  # The exact limit per file, computed apart from the encoder (in parallel:
  # it is not what is measured).
  limit_list=$(echo "$files" | xargs -P 8 -n 8 "$work/bin/szdd_limit")
  limit_bytes=$(echo "$limit_list" | awk '{ s += $1 } END { print s }')
  at_limit=0
  while read -r size path; do
    [ "$(stat -c %s "$work/ours-$corpus/$(basename "$path")")" -eq "$size" ] && at_limit=$((at_limit + 1))
  done <<<"$limit_list"

  # One concatenated file: throughput without per-file start-up.
  big="$work/$corpus-concat.bin"
  for f in $files; do cat "$f"; done | head -c $((concat_mb * 1000000)) >"$big" || true
  big_bytes=$(stat -c %s "$big")
  t0=$(now); "$work/bin/compress" "$big" "$work/$corpus-concat.sz"; t1=$(now)
  ours_big_s=$(awk -v a="$t0" -v b="$t1" 'BEGIN { print b - a }')
  t0=$(now); mscompress "$big"; t1=$(now)
  ms_big_s=$(awk -v a="$t0" -v b="$t1" 'BEGIN { print b - a }')
  ours_big=$(stat -c %s "$work/$corpus-concat.sz"); ms_big=$(stat -c %s "${big}_")

  echo
  echo "== corpus $corpus: $count files, $in_bytes bytes"
  printf '%-12s %12s %12s %8s %8s   %s\n' tool input output out/in MB/s "concatenated $big_bytes bytes: output, MB/s"
  printf '%-12s %12s %12s %8s %8s   %s\n' compress "$in_bytes" "$ours_bytes" "$(ratio "$ours_bytes" "$in_bytes")" \
    "$(mbps "$in_bytes" "$ours_s")" "$ours_big, $(mbps "$big_bytes" "$ours_big_s")"
  printf '%-12s %12s %12s %8s %8s   %s\n' mscompress "$in_bytes" "$ms_bytes" "$(ratio "$ms_bytes" "$in_bytes")" \
    "$(mbps "$in_bytes" "$ms_s")" "$ms_big, $(mbps "$big_bytes" "$ms_big_s")"
  echo "speed, compress / mscompress: per file $(ratio "$ms_s" "$ours_s")x, concatenated $(ratio "$ms_big_s" "$ours_big_s")x"
  echo "exact limit: $limit_bytes bytes; ours / limit = $(ratio "$ours_bytes" "$limit_bytes"); files at the limit: $at_limit of $count"
  echo "files where ours is larger than mscompress's: $larger; outputs of ours that do not expand back: $broken"
  echo "mscompress outputs that do not expand back (left out of the comparison): $ms_broken"
  [ "$larger" -eq 0 ] && [ "$broken" -eq 0 ] && [ "$at_limit" -eq "$count" ] || status=1
done
exit $status
