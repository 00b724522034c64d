#!/usr/bin/env bash
# Whether a change left every output as it was: builds two commits, packs the
# same products with each (the sample and a generated tree of many disks) and
# compares the console output, setup.inf, every disk file and the images byte
# for byte; then installs both sets silently under Wine and compares the
# installed trees and the install logs.
#
#   scripts/compare_builds.sh OLD NEW      (two commits, such as a69f43f HEAD)
#
# Everything goes below build/compare: a worktree and Release builds of each
# commit (the native diskloom, compress, diskimage and diskcheck, the Windows
# launcher and engine), the sets each packed and what each installed. The two
# disk sets carry the same launcher.exe and _install.ovr, OLD's, so that the
# disks say only what the builder did; the engines are compared apart, by
# installing NEW's set once more with NEW's own engine. Exits 0 when nothing
# differs but what it names as expected, 1 when something does, 2 when a
# build or a run could not be made.
set -uo pipefail
cd "$(dirname "$0")/.." || exit 2
root=$(pwd)

[ $# -eq 2 ] || { echo "usage: scripts/compare_builds.sh OLD-COMMIT NEW-COMMIT" >&2; exit 2; }
here=$root/build/compare
jobs=4
# One date for every image (diskimage takes it from SOURCE_DATE_EPOCH), and
# for the products' files: two packings minutes apart then write the same.
epoch=946782245
export SOURCE_DATE_EPOCH=$epoch

differences=0
same() { printf '  same      %s\n' "$1"; }
differs() { printf '  DIFFERS   %s\n' "$1"; differences=$((differences + 1)); }
expected() { printf '  expected  %s\n' "$1"; }
die() { echo "compare_builds: $*" >&2; exit 2; }

# build SIDE COMMIT: a worktree of COMMIT in $here/SIDE/src, built natively
# and for Windows, Release as the kit builds.
build() {
  local side=$1 commit=$2 dir=$here/$1
  mkdir -p "$dir"
  if [ "$(git -C "$dir/src" rev-parse HEAD 2>/dev/null)" != "$commit" ]; then
    git worktree remove --force "$dir/src" >/dev/null 2>&1
    rm -rf "$dir/src"
    git worktree prune
    git worktree add --detach "$dir/src" "$commit" >"$dir/worktree.log" 2>&1 ||
      { cat "$dir/worktree.log"; die "no worktree of $commit"; }
  fi
  cmake -S "$dir/src" -B "$dir/native" -DCMAKE_BUILD_TYPE=Release -DCMAKE_EXE_LINKER_FLAGS=-s \
    >"$dir/native.log" 2>&1 &&
    cmake --build "$dir/native" -j $jobs --target diskloom compress diskimage diskcheck sample_assets \
      >>"$dir/native.log" 2>&1 || { tail -30 "$dir/native.log"; die "$side: the native build failed"; }
  cmake -S "$dir/src" -B "$dir/win32" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$dir/src/cmake/mingw-i686.cmake" >"$dir/win32.log" 2>&1 &&
    cmake --build "$dir/win32" -j $jobs --target launcher engine >>"$dir/win32.log" 2>&1 ||
    { tail -30 "$dir/win32.log"; die "$side: the Windows build failed"; }
}

# The products, made once and packed by both builds: the sample as
# scripts/sample.sh lays it out (OLD's), and a generated tree of many disks
# with system files, names with spaces and an empty file. Both with OLD's
# launcher and engine in setup/.
make_inputs() {
  local in=$here/input old=$here/old
  rm -rf "$in"
  mkdir -p "$in"
  cp -R "$old/src/examples/sample" "$in/sample"
  "$old/native/bin/sample_assets" "$in/sample" >/dev/null || die "sample_assets failed"
  local g=$in/generated
  mkdir -p "$g/setup"
  printf '[Setup]\r\nTitle=Generated\r\nTarget=C:\\GEN\r\n' >"$g/setup/setup.ini"
  python3 - "$g" <<'EOF' || die "the generated tree could not be made"
import os, random, sys
g = sys.argv[1]
rng = random.Random(22)
def put(path, data):
    path = os.path.join(g, path)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)
for i in range(1, 6):
    put("root/deep/BLOB%d.BIN" % i, rng.randbytes(300000 + i * 77777))
for i in range(1, 31):
    put("root/deep/er/TEXT%d.TXT" % i, "".join("%d\n" % n for n in range(1, i * 300 + 1)).encode())
put("root/Program Data/My Settings.ini", b"configuration\r\n")
put("root/deep/er/still deeper/EMPTY.DAT", b"")
put("system/SHARED.DLL", rng.randbytes(5000))
put("ntsys32/SHARED.DLL", rng.randbytes(6000))
put("system/drivers/ONLY9X.SYS", rng.randbytes(7000))
put("ntsys32/drivers/ONLYNT.SYS", rng.randbytes(8000))
EOF
  for p in sample generated; do
    cp "$old/win32/bin/launcher.exe" "$old/win32/bin/_install.ovr" "$in/$p/setup/"
  done
  find "$in" -exec touch -h -d "@$epoch" {} +
}

