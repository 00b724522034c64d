#!/usr/bin/env bash
# Builds the kit as packagers download it: the programs in release form, then
#   out/kit/diskloom-VERSION-win32.zip
#   out/kit/diskloom-VERSION-linux-x86_64.tar.gz
#   out/kit/SHA256SUMS
# Each archive unpacks into one folder that is a base directory ready to fill.
# The same commit gives the same bytes: files in a fixed order, every time
# stamp from SOURCE_DATE_EPOCH (or the commit's time), owners 0, fixed modes.
#
#   kit.sh [OUT-DIR]     (default out/kit)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
out=${1:-out/kit}
jobs=$(nproc)

bash scripts/install-deps.sh </dev/null

if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null) ||
    { echo "kit: not a git checkout; set SOURCE_DATE_EPOCH to the time the archives should carry" >&2; exit 1; }
fi
case $SOURCE_DATE_EPOCH in
  '' | *[!0-9]*) echo "kit: SOURCE_DATE_EPOCH must be a number of seconds, not '$SOURCE_DATE_EPOCH'" >&2; exit 1 ;;
esac
# A zip entry holds a DOS date, which cannot go before 1980.
[ "$SOURCE_DATE_EPOCH" -ge 315532800 ] || SOURCE_DATE_EPOCH=315532800
export SOURCE_DATE_EPOCH TZ=UTC LC_ALL=C

# Release builds of their own, from scratch each time: a folder configured
# earlier could hold another compiler or other settings in its cache. The
# source folder's name is kept out of the programs so that any checkout
# gives the same bytes.
build=build/kit
rm -rf "$build/native" "$build/win32" "$build/stage"
mkdir -p "$build"
configure() {  # configure DIR CMAKE-ARGS...
  local dir=$1; shift
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_FLAGS="-ffile-prefix-map=$root=." -DCMAKE_CXX_FLAGS="-ffile-prefix-map=$root=." \
    "$@" >"$dir.configure.log" 2>&1 || { cat "$dir.configure.log" >&2; exit 1; }
}
build_targets() {  # build_targets DIR TARGET...
  local dir=$1; shift
  cmake --build "$dir" -j "$jobs" --target "$@" >"$dir.build.log" 2>&1 ||
    { cat "$dir.build.log" >&2; exit 1; }
}
tools=(diskloom compress szexpand diskimage diskcheck)
echo "== building the programs ($build/native, $build/win32)"
configure "$build/native" -DCMAKE_EXE_LINKER_FLAGS=-s
build_targets "$build/native" "${tools[@]}"
configure "$build/win32" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake"
# engine: _install.ovr, the installer engine.
build_targets "$build/win32" "${tools[@]}" launcher engine

version=$(sed -n 's/^#define DISKLOOM_VERSION "\(.*\)"$/\1/p' "$build/native/generated/diskloom_version.h")
[ -n "$version" ] || { echo "kit: no version in $build/native/generated/diskloom_version.h" >&2; exit 1; }
win=diskloom-$version-win32
linux=diskloom-$version-linux-x86_64

stage=$build/stage
rm -rf "$stage"
mkdir -p "$stage/$win/setup" "$stage/$linux/setup"

put() {  # put SOURCE TARGET MODE
  [ -f "$1" ] || { echo "kit: $1 was not built" >&2; exit 1; }
  install -m "$3" "$1" "$2"
}
# Text for Windows gets CR LF line ends, so that any editor there shows it.
put_text_crlf() {  # put_text_crlf SOURCE TARGET
  sed 's/\r$//; s/$/\r/' "$1" >"$2"
  chmod 644 "$2"
}

bin=$build/win32/bin
for p in "${tools[@]}"; do
  put "$bin/$p.exe" "$stage/$win/$p.exe" 644
  put "$build/native/bin/$p" "$stage/$linux/$p" 755
done
for kit in "$stage/$win" "$stage/$linux"; do
  put "$bin/launcher.exe" "$kit/setup/launcher.exe" 644
  put "$bin/_install.ovr" "$kit/setup/_install.ovr" 644
  put_text_crlf kit/setup/setup.ini "$kit/setup/setup.ini"
  put kit/setup/lzexpand.dll "$kit/setup/lzexpand.dll" 644
  put kit/setup/lz32.dll "$kit/setup/lz32.dll" 644
  # Already in CR LF and the code page they name.
  put kit/setup/LANG-DE.INI "$kit/setup/LANG-DE.INI" 644
  put kit/setup/LANG-FR.INI "$kit/setup/LANG-FR.INI" 644
done
# The packager's guide, with the kit's version: CR LF in the Windows
# archive, LF in the Linux one.
sed "s/@VERSION@/$version/g" kit/README.txt.in >"$build/README.txt"
put_text_crlf "$build/README.txt" "$stage/$win/README.txt"
put_text_crlf LICENSE "$stage/$win/LICENSE"
put_text_crlf THIRD-PARTY-NOTICES "$stage/$win/THIRD-PARTY-NOTICES"
put "$build/README.txt" "$stage/$linux/README.txt" 644
put LICENSE "$stage/$linux/LICENSE" 644
put THIRD-PARTY-NOTICES "$stage/$linux/THIRD-PARTY-NOTICES" 644

find "$stage" -type d -exec chmod 755 {} +
find "$stage" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +

mkdir -p "$out"
out=$(cd "$out" && pwd)
rm -f "$out/$win.zip" "$out/$linux.tar.gz" "$out/SHA256SUMS"
# -X leaves out the owner and the extra time fields; names come in sorted.
(cd "$stage" && find "$win" -type f | sort | zip -X -9 -q -@ "$out/$win.zip") ||
  { echo "kit: zip failed" >&2; exit 1; }
tar -C "$stage" --sort=name --format=gnu --mtime="@$SOURCE_DATE_EPOCH" \
  --owner=0 --group=0 --numeric-owner -cf - "$linux" | gzip -9 -n >"$out/$linux.tar.gz"
(cd "$out" && sha256sum "$win.zip" "$linux.tar.gz" >SHA256SUMS)

echo "== the kit in $out (version $version)"
(cd "$out" && ls -l "$win.zip" "$linux.tar.gz" SHA256SUMS | awk '{print $5, $NF}' && cat SHA256SUMS)
