#!/usr/bin/env bash
# compress and szexpand given a TARGET that is a FIFO or (as root) a device
# node of the test's own: each is refused with one line naming it, and the
# node is still there afterwards, never written through nor replaced by a
# file. A run that waited on the FIFO would be ended by the timeout.
#
#   special_target_test.sh BIN-DIR [-- EMULATOR...]
set -uo pipefail

bin=$(cd "$1" && pwd)
shift
emulator=()
if [ $# -gt 0 ] && [ "$1" = "--" ]; then shift; emulator=("$@"); fi
suffix=""
[ ${#emulator[@]} -eq 0 ] || suffix=.exe
work=$(mktemp -d "${TMPDIR:-/tmp}/diskloom-targets.XXXXXX")
trap 'rm -rf "$work"' EXIT

native_path() {
  if [ ${#emulator[@]} -eq 0 ]; then printf '%s' "$1"; else printf 'Z:%s' "${1//\//\\}"; fi
}

passed=0 failed=0
fail() { echo "FAILED: $*"; failed=$((failed + 1)); }

head -c 5000 /dev/urandom >"$work/source"
"${emulator[@]}" "$bin/compress$suffix" "$(native_path "$work/source")" "$(native_path "$work/packed")" ||
  fail "compress to a plain file"

mkfifo "$work/pipe"
nodes=(pipe)
if [ "$(id -u)" = 0 ] && mknod "$work/null" c 1 3; then nodes+=(null); fi

# program, source
for row in "compress source" "szexpand packed"; do
  read -r program source <<<"$row"
  for node in "${nodes[@]}"; do
    target=$work/$node
    status=0
    timeout 60 "${emulator[@]}" "$bin/$program$suffix" "$(native_path "$work/$source")" \
      "$(native_path "$target")" >"$work/stdout" 2>"$work/stderr" || status=$?
    expected="$(native_path "$target"): not a regular file (a device or a pipe); it is left as it is"
    if [ "$status" -ne 1 ] || [ "$(tr -d '\r' <"$work/stderr")" != "$program: $expected" ]; then
      fail "$program to $node: status $status, stderr: $(cat "$work/stderr")"
    elif ! { [ -p "$target" ] || [ -c "$target" ]; }; then
      fail "$program to $node: the node was replaced: $(ls -l "$target")"
    elif [ "$(ls -A "$work" | sort | tr '\n' ' ')" != "$(printf '%s\n' "${nodes[@]}" packed source stderr stdout | sort | tr '\n' ' ')" ]; then
      fail "$program to $node: left $(ls -A "$work")"
    else
      passed=$((passed + 1))
    fi
  done
done

echo "special targets: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
