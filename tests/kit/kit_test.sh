#!/usr/bin/env bash
# The kit as a packager downloads it, following its own guide (README.txt):
# checks the archives against SHA256SUMS, unpacks each into an empty folder,
# checks that every file the guide lists is there, lays out a small product
# (the guide's steps 2 and 3), and runs every command of the guide's "Using
# the kit" exactly as written: the bash lines in the Linux archive's base
# directory (packing, checking, imaging, and the silent install under
# Wine), the command-prompt lines with Wine's cmd in the Windows archive's,
# unpacked as the guide's C:\MYSET. Then it expands every packed file back
# with the kit's szexpand, checks each image with fsck.fat and compares the
# installed files with the product. docs/kit.md must show the same commands.
#
#   kit_test.sh KIT-DIR WORK-DIR
# KIT-DIR holds what scripts/kit.sh wrote; WORK-DIR is emptied and used for
# the unpacked kits and the Wine prefix.
set -euo pipefail

kit=$(cd "$1" && pwd)
work=$2
rm -rf "$work"
mkdir -p "$work"
work=$(cd "$work" && pwd)
docs=$(cd "$(dirname "$0")/../../docs" && pwd)
failures=0
fail() { echo "kit test: $*"; failures=$((failures + 1)); }

(cd "$kit" && sha256sum --quiet -c SHA256SUMS) || fail "the archives do not match SHA256SUMS"
zip=$(cd "$kit" && ls diskloom-*-win32.zip)
tgz=$(cd "$kit" && ls diskloom-*-linux-x86_64.tar.gz)
version=${zip#diskloom-}
version=${version%-win32.zip}
[ "$tgz" = "diskloom-$version-linux-x86_64.tar.gz" ] || fail "the archives carry different versions: $zip, $tgz"

# The lines of the guide's section HEADING (a title underlined with dashes),
# without the title and without CRs.
guide_section() {  # guide_section GUIDE HEADING
  tr -d '\r' <"$1" | awk -v h="$2" 'p == h && /^-+$/ { on = 1; p = $0; next }
    on && /^-+$/ { exit }
    on { print }
    { p = $0 }'
}

# The guide lists the Windows archive's files; the Linux archive holds the
# same, the programs of the top folder without ".exe".
check_listed_files() {  # check_listed_files GUIDE FOLDER linux|win32
  local names name
  names=$(guide_section "$1" "1. What is in the kit" | sed -n 's/^  \([^ ]\+\)  .*/\1/p')
  [ -n "$names" ] || { fail "$1 lists no files under '1. What is in the kit'"; return; }
  while IFS= read -r name; do
    [ "$3" = linux ] && [ "${name#*/}" = "$name" ] && name=${name%.exe}
    [ -e "$2/$name" ] || fail "$(basename "$2") lacks $name, which its README.txt lists"
  done <<<"$names"
}

# Every file that docs/kit.md's table under HEADING names (in backticks in
# the first column) is in FOLDER too.
check_doc_table() {  # check_doc_table HEADING FOLDER
  local names name
  names=$(awk -v h="$1" '$0 == h { on = 1; next }
    on && /^#/ { exit }
    on && /^\| `/ { split($0, c, "|"); n = split(c[2], f, "`"); for (i = 2; i <= n; i += 2) print f[i] }' "$docs/kit.md")
  [ -n "$names" ] || { fail "docs/kit.md has no list of files under '$1'"; return; }
  while IFS= read -r name; do
    [ -e "$2/$name" ] || fail "$(basename "$2") lacks $name, which docs/kit.md lists"
  done <<<"$names"
}

# The commands after PROMPT ("$" or "C:\MYSET>") in the lines on standard
# input; those of the guide's "Using the kit"; those of docs/kit.md's.
prompt_lines() {  # prompt_lines PROMPT
  awk -v p="$1 " '{ sub(/^ +/, "") } index($0, p) == 1 { print substr($0, length(p) + 1) }'
}
guide_commands() {  # guide_commands GUIDE PROMPT
  guide_section "$1" "2. Using the kit" | prompt_lines "$2"
}
doc_commands() {  # doc_commands PROMPT
  awk '$0 == "## Using the kit" { on = 1; next } on && /^## / { exit } on' "$docs/kit.md" | prompt_lines "$1"
}

# Runs each line with RUN in BASE, as typed; each must end with status 0.
run_guide() {  # run_guide BASE GUIDE PROMPT RUN...
  local base=$1 guide=$2 prompt=$3 line status lines=0
  shift 3
  while IFS= read -r line; do
    status=0
    (cd "$base" && timeout 600 "$@" "$line" </dev/null >"$work/step.txt" 2>&1) || status=$?
    [ "$status" -eq 0 ] || { fail "'$prompt $line' ended with status $status"; cat "$work/step.txt"; }
    lines=$((lines + 1))
  done < <(guide_commands "$guide" "$prompt")
  # Steps 4 to 6: pack, check, image, install.
  [ "$lines" -ge 4 ] || fail "$guide: only $lines commands after '$prompt' in 'Using the kit'"
  echo "$lines commands of the guide run as written"
}

# Each of the kit's own programs names the archive's version.
check_versions() {  # check_versions RUN BASE SUFFIX
  local run=$1 base=$2 suffix=$3 p said
  for p in compress szexpand diskimage diskcheck; do
    said=$($run "$base/$p$suffix" --version | tr -d '\r') || true
    [ "$said" = "$p (diskloom) $version" ] || fail "$p$suffix --version says '$said'"
  done
}
native() { "$@"; }

# An image of each disk, of the format's exact size and clean by fsck.fat.
check_images() {  # check_images BASE
  local disk images=0
  for disk in "$1"/DISK[0-9]*; do
    [ -d "$disk" ] || continue
    [ "$(stat -c %s "$disk.IMG" 2>/dev/null)" = 1474560 ] || { fail "no 1.44 MB image for $(basename "$disk")"; continue; }
    fsck.fat -n "$disk.IMG" >/dev/null 2>&1 || fail "fsck.fat finds faults in $(basename "$disk").IMG"
    images=$((images + 1))
  done
  echo "$images images, each clean"
}

# What the guide's silent install put into C:\TRY and the system folder
# is the product; the log ends with "exit status 0". Then what it installed
# goes, for the next archive's install.
check_installed() {  # check_installed BASE
  local base=$1 target=$WINEPREFIX/drive_c/TRY installed=0 file
  [ "$(tr -d '\r' <"$WINEPREFIX/drive_c/TRY.LOG" 2>/dev/null | tail -1)" = "exit status 0" ] ||
    fail "C:\\TRY.LOG does not end with 'exit status 0'"
  while IFS= read -r file; do
    cmp -s "$base/root/$file" "$target/$file" || { fail "C:\\TRY\\$file is not the product's root/$file"; continue; }
    installed=$((installed + 1))
  done < <(cd "$base/root" && find . -type f | sed 's|^\./||')
  cmp -s "$base/system/HELPER.DLL" "$WINEPREFIX/drive_c/windows/system32/HELPER.DLL" ||
    fail "the system folder has no HELPER.DLL from system/"
  echo "$installed files of root/ and one of system/ installed"
  rm -rf "$target" "$WINEPREFIX/drive_c/TRY.LOG" "$WINEPREFIX/drive_c/windows/system32/HELPER.DLL"
}

# The product: a few folders, an empty file, a name with a blank, and enough
# incompressible bytes for two disks of SIZE=1440.
lay_out_product() {  # lay_out_product BASE
  mkdir -p "$1/root/doc" "$1/root/data/more" "$1/system"
  head -c 700000 /dev/urandom >"$1/root/data/BIG1.DAT"
  head -c 700000 /dev/urandom >"$1/root/data/more/BIG2.DAT"
  seq 1 2000 >"$1/root/doc/NUMBERS.TXT"
  printf 'Read me first.\r\n' >"$1/root/doc/Read Me.txt"
  : >"$1/root/EMPTY.DAT"
  head -c 5000 /dev/urandom >"$1/system/HELPER.DLL"
  sed -i 's/^Title=.*/Title=Kit Test/' "$1/setup/setup.ini"
}

# Each line of setup.inf names a file on a disk: expand it with EXPAND and
# compare it with the product's file.
check_disk_set() {  # check_disk_set BASE EXPAND...
  local base=$1; shift
  local lines=0 disk name year month day size dir rest
  [ -f "$base/DISK1/setup.inf" ] || { fail "$base: no DISK1/setup.inf"; return; }
  [ -d "$base/DISK2" ] || fail "$base: the product was meant to fill two disks"
  for f in launcher.exe _install.ovr setup.ini lzexpand.dll lz32.dll; do
    cmp -s "$base/setup/$f" "$base/DISK1/$f" || fail "$base: DISK1/$f is not the kit's setup/$f"
  done
  while IFS=, read -r disk name year month day size dir rest; do
    disk=${disk// /}; name=${name#"${name%%[! ]*}"}
    local relative=${dir//\\//}
    rm -f "$work/expanded"
    "$@" "$base/DISK$disk/$relative/$name" "$work/expanded" ||
      { fail "$base: DISK$disk/$relative/$name does not expand"; continue; }
    cmp -s "$work/expanded" "$base/$relative/$name" || fail "$base: $relative/$name came back different"
    lines=$((lines + 1))
  done < <(tr -d '\r' <"$base/DISK1/setup.inf")
  local files
  files=$(cd "$base" && find root system -type f | wc -l)
  [ "$lines" -eq "$files" ] || fail "$base: setup.inf lists $lines files, the product has $files"
  echo "$lines files packed on $(find "$base" -maxdepth 1 -type d -name 'DISK*' | wc -l) disks and expanded back"
}

# The guide's last step installs under Wine, from either archive.
export WINEPREFIX=$work/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
timeout 300 wineboot -i </dev/null >/dev/null 2>&1 || fail "wineboot failed"
timeout 300 wineserver -w || true
wine_path() { printf 'Z:%s' "${1//\//\\}"; }
wine_expand() { timeout 120 wine "$base/szexpand.exe" "$(wine_path "$1")" "$(wine_path "$2")"; }
wine_run() { timeout 300 wine "$@"; }

echo "== the Linux archive"
mkdir "$work/linux"
tar -C "$work/linux" -xzf "$kit/$tgz"
base=$work/linux/diskloom-$version-linux-x86_64
[ -d "$base" ] || fail "$tgz does not unpack into diskloom-$version-linux-x86_64/"
guide=$base/README.txt
grep -q $'\r' "$guide" && fail "the Linux archive's README.txt has CR LF line ends"
check_listed_files "$guide" "$base" linux
check_doc_table "### The Linux archive" "$base"
# docs/kit.md shows the packagers the same commands.
for prompt in '$' 'C:\MYSET>'; do
  [ "$(doc_commands "$prompt")" = "$(guide_commands "$guide" "$prompt")" ] ||
    fail "docs/kit.md's 'Using the kit' does not show the guide's commands after '$prompt'"
done
check_versions native "$base" ""
lay_out_product "$base"
run_guide "$base" "$guide" '$' bash -c
check_disk_set "$base" "$base/szexpand"
check_images "$base"
check_installed "$base"

echo "== the Windows archive, under Wine"
mkdir "$work/win32"
unzip -q "$kit/$zip" -d "$work/win32"
[ -d "$work/win32/diskloom-$version-win32" ] || fail "$zip does not unpack into diskloom-$version-win32/"
# Unpacked where the guide has it: C:\MYSET.
base=$WINEPREFIX/drive_c/MYSET
mv "$work/win32/diskloom-$version-win32" "$base"
guide=$base/README.txt
[ "$(grep -c $'\r$' "$guide")" = "$(wc -l <"$guide")" ] || fail "the Windows archive's README.txt has lines without CR LF"
check_listed_files "$guide" "$base" win32
check_doc_table "### The Windows archive" "$base"
check_versions wine_run "$base" .exe
lay_out_product "$base"
run_guide "$base" "$guide" 'C:\MYSET>' wine cmd /c
check_disk_set "$base" wine_expand
check_images "$base"
check_installed "$base"
timeout 60 wineserver -k >/dev/null 2>&1 || true

if [ "$failures" -ne 0 ]; then
  echo "kit test: $failures failures"
  exit 1
fi
echo "kit test: both archives work as downloaded"
