#!/usr/bin/env bash
# import_audit_test.sh OBJDUMP AUDIT LIST-DIR PROGRAM
# The audit itself: with one of PROGRAM's imports struck from the
# target-machine list it must fail and name that import; with the list whole
# it must pass.
set -uo pipefail
objdump=$1 audit=$2 lists=$3 program=$4
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# The program alone in a folder of its own, so that it is the only one there.
mkdir "$scratch/bin" "$scratch/lists"
cp "$program" "$scratch/bin/"
program="$scratch/bin/$(basename "$program")"
bash "$audit" "$objdump" "$lists" "$scratch/bin" target-machine="$program" >/dev/null ||
  { echo "the audit fails on the whole list"; exit 1; }
grep -v '^KERNEL32.dll CreateFileA$' "$lists/target-machine.txt" >"$scratch/lists/target-machine.txt"
output=$(bash "$audit" "$objdump" "$scratch/lists" "$scratch/bin" target-machine="$program")
status=$?
[ $status -ne 0 ] || { echo "the audit passed without CreateFileA on the list"; exit 1; }
grep -q "imports CreateFileA from KERNEL32.DLL" <<<"$output" ||
  { echo "the audit did not name CreateFileA: $output"; exit 1; }
echo "the audit names an import that is not on the list"
