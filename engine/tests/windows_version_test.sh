#!/usr/bin/env bash
# Silent installs under Wine presenting itself as an older Windows (win98,
# win95 or nt40, in a prefix of its own): a generated set with system and
# ntsys32 files, which the 9x family and NT choose between; and the sample:
# an install that fails after its registry and INI changes and its
# library's registration and puts them back, then an install and an
# uninstall, its [Registry] values, WIN.INI extension, registered library
# and [Icons] shortcuts read back after each.
#
#   windows_version_test.sh BIN-DIR SAMPLE SAMPLE-ASSETS WORK-DIR VERSION
set -uo pipefail

bin=$1 sample=$2 assets=$3 prefix=$4 version=$5
case $version in
  win95 | win98) family=9x ;;
  nt40) family=nt ;;
  *) echo "windows_version_test: unknown version $version" >&2; exit 2 ;;
esac
rm -rf "$prefix"
mkdir -p "$prefix"
work=$(mktemp -d /tmp/dlwv.XXXXXX)

export WINEPREFIX="$(cd "$prefix" && pwd)/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wineboot -i </dev/null >/dev/null 2>&1
winecfg -v "$version" </dev/null >/dev/null 2>&1
wineserver -w
wineserver -p </dev/null >/dev/null 2>&1
wineboot </dev/null >/dev/null 2>&1
cleanup() {
  wineserver -k >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT

failures=0
fail() { echo "FAIL: $version: $*"; failures=$((failures + 1)); }
winpath() { printf 'Z:%s' "${1//\//\\}"; }
product() { [ -d "$1" ] && (cd "$1" && find . -type f ! -name '.*' -exec md5sum {} + | sort -k 2); }
installed() { [ -d "$1" ] && (cd "$1" && find . -type f ! -name UNINSTAL.EXE ! -name UNINSTAL.LOG -exec md5sum {} + | sort -k 2); }
same_tree() {  # same_tree CASE PRODUCT INSTALLED
  local a b
  a=$(product "$2") b=$(installed "$3")
  [ "$a" = "$b" ] || { fail "$1: $3 differs from $2"; diff <(echo "$a") <(echo "$b") | head -20; }
}
expect_status() {  # expect_status CASE WANTED
  if [ "$status" -ne "$2" ]; then
    fail "$1: status $status, wanted $2"
    [ -f "$log" ] && sed 's/^/    /' "$log"
  fi
}
# value KEY NAME: "TYPE DATA" of a registry value, or "none"; NAME "" for
# the default value.
value() {
  local got
  if [ -z "$2" ]; then got=$(wine reg query "$1" /ve </dev/null 2>/dev/null)
  else got=$(wine reg query "$1" /v "$2" </dev/null 2>/dev/null); fi
  got=$(tr -d '\r' <<<"$got" | awk '/REG_/ {for (i = 1; i <= NF; ++i) if ($i ~ /^REG_/) {t = $i; $1 = ""; sub(/^.*REG_[A-Z_]+ +/, ""); print t, $0; exit}}')
  [ -n "$got" ] && echo "$got" || echo none
}
keyof() { wine reg query "$1" </dev/null >/dev/null 2>&1 && echo there || echo none; }
# vlk: the sample's WIN.INI extension, from the file (the 9x family) or
# from where NT maps that section; "none" without one.
vlk() {
  local got
  got=$(tr -d '\r' <"$WINEPREFIX/drive_c/windows/win.ini" 2>/dev/null | sed -n '/^\[Extensions\]/,/^\[/p' | sed -n 's/^vlk=//p')
  [ -n "$got" ] || got=$(value 'HKCU\Software\Microsoft\Windows NT\CurrentVersion\Extensions' vlk | sed -n 's/^REG_SZ //p')
  [ -n "$got" ] && echo "$got" || echo none
}

# Wine must be able to present this version, or every run below proves
# nothing about it.
shown=$(winecfg -v 2>/dev/null | tr -d '\r' | tail -1)
if [ "$shown" != "$version" ]; then
  echo "FAIL: winecfg -v $version did not take: the prefix presents itself as '$shown'"
  exit 1
fi
# Wine's system folder is system32 on every version it presents.
system32="$WINEPREFIX/drive_c/windows/system32"

echo "== $version: a generated set with system and ntsys32 files"
g="$work/generated"
mkdir -p "$g/root/deep" "$g/system/drivers" "$g/ntsys32/drivers" "$g/setup"
for i in 1 2 3; do head -c $((300000 + i * 77777)) /dev/urandom >"$g/root/deep/BLOB$i.BIN"; done
printf 'configuration\r\n' >"$g/root/SETTINGS.INI"
head -c 5000 /dev/urandom >"$g/system/SHARED.DLL"
head -c 6000 /dev/urandom >"$g/ntsys32/SHARED.DLL"
head -c 7000 /dev/urandom >"$g/system/drivers/ONLY9X.SYS"
head -c 8000 /dev/urandom >"$g/ntsys32/drivers/ONLYNT.SYS"
printf '[Setup]\r\nTitle=Generated\r\nTarget=C:\\GEN\r\n' >"$g/setup/setup.ini"
cp "$bin/diskloom.exe" "$bin/compress.exe" "$g/"
cp "$bin/_install.ovr" "$g/setup/"
wine "$g/diskloom.exe" SIZE=1200 </dev/null >"$g.console" 2>&1
[ -f "$g/DISK1/setup.inf" ] || { cat "$g.console"; echo "diskloom did not pack $g"; exit 1; }
log="$work/generated.log"
wine "$g/DISK1/_install.ovr" "$(winpath "$g/DISK1")" /S "/D=$(winpath "$work/targets/generated")" "/LOG=$(winpath "$log")" </dev/null
status=$?
expect_status generated 0
same_tree generated "$g/root" "$work/targets/generated"
if [ "$family" = 9x ]; then
  cmp -s "$g/system/SHARED.DLL" "$system32/SHARED.DLL" || fail "SHARED.DLL is not system's"
  cmp -s "$g/system/drivers/ONLY9X.SYS" "$system32/drivers/ONLY9X.SYS" || fail "ONLY9X.SYS is missing"
  [ ! -e "$system32/drivers/ONLYNT.SYS" ] || fail "ntsys32's ONLYNT.SYS was installed"
  echo "   system's files in, ntsys32's left out"
else
  cmp -s "$g/ntsys32/SHARED.DLL" "$system32/SHARED.DLL" || fail "SHARED.DLL is not ntsys32's"
  cmp -s "$g/ntsys32/drivers/ONLYNT.SYS" "$system32/drivers/ONLYNT.SYS" || fail "ONLYNT.SYS is missing"
  cmp -s "$g/system/drivers/ONLY9X.SYS" "$system32/drivers/ONLY9X.SYS" || fail "system's ONLY9X.SYS is missing"
  echo "   ntsys32's files over system's"
fi

echo "== $version: the sample: a failed install, then installed and uninstalled"
cp -R "$sample" "$work/sample"
rm -f "$work/sample/setup/_install.ovr"
wine "$assets" "$(winpath "$work/sample")" </dev/null
cp "$bin/VLKCTL.OCX" "$work/sample/root/"
cp "$bin/diskloom.exe" "$bin/compress.exe" "$work/sample/"
cp "$bin/_install.ovr" "$work/sample/setup/"
wine "$work/sample/diskloom.exe" SIZE=1200 </dev/null >"$work/pack.console" 2>&1
[ -f "$work/sample/DISK1/setup.inf" ] || { cat "$work/pack.console"; echo "diskloom did not pack the sample"; exit 1; }

# A failed install first: the uninstaller's own place taken by a folder, so
# that the install fails after its INI and registry changes and must put
# back every key, value and INI line, an older .vlk among them.
extensions='HKCU\Software\Microsoft\Windows NT\CurrentVersion\Extensions'
export_all() {
  local k
  tr -d '\r' <"$WINEPREFIX/drive_c/windows/win.ini" 2>/dev/null
  for k in 'HKLM\Software\Velkor' 'HKCR\.vlk' 'HKCU\Software\Velkor' "$extensions" \
           'HKCR\DiskloomSample.VLKCTL'; do
    rm -f "$work/export.reg"
    wine reg export "$k" "$(winpath "$work/export.reg")" </dev/null >/dev/null 2>&1 && tr -d '\r\0' <"$work/export.reg"
    echo "-- $k"
  done
}
failing="$work/targets/failing"
mkdir -p "$failing/UNINSTAL.EXE"
wine reg add 'HKCR\.vlk' /ve /t REG_SZ /d Old.Document /f </dev/null >/dev/null 2>&1
# Where Wine keeps WIN.INI's [Extensions]: a real Windows has the key from
# its own set-up, a new prefix not until the first write, which makes it
# for good (the key stays when its last value goes).
wine reg add "$extensions" /v dlmade /d x /f </dev/null >/dev/null 2>&1
wine reg delete "$extensions" /v dlmade /f </dev/null >/dev/null 2>&1
exported=$(export_all)
log="$work/failing.log"
wine "$work/sample/DISK1/_install.ovr" "$(winpath "$work/sample/DISK1")" /S /ACCEPT "/D=$(winpath "$failing")" "/LOG=$(winpath "$log")" </dev/null
status=$?
expect_status "failing install" 1
grep -qF "wrote the registry value HKCR\.vlk\(default)" "$log" || fail "failing: the registry was not reached before the failure"
grep -qF "wrote [Extensions] vlk=" "$log" || fail "failing: WIN.INI was not reached before the failure"
grep -qF "registered $(winpath "$failing")\VLKCTL.OCX" "$log" || fail "failing: the library was not registered before the failure"
[ "$(export_all)" = "$exported" ] || { fail "failing: the registry or WIN.INI is not as before"; diff <(echo "$exported") <(export_all) | head; }
wine reg delete 'HKCR\.vlk' /f </dev/null >/dev/null 2>&1

t="$work/targets/velkor"
log="$work/install.log"
wine "$work/sample/DISK1/_install.ovr" "$(winpath "$work/sample/DISK1")" /S /ACCEPT "/D=$(winpath "$t")" "/LOG=$(winpath "$log")" </dev/null
status=$?
expect_status "sample install" 0
same_tree "sample install" "$work/sample/root" "$t"
[ "$(value 'HKLM\Software\Velkor\Sample' Path)" = "REG_SZ $(winpath "$t")" ] ||
  fail "install: Path is $(value 'HKLM\Software\Velkor\Sample' Path)"
[ "$(value 'HKLM\Software\Velkor\Sample' Levels)" = "REG_DWORD 0xc" ] ||
  fail "install: Levels is $(value 'HKLM\Software\Velkor\Sample' Levels)"
[ "$(value 'HKCR\.vlk' '')" = "REG_SZ Velkor.Document" ] || fail "install: .vlk is $(value 'HKCR\.vlk' '')"
[ "$(value 'HKCU\Software\Velkor\Sample' Runs)" = "REG_DWORD 0x0" ] ||
  fail "install: Runs is $(value 'HKCU\Software\Velkor\Sample' Runs)"
# Wine maps WIN.INI's [Extensions] into the registry on every version it
# presents, 95 as well: vlk reads either place.
[ "$(vlk)" = "$(winpath "$t")\VELKOR.EXE ^.vlk" ] || fail "install: the WIN.INI extension is $(vlk)"
grep -qF 'regtree=HKCR,".vlk"' "$t/UNINSTAL.LOG" || fail "install: UNINSTAL.LOG has no regtree line"
grep -qF 'inikey=' "$t/UNINSTAL.LOG" || fail "install: UNINSTAL.LOG has no inikey line"
# The sample's [Icons]: its program and its read-me, in the group.
icons() { find "$WINEPREFIX/drive_c" -ipath '*/Programs/Velkor/*.lnk' 2>/dev/null | sed 's|.*/||' | sort | tr '\n' ' '; }
[ "$(icons)" = "Read Me.lnk Velkor Sample Product.lnk " ] || fail "install: the group's shortcuts are: $(icons)"
[ "$(value 'HKCR\DiskloomSample.VLKCTL' Library)" = "REG_SZ $(winpath "$t")\VLKCTL.OCX" ] ||
  fail "install: the library was not registered: $(value 'HKCR\DiskloomSample.VLKCTL' Library)"

log="$work/uninstall.log"
wine "$t/UNINSTAL.EXE" /S "/LOG=$(winpath "$log")" </dev/null
status=$?
expect_status uninstall 0
[ "$(keyof 'HKLM\Software\Velkor')" = none ] || fail "uninstall: HKLM\Software\Velkor is still there"
[ "$(keyof 'HKCR\.vlk')" = none ] || fail "uninstall: HKCR\.vlk is still there"
[ "$(vlk)" = none ] || fail "uninstall: the WIN.INI extension is still there: $(vlk)"
[ "$(keyof 'HKCR\DiskloomSample.VLKCTL')" = none ] || fail "uninstall: the library is still registered"
# The keep line's value stays.
[ "$(value 'HKCU\Software\Velkor\Sample' Runs)" = "REG_DWORD 0x0" ] || fail "uninstall: the keep value Runs went"
[ ! -e "$t/VELKOR.EXE" ] || fail "uninstall: VELKOR.EXE is still there"
[ -z "$(icons)" ] || fail "uninstall: shortcuts are left: $(icons)"
echo "   a failed install rolled back; installed, read back, uninstalled"

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "every run on $version behaved"