# pack SIDE: each product packed by SIDE's diskloom and compress, imaged by
# its diskimage and checked by its diskcheck, each in the same folder
# ($here/pack) so that the paths they print are the same; the set then moves
# to $here/SIDE/sets, without the two programs.
pack() {
  local side=$1 bin=$here/$1/native/bin p
  rm -rf "$here/$side/sets"
  mkdir -p "$here/$side/sets" "$here/$side/console"
  for p in sample generated; do
    local at=$here/pack/$p out=$here/$side/console/$p
    rm -rf "$here/pack"
    mkdir -p "$here/pack"
    cp -a "$here/input/$p" "$at"
    cp "$bin/diskloom" "$bin/compress" "$at/"
    (cd "$at" && ./diskloom SIZE=1200) >"$out.diskloom" 2>&1
    echo "(exit status $?)" >>"$out.diskloom"
    (cd "$here/pack" && "$bin/diskimage" --all "$p") >"$out.diskimage" 2>&1
    echo "(exit status $?)" >>"$out.diskimage"
    (cd "$here/pack" && "$bin/diskcheck" --size 1200 "$p") >"$out.diskcheck" 2>&1
    echo "(exit status $?)" >>"$out.diskcheck"
    [ -f "$at/DISK1/setup.inf" ] || { cat "$out.diskloom"; die "$side: diskloom packed no $p"; }
    rm "$at/diskloom" "$at/compress"
    mv "$at" "$here/$side/sets/$p"
  done
  rm -rf "$here/pack"
}

# same_file WHAT A B
same_file() {
  if cmp -s "$2" "$3"; then same "$1"; else differs "$1"; diff <(tr -d '\r' <"$2") <(tr -d '\r' <"$3") | head -20 | sed 's/^/            /'; fi
}

