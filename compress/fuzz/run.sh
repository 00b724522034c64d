#!/usr/bin/env bash
# Builds the SZDD fuzz target with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) into build/fuzz and runs it for a bounded time
# on seeds written by our own compress. Exits non-zero on a crash.
# Run from anywhere; FUZZ_SECONDS overrides the time (default 60).
set -euo pipefail
cd "$(dirname "$0")/../.."
out=build/fuzz
seconds=${FUZZ_SECONDS:-60}
mkdir -p "$out/seeds" "$out/corpus" "$out/plain"

# The fuzz target and the compressor for the seeds, from the project's own
# build description: clang, libFuzzer and the sanitizers (DISKLOOM_FUZZ).
build=build/fuzz-targets
CXX=clang++ CC=clang cmake -S . -B "$build" -DDISKLOOM_FUZZ=ON >"$build.configure.log" 2>&1 ||
  { cat "$build.configure.log"; exit 1; }
cmake --build "$build" -j "$(nproc)" --target szdd_fuzz compress >/dev/null
cp "$build/bin/szdd_fuzz" "$build/bin/compress" "$out/"

# Seeds: compressed forms of small, varied inputs.
printf '' >"$out/plain/empty"
printf 'x' >"$out/plain/one"
head -c 3000 /dev/zero | tr '\0' ' ' >"$out/plain/spaces"
head -c 4097 /dev/zero | tr '\0' 'a' >"$out/plain/run"
head -c 2000 compress/szdd_encoder.cpp >"$out/plain/text"
head -c 3000 "$out/compress" >"$out/plain/binary"
head -c 1000 /dev/urandom >"$out/plain/random"
for f in "$out"/plain/*; do
  "$out/compress" "$f" "$out/seeds/$(basename "$f").sz"
done

"$out/szdd_fuzz" -max_total_time="$seconds" -timeout=20 -max_len=8192 \
  -print_final_stats=1 "$out/corpus" "$out/seeds" 2>"$out/fuzz.log" ||
  { tail -50 "$out/fuzz.log"; echo "fuzz: the SZDD fuzz target failed; see $out/fuzz.log" >&2; exit 1; }
grep -E '^stat::number_of_executed_units|^Done' "$out/fuzz.log" || true
echo "fuzz: no crash in ${seconds} s"
