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

# The fuzz target and the compressor for the seeds, from the project's own
# build description: clang, libFuzzer and the sanitizers (DISKLOOM_FUZZ).
build=build/fuzz-targets
CXX=clang++ CC=clang cmake -S . -B "$build" -DDISKLOOM_FUZZ=ON >"$build.configure.log" 2>&1 ||
  { cat "$build.configure.log"; exit 1; }
cmake --build "$build" -j "$(nproc)" --target pcx_fuzz compress >/dev/null
cp "$build/bin/pcx_fuzz" "$build/bin/compress" "$out/"

for f in installer/tests/data/*.pcx; do
  cp "$f" "$out/seeds/"
  "$out/compress" "$f" "$out/seeds/$(basename "$f").sz"
done

"$out/pcx_fuzz" -max_total_time="$seconds" -timeout=20 -max_len=4096 -rss_limit_mb=1024 \
  -print_final_stats=1 "$out/corpus" "$out/seeds" 2>"$out/fuzz.log" ||
  { tail -50 "$out/fuzz.log"; echo "fuzz: the PCX fuzz target failed; see $out/fuzz.log" >&2; exit 1; }
grep -E '^stat::number_of_executed_units|^Done' "$out/fuzz.log" || true
echo "fuzz: no crash in ${seconds} s"
