#!/usr/bin/env bash
# diskloom on a program tree with a link back to a folder that holds it
# (root/LOOP -> ., root/doc/UP -> ..), natively and, with EMULATOR, the
# Windows build under Wine, where the end-to-end fixture cannot hold such a
# tree: the build stops at the link with its name, before anything is made.
#
#   link_loop_test.sh BIN-DIR [-- EMULATOR...]
set -uo pipefail

bin=$(cd "$1" && pwd)
shift
emulator=()
if [ $# -gt 0 ] && [ "$1" = "--" ]; then shift; emulator=("$@"); fi
suffix="" sep=/
[ ${#emulator[@]} -eq 0 ] || { suffix=.exe; sep='\'; }
work=$(mktemp -d "${TMPDIR:-/tmp}/diskloom-loop.XXXXXX")
trap 'rm -rf "$work"' EXIT
native_path() {
  if [ ${#emulator[@]} -eq 0 ]; then printf '%s' "$1"; else printf 'Z:%s' "${1//\//\\}"; fi
}

passed=0 failed=0
# link, target, folder it leads back to
for row in "root/LOOP . root" "root/doc/UP .. root"; do
  read -r link target holder <<<"$row"
  base=$work/base
  rm -rf "$base"
  mkdir -p "$base/setup" "$base/root/doc"
  echo library >"$base/setup/SETUP.INI"
  echo app >"$base/root/APP.EXE"
  echo doc >"$base/root/doc/README.TXT"
  ln -s "$target" "$base/$link"
  cp "$bin/diskloom$suffix" "$bin/compress$suffix" "$base/"
  status=0
  timeout 120 "${emulator[@]}" "$base/diskloom$suffix" </dev/null >"$work/out.raw" 2>&1 || status=$?
  tr -d '\r' <"$work/out.raw" >"$work/out"
  shown_link=$(native_path "$base/$link") shown_holder=$(native_path "$base/$holder")
  expected="Error: ${shown_link//\//$sep} is a link to ${shown_holder//\//$sep}, a folder that holds it: the walk would never end"
  if [ "$status" -ne 1 ] || ! grep -qxF -- "$expected" "$work/out"; then
    echo "FAILED: $link -> $target: status $status, output:"; cat "$work/out"; failed=$((failed + 1))
  elif [ -e "$base/DISK1" ] || grep -q "Command:" "$work/out"; then
    echo "FAILED: $link -> $target: something was made or compressed"; failed=$((failed + 1))
  else
    passed=$((passed + 1))
  fi
done
echo "link loops: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
