#!/usr/bin/env bash
# import_audit.sh OBJDUMP LIST-DIR BIN-DIR GROUP=PROGRAM...
# Checks each program's imports against the allow-list of its group
# (LIST-DIR/target-machine.txt or LIST-DIR/packager.txt: "DLL function" per
# line), and the PE header fields the Windows 95 loader needs of a
# target-machine program. Every program in BIN-DIR must belong to a group.
# Prints each fault with the program's name and exits 1 when there is one.
set -uo pipefail
objdump=$1 lists=$2 bin=$3
shift 3
faults=0
fault() { echo "import audit: $*"; faults=1; }

declare -A registered
for pair in "$@"; do registered[$(basename "${pair#*=}")]=1; done
for program in "$bin"/*.exe "$bin"/*.ovr; do
  [ -e "$program" ] || continue
  [ -n "${registered[$(basename "$program")]:-}" ] ||
    fault "$(basename "$program") is in no group (diskloom_target_program or diskloom_packager_program)"
done

# "DLL function" for every import, the DLL's name in capitals.
imports() {
  "$objdump" -p "$1" | awk '
    /^\tDLL Name: / { dll = toupper($3); next }
    /^$/ { dll = "" }
    dll != "" && /^\t[0-9a-f]+\t/ { print dll, $NF }'
}

# A header field of objdump -p: "name value".
field() { "$objdump" -p "$1" | awk -v n="$2" '$1 == n { print $2; exit }'; }

for pair in "$@"; do
  group=${pair%%=*} program=${pair#*=} name=$(basename "${pair#*=}")
  list="$lists/$group.txt"
  if [ ! -f "$program" ]; then fault "$name: not built"; continue; fi
  allowed=$(grep -v '^#' "$list" | awk 'NF { print toupper($1), $2 }' | sort -u)
  found=$(imports "$program" | sort -u)
  [ -n "$found" ] || fault "$name: no imports read (objdump output not understood)"
  while read -r dll function; do
    [ -n "$dll" ] || continue
    grep -qxF "$dll $function" <<<"$allowed" ||
      fault "$name imports $function from $dll, which is not on $group.txt"
  done <<<"$found"
  if [ "$group" = target-machine ]; then
    [ "$(field "$program" MajorSubsystemVersion)" = 4 ] &&
      [ "$(field "$program" MinorSubsystemVersion)" = 0 ] ||
      fault "$name: subsystem version is not 4.0"
    [ "$(field "$program" SectionAlignment)" = 00001000 ] ||
      fault "$name: section alignment is not 4096"
    [ "$(field "$program" ImageBase)" = 00400000 ] ||
      fault "$name: image base is not 0x400000"
    tls=$("$objdump" -p "$program" | awk '/Thread Storage Directory/ { print $3 }')
    [ "$tls" = 00000000 ] || fault "$name: has a TLS directory"
    "$objdump" -h "$program" | awk '{ print $2 }' | grep -qx '\.tls' &&
      fault "$name: has a .tls section"
  fi
done
[ $faults -eq 0 ] && echo "import audit: $# programs, every import on its list"
exit $faults