# same_folder WHAT A B [FIND-ARGS...]: the same files, with the same bytes.
same_folder() {
  local what=$1 a=$2 b=$3 list_a list_b f bad=()
  shift 3
  list_a=$(cd "$a" && find . "$@" -type f | sort)
  list_b=$(cd "$b" && find . "$@" -type f | sort)
  if [ "$list_a" != "$list_b" ]; then
    differs "$what: not the same files"
    diff <(echo "$list_a") <(echo "$list_b") | head -20 | sed 's/^/            /'
    return
  fi
  while IFS= read -r f; do
    cmp -s "$a/$f" "$b/$f" || bad+=("$f")
  done <<<"$list_a"
  if [ ${#bad[@]} -eq 0 ]; then
    same "$what ($(echo "$list_a" | grep -c .) files)"
  else
    differs "$what: ${bad[*]}"
  fi
}

compare_sets() {
  local p
  for p in sample generated; do
    local a=$here/old/sets/$p b=$here/new/sets/$p
    echo "== $p, packed by each ($(ls -d "$a"/DISK*/ | wc -l) disks)"
    same_file "diskloom's console output" "$here/old/console/$p.diskloom" "$here/new/console/$p.diskloom"
    same_file "diskimage --all's console output" "$here/old/console/$p.diskimage" "$here/new/console/$p.diskimage"
    same_file "diskcheck's console output" "$here/old/console/$p.diskcheck" "$here/new/console/$p.diskcheck"
    same_file "setup.inf" "$a/DISK1/setup.inf" "$b/DISK1/setup.inf"
    same_folder "every disk file" "$a" "$b" -path './DISK*/*'
    same_folder "the images" "$a" "$b" -maxdepth 1 -name '*.IMG'
    same_folder "everything else in the set's folder (lists, product)" "$a" "$b" ! -path './DISK*/*' ! -name '*.IMG'
  done
}

# machine FILE: the prefix as an install may change it: every file of the
# Windows folder with its checksum, and the registry without the times Wine
# keeps in it (a key's, and the display driver's date that each start of
# Wine writes anew); Wine writes the registry out when its server has ended.
machine() {
  wineserver -w
  (cd "$WINEPREFIX/drive_c/windows" && find . -type f -exec md5sum {} + | LC_ALL=C sort) >"$1"
  local r
  for r in system.reg user.reg userdef.reg; do
    sed -E -e 's/^(\[.*\]) [0-9]+$/\1/' -e '/^#time=/d' -e '/^"DriverDateData"=/d' "$WINEPREFIX/$r" |
      sed "s/^/$r: /"
  done >>"$1"
}

# install NAME SET [ENGINE]: both products of SET installed silently in a
# Wine prefix of NAME's own, each copied to the same place in every prefix
# (C:\SETS\...), so that the paths in the logs agree; ENGINE, when given,
# takes the place of the set's own _install.ovr. What each install put in its
# target (bytes, and dates but for the uninstaller's two files, which are
# made at install time), what it changed in the Windows folder and the
# registry, its exit status and its log (the line of its date and time
# masked) go to $here/wine/NAME.
install() {
  local name=$1 set=$2 engine=${3:-} p
  local out=$here/wine/$name
  rm -rf "$out"
  mkdir -p "$out"
  export WINEPREFIX=$out/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  # Wine mirrors the Start menu's shortcuts as desktop files: here, at one
  # place for every prefix (the registry names it), not in the home folder.
  rm -rf "$here/wine/xdg"
  export XDG_DATA_HOME=$here/wine/xdg/data XDG_CONFIG_HOME=$here/wine/xdg/config
  timeout 600 wineboot -i </dev/null >/dev/null 2>&1
  wineserver -w
  local c=$WINEPREFIX/drive_c
  for p in sample generated; do
    local upper=${p^^}
    mkdir -p "$c/SETS/$upper" "$c/CMP"
    cp -R "$set/$p"/DISK* "$c/SETS/$upper/"
    [ -z "$engine" ] || cp "$engine" "$c/SETS/$upper/DISK1/_install.ovr"
    machine "$out/$p.before"
    timeout 600 wine "$c/SETS/$upper/DISK1/_install.ovr" "C:\\SETS\\$upper\\DISK1" /S \
      "/D=C:\\CMP\\$upper" "/LOG=C:\\CMP\\$upper.LOG" /ACCEPT </dev/null >"$out/$p.stdout" 2>&1
    echo "exit status $?" >"$out/$p.status"
    machine "$out/$p.after"
    diff "$out/$p.before" "$out/$p.after" | grep '^[<>]' >"$out/$p.changed"
    mkdir -p "$out/$p.target"
    cp -R "$c/CMP/$upper/." "$out/$p.target/" 2>/dev/null
    (cd "$c/CMP/$upper" && find . -type f ! -name UNINSTAL.EXE ! -name UNINSTAL.LOG \
      -printf '%P %TY-%Tm-%Td %TT\n' | LC_ALL=C sort) >"$out/$p.dates" 2>/dev/null
    sed -E 's/^started [0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2} /started (date and time) /' \
      "$c/CMP/$upper.LOG" >"$out/$p.log" 2>/dev/null || echo "(no log)" >"$out/$p.log"
  done
  wineserver -k >/dev/null 2>&1
}

# compare_installs WHAT A B [EXPECTED-FILE]: the installs of prefixes A and B.
compare_installs() {
  local what=$1 a=$here/wine/$2 b=$here/wine/$3 engine_file=${4:-} p
  for p in sample generated; do
    echo "== $p installed: $what"
    same_file "exit status ($(cat "$a/$p.status"))" "$a/$p.status" "$b/$p.status"
    same_file "the install log, its date and time masked" "$a/$p.log" "$b/$p.log"
    same_file "what it changed in the Windows folder and the registry ($(grep -c . "$a/$p.changed") lines)" \
      "$a/$p.changed" "$b/$p.changed"
    same_file "the installed files' dates" "$a/$p.dates" "$b/$p.dates"
    if [ -n "$engine_file" ]; then
      same_folder "the installed tree but for $engine_file" "$a/$p.target" "$b/$p.target" ! -name "$engine_file"
      if cmp -s "$a/$p.target/$engine_file" "$b/$p.target/$engine_file"; then
        same "$engine_file (the engine's copy of itself)"
      else
        expected "$engine_file differs: it is the engine's copy of itself"
      fi
    else
      same_folder "the installed tree" "$a/$p.target" "$b/$p.target"
    fi
  done
}

old_commit=$(git rev-parse --verify "$1^{commit}") || die "$1 is not a commit"
new_commit=$(git rev-parse --verify "$2^{commit}") || die "$2 is not a commit"
echo "compare_builds: OLD $(git log -1 --format='%h %s' "$old_commit" | cut -c1-70)"
echo "                NEW $(git log -1 --format='%h %s' "$new_commit" | cut -c1-70)"
echo "== building both in $here (logs: $here/SIDE/native.log, win32.log)"
build old "$old_commit"
build new "$new_commit"
echo "== packing the sample and a generated tree with each (SIZE=1200)"
echo "   both sets carry OLD's launcher.exe and _install.ovr; images dated by SOURCE_DATE_EPOCH=$epoch"
make_inputs
pack old
pack new
compare_sets

echo "== the engines themselves"
for f in launcher.exe _install.ovr; do
  if cmp -s "$here/old/win32/bin/$f" "$here/new/win32/bin/$f"; then
    echo "  same      $f"
  else
    echo "  note      $f differs between the builds ($(stat -c %s "$here/old/win32/bin/$f") and $(stat -c %s "$here/new/win32/bin/$f") bytes): compared by what it installs"
  fi
done

echo "== installing under Wine (a prefix each, in $here/wine)"
install old "$here/old/sets"
install new "$here/new/sets"
install new-engine "$here/new/sets" "$here/new/win32/bin/_install.ovr"
compare_installs "OLD's set and NEW's set, both by OLD's engine" old new
compare_installs "OLD's engine and NEW's engine (NEW's set)" new new-engine UNINSTAL.EXE

if [ $differences -eq 0 ]; then
  echo "compare_builds: no differences"
  exit 0
fi
echo "compare_builds: $differences differences"
exit 1
