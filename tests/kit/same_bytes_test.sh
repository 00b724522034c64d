#!/usr/bin/env bash
# The kit is the same bytes wherever the same sources are built: copies this
# checkout (without its build and output folders) to another folder, runs
# scripts/kit.sh there with the same SOURCE_DATE_EPOCH, and compares the
# archives with those in KIT-DIR; names the files that differ when they do.
#
#   same_bytes_test.sh KIT-DIR WORK-DIR     (SOURCE_DATE_EPOCH must be set)
set -euo pipefail
cd "$(dirname "$0")/../.."

kit=$(cd "$1" && pwd)
work=$2
[ -n "${SOURCE_DATE_EPOCH:-}" ] || { echo "same bytes: set SOURCE_DATE_EPOCH to the one KIT-DIR was built with" >&2; exit 1; }
rm -rf "$work"
mkdir -p "$work/elsewhere"
work=$(cd "$work" && pwd)

tar --exclude=./build --exclude=./out --exclude=./.git -cf - . | tar -C "$work/elsewhere" -xf -
bash "$work/elsewhere/scripts/kit.sh" "$work/out" >"$work/kit.log" 2>&1 || { cat "$work/kit.log"; exit 1; }

if cmp -s "$kit/SHA256SUMS" "$work/out/SHA256SUMS"; then
  echo "same bytes: both builds gave $(awk '{printf "%s ", $2}' "$kit/SHA256SUMS")alike"
  exit 0
fi
echo "same bytes: the archives differ between the two builds:"
diff "$kit/SHA256SUMS" "$work/out/SHA256SUMS" || true
for side in first second; do
  from=$kit
  [ $side = second ] && from=$work/out
  mkdir -p "$work/$side"
  (cd "$work/$side" && unzip -q "$from"/diskloom-*-win32.zip && tar -xzf "$from"/diskloom-*-linux-x86_64.tar.gz)
done
diff -rq "$work/first" "$work/second" || true
exit 1
