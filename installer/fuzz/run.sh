#!/usr/bin/env bash
# Builds the PCX fuzz target with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) into build/fuzz-pcx and runs it for a bounded
# time, seeded with the test pictures, plain and packed by our own compress.
# Exits non-zero on a crash. FUZZ_SECONDS overrides the time (default 30).
set -euo pipefail
cd "$(dirname "$0")/../.."
out=build/fuzz-pcx
seconds=${FUZZ_SECONDS:-30}
mkdir -p "$out/seeds" "$out/corpus"

flags=(-std=c++17 -g -O1 -I. -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all)
clang++ "${flags[@]}" installer/fuzz/pcx_fuzz.cpp installer/pcx_picture.cpp \
  compress/szdd_decoder.cpp platform/platform_posix.cpp platform/platform_shared.cpp \
  -o "$out/pcx_fuzz"
cmake -DOUT_DIR="$out/generated" -P cmake/version_header.cmake
clang++ -std=c++17 -O2 -I. -I"$out/generated" compress/compress_main.cpp compress/file_job.cpp \
  compress/szdd_encoder.cpp compress/szdd_match_finder.cpp compress/szdd_parse.cpp \
  compress/szdd_decoder.cpp platform/*_posix.cpp platform/platform_shared.cpp \
  -pthread -o "$out/compress"

for f in installer/tests/data/*.pcx; do
  cp "$f" "$out/seeds/"
  "$out/compress" "$f" "$out/seeds/$(basename "$f").sz"
done

"$out/pcx_fuzz" -max_total_time="$seconds" -timeout=20 -max_len=4096 -rss_limit_mb=1024 \
  -print_final_stats=1 "$out/corpus" "$out/seeds" 2>"$out/fuzz.log" ||
  { tail -50 "$out/fuzz.log"; echo "fuzz: the PCX fuzz target failed; see $out/fuzz.log" >&2; exit 1; }
grep -E '^stat::number_of_executed_units|^Done' "$out/fuzz.log" || true
echo "fuzz: no crash in ${seconds} s"
