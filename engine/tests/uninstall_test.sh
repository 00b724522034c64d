#!/usr/bin/env bash
# Uninstall under Wine with the real programs: the sample packed by
# diskloom.exe, installed twice by _install.ovr /S, then undone by the
# UNINSTAL.EXE that each install leaves in the target: shared counts, the
# uninstall entry, the shortcuts (read back by read_shortcut.exe), what
# stays and what goes. Then a file in use (held by hold_file.exe) replaced
# at the next start, [UninstallRun] (run_mark.exe started first, and never
# from a log changed by hand), and the interactive uninstaller driven by
# ui_driver.exe.
#
#   uninstall_test.sh BIN-DIR SAMPLE SAMPLE-ASSETS UI-DRIVER HOLD-FILE RUN-MARK READ-SHORTCUT WORK-DIR
set -uo pipefail

bin=$1 sample=$2 assets=$3 driver=$4 holder=$5 marker=$6 reader=$7 prefix=$8
rm -rf "$prefix"
mkdir -p "$prefix"
work=$(mktemp -d /tmp/dlun.XXXXXX)

export WINEPREFIX="$(cd "$prefix" && pwd)/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wineboot -i </dev/null >/dev/null 2>&1
wineserver -w
wineserver -p </dev/null >/dev/null 2>&1
wineboot </dev/null >/dev/null 2>&1
cleanup() {
  touch "$work/release"
  wineserver -k >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT

title="Velkor Sample Product"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
shared_key='HKLM\Software\Microsoft\Windows\CurrentVersion\SharedDLLs'
system32="$WINEPREFIX/drive_c/windows/system32"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
winpath() { printf 'Z:%s' "${1//\//\\}"; }
files() { [ -d "$1" ] && (cd "$1" && find . -type f -exec md5sum {} + | sort -k 2); }
product() { [ -d "$1" ] && (cd "$1" && find . -type f ! -name '.*' -exec md5sum {} + | sort -k 2); }

# install TARGET NAME: the sample from DISK1, silent; sets status.
install() {  # install TARGET NAME [OPTION]
  log="$work/$2.log"
  wine "$work/sample/DISK1/_install.ovr" "$(winpath "$work/sample/DISK1")" /S /ACCEPT "/D=$(winpath "$1")" "/LOG=$(winpath "$log")" ${3:-} </dev/null
  status=$?
}
uninstall() {  # uninstall TARGET NAME: UNINSTAL.EXE /S; sets status
  log="$work/$2.log"
  wine "$1/UNINSTAL.EXE" /S "/LOG=$(winpath "$log")" </dev/null
  status=$?
}
expect_status() {  # expect_status CASE WANTED
  if [ "$status" -ne "$2" ]; then
    fail "$1: status $status, wanted $2"
    [ -f "$log" ] && sed 's/^/    /' "$log"
  fi
}
# count REL: the shared count of system32\REL ("none" without one).
count() {
  local name="C:\\windows\\system32\\${1//\//\\}" value
  value=$(wine reg query "$shared_key" /v "$name" 2>/dev/null </dev/null | tr -d '\r' | awk '/REG_DWORD/ {print $NF}')
  [ -n "$value" ] && echo $((value)) || echo none
}
expect_counts() {  # expect_counts CASE WANTED: every system file's count
  local rel c
  for rel in "${shared[@]}"; do
    c=$(count "$rel")
    [ "$c" = "$2" ] || fail "$1: the shared count of $rel is $c, wanted $2"
  done
}
# shortcuts: the sample's shortcuts in the Start-menu folders of the prefix
# ([Icons]: the program, its read-me, and the demo line this test adds).
icons=("$title" "Read Me" "Velkor Demo")
shortcuts() {
  local name
  for name in "${icons[@]}"; do
    find "$WINEPREFIX/drive_c/users" -ipath "*/Start Menu/Programs/Velkor/$name.lnk" 2>/dev/null
  done
}
# shortcut NAME: its fields as the shell reads them back, one a line.
shortcut() {
  local link
  link=$(find "$WINEPREFIX/drive_c/users" -ipath "*/Start Menu/Programs/Velkor/$1.lnk" 2>/dev/null | head -1)
  [ -n "$link" ] && wine "$reader" "$(winpath "$link")" </dev/null 2>&1 | tr -d '\r'
}
groups() { find "$WINEPREFIX/drive_c/users" -ipath "*/Start Menu/Programs/Velkor" 2>/dev/null; }

# value KEY NAME: "TYPE DATA" of a registry value as wine reg shows it, or
# "none"; NAME "" for the default value.
value() {
  local got
  if [ -z "$2" ]; then got=$(wine reg query "$1" /ve </dev/null 2>/dev/null)
  else got=$(wine reg query "$1" /v "$2" </dev/null 2>/dev/null); fi
  got=$(tr -d '\r' <<<"$got" | awk '/REG_/ {for (i = 1; i <= NF; ++i) if ($i ~ /^REG_/) {t = $i; $1 = ""; sub(/^.*REG_[A-Z_]+ +/, ""); print t, $0; exit}}')
  [ -n "$got" ] && echo "$got" || echo none
}
# vlk: the sample's WIN.INI extension, from the file (the 9x family) or
# from where NT maps that section; "none" without one.
vlk() {
  local got
  got=$(tr -d '\r' <"$WINEPREFIX/drive_c/windows/win.ini" 2>/dev/null | sed -n '/^\[Extensions\]/,/^\[/p' | sed -n 's/^vlk=//p')
  [ -n "$got" ] || got=$(value 'HKCU\Software\Microsoft\Windows NT\CurrentVersion\Extensions' vlk | sed -n 's/^REG_SZ //p')
  [ -n "$got" ] && echo "$got" || echo none
}
keyof() { wine reg query "$1" </dev/null >/dev/null 2>&1 && echo there || echo none; }
# The sample's [Registry] lines, as the machine holds them.
registry() {
  echo "Path: $(value 'HKLM\Software\Velkor\Sample' Path)"
  echo "Levels: $(value 'HKLM\Software\Velkor\Sample' Levels)"
  echo ".vlk: $(value 'HKCR\.vlk' '')"
  echo "Runs: $(value 'HKCU\Software\Velkor\Sample' Runs)"
  echo "HKLM key: $(keyof 'HKLM\Software\Velkor')"
  echo "vlk: $(vlk)"
  echo "control: $(value 'HKCR\DiskloomSample.VLKCTL' '')"
}

# entries: how many uninstall entries name the sample.
entries() { wine reg query "$uninstall_key" /s </dev/null 2>/dev/null | tr -d '\r' | grep -c "DisplayName.*REG_SZ.*$title"; }

echo "== the sample, packed"
cp -R "$sample" "$work/sample"
rm -f "$work/sample/setup/_install.ovr"
# An icon with every field, beside the sample's two.
printf '[Icons]\r\nVelkor Demo, {app}\\VELKOR.EXE, /demo /level=2, {app}\\levels, {sys}\\SHELL32.DLL, 3\r\n' \
  >>"$work/sample/setup/setup.ini"
wine "$assets" "$(winpath "$work/sample")" </dev/null
cp "$bin/VLKCTL.OCX" "$work/sample/root/"
cp "$bin/diskloom.exe" "$bin/compress.exe" "$work/sample/"
cp "$bin/_install.ovr" "$work/sample/setup/"
wine "$work/sample/diskloom.exe" SIZE=1200 </dev/null >"$work/pack.console" 2>&1
[ -f "$work/sample/DISK1/setup.inf" ] || { cat "$work/pack.console"; echo "diskloom did not pack the sample"; exit 1; }
mapfile -t shared < <(cd "$work/sample/system" && find . -type f ! -name '.*' -printf '%P\n')
[ "${#shared[@]}" -gt 0 ] || fail "the sample has no system files"

echo "== installed twice, uninstalled twice"
t="$work/targets/velkor"
mkdir -p "$t"
printf 'the user'"'"'s own notes\r\n' >"$t/NOTES.TXT"
# An older version's help, which the sample's [Delete] line removes.
printf 'old help\r\n' >"$t/OLDHELP.HLP"
printf 'not the sample'"'"'s\r\n' >"$system32/OTHERS.DLL"
registry_before=$(registry)
# A Runs value of the user's own: the keep line leaves it.
wine reg add 'HKCU\Software\Velkor\Sample' /v Runs /t REG_DWORD /d 5 /f </dev/null >/dev/null 2>&1
install "$t" first
expect_status "first install" 0
[ "$(value 'HKLM\Software\Velkor\Sample' Path)" = "REG_SZ $(winpath "$t")" ] ||
  fail "first install: Path is $(value 'HKLM\Software\Velkor\Sample' Path)"
[ "$(value 'HKLM\Software\Velkor\Sample' Levels)" = "REG_DWORD 0xc" ] ||
  fail "first install: Levels is $(value 'HKLM\Software\Velkor\Sample' Levels)"
[ "$(value 'HKCR\.vlk' '')" = "REG_SZ Velkor.Document" ] || fail "first install: .vlk is $(value 'HKCR\.vlk' '')"
[ "$(value 'HKCU\Software\Velkor\Sample' Runs)" = "REG_DWORD 0x5" ] ||
  fail "first install: the keep line overwrote Runs: $(value 'HKCU\Software\Velkor\Sample' Runs)"
grep -qF "wrote the registry value HKLM\Software\Velkor\Sample\Path" "$log" || fail "first install: the log names no registry value"
grep -qF 'regtree=HKCR,".vlk"' "$t/UNINSTAL.LOG" || fail "first install: UNINSTAL.LOG has no regtree line"
[ "$(vlk)" = "$(winpath "$t")\VELKOR.EXE ^.vlk" ] || fail "first install: the WIN.INI extension is $(vlk)"
grep -qF 'inikey=' "$t/UNINSTAL.LOG" || fail "first install: UNINSTAL.LOG has no inikey line"
[ ! -e "$t/OLDHELP.HLP" ] || fail "first install: the [Delete] file OLDHELP.HLP is still there"
grep -qF "deleted $(winpath "$t")\OLDHELP.HLP" "$log" || fail "first install: the log names no deleted file"
[ -z "$(find "$t" -name '.OLDHELP*')" ] || fail "first install: the deleted file's copy is left: $(find "$t" -name '.OLDHELP*')"
grep -qF "uninstalldelete=\"$(winpath "$t")\VELKOR.CFG\"" "$t/UNINSTAL.LOG" || fail "first install: UNINSTAL.LOG has no uninstalldelete line"
# The sample's own library, registered by its DllRegisterServer.
[ "$(value 'HKCR\DiskloomSample.VLKCTL' Library)" = "REG_SZ $(winpath "$t")\VLKCTL.OCX" ] ||
  fail "first install: the library was not registered: $(value 'HKCR\DiskloomSample.VLKCTL' Library)"
grep -qF "registered $(winpath "$t")\VLKCTL.OCX" "$log" || fail "first install: the log names no registered library"
grep -qF "\"$(winpath "$t")\VLKCTL.OCX\"" <(grep '^register=' "$t/UNINSTAL.LOG") || fail "first install: UNINSTAL.LOG has no register line"
system_installed=$(files "$system32")
expect_counts "first install" 1
[ "$(shortcuts | wc -l)" -eq 3 ] || fail "not every icon is in the Start menu's folder Velkor: $(find "$WINEPREFIX/drive_c/users" -ipath '*Programs*' | head)"
menu=$(dirname "$(shortcuts | head -1)")
T=$(winpath "$t")
[ "$(shortcut "$title" | sed -n '1p;3p')" = "target=$T\VELKOR.EXE"$'\n'"working=$T" ] ||
  fail "the program's shortcut: $(shortcut "$title")"
[ "$(shortcut "Read Me" | sed -n '1,3p')" = "target=$T\Read Me.txt"$'\n'"arguments="$'\n'"working=$T" ] ||
  fail "the read-me's shortcut: $(shortcut "Read Me")"
[ "$(shortcut "Velkor Demo" | sed -n '1,4p')" = "target=$T\VELKOR.EXE"$'\n''arguments=/demo /level=2'$'\n'"working=$T\levels"$'\n''icon=C:\windows\system32\SHELL32.DLL,3' ] ||
  fail "the demo's shortcut: $(shortcut "Velkor Demo")"
grep -q '^made the shortcut .*\\Velkor\\Read Me\.lnk' "$log" || fail "first install: the log names no read-me shortcut"
[ "$(grep -c '^shortcut=.*\.lnk' "$t/UNINSTAL.LOG")" -eq 3 ] ||
  fail "first install: UNINSTAL.LOG has not three shortcut lines: $(grep '^shortcut=' "$t/UNINSTAL.LOG")"
entry=$(wine reg query "$uninstall_key\\$title" </dev/null 2>/dev/null | tr -d '\r')
grep -q "DisplayName.*REG_SZ.*$title" <<<"$entry" || fail "no DisplayName in the uninstall entry: $entry"
grep -qF "UninstallString    REG_SZ    \"$(winpath "$t")\\UNINSTAL.EXE\"" <<<"$entry" ||
  fail "the UninstallString is not the uninstaller's command line: $entry"
install "$t" second
expect_status "second install" 0
expect_counts "second install" 2
[ "$(entries)" -eq 1 ] || fail "after two installs there are $(entries) uninstall entries"
[ "$(grep -c '^\[install\]' "$t/UNINSTAL.LOG")" -eq 2 ] || fail "the log does not hold both installs"

# Its usage on standard output, and nothing removed.
for word in '/?' --help; do
  status=0
  wine "$t/UNINSTAL.EXE" "$word" </dev/null >"$work/usage.out" 2>&1 || status=$?
  [ "$status" -eq 0 ] && grep -q "^usage: UNINSTAL.EXE \[/S\] \[/LOG=FILE\]" "$work/usage.out" ||
    fail "UNINSTAL.EXE $word: status $status: $(cat "$work/usage.out")"
done
[ "$(grep -c '^\[install\]' "$t/UNINSTAL.LOG")" -eq 2 ] || fail "UNINSTAL.EXE /? changed its log"

# The settings the program makes itself go with the newest install.
printf 'settings\r\n' >"$t/VELKOR.CFG"
uninstall "$t" uninstall-once
expect_status "first uninstall" 0
[ ! -e "$t/VELKOR.CFG" ] || fail "first uninstall: the [UninstallDelete] file VELKOR.CFG is still there"
grep -qF "deleted $(winpath "$t")\VELKOR.CFG" "$log" || fail "first uninstall: the log names no VELKOR.CFG"
expect_counts "first uninstall" 1
[ "$(entries)" -eq 1 ] || fail "after one uninstall the entry is gone"
[ -f "$t/VELKOR.EXE" ] || fail "the first uninstall removed the files the first install made"
[ -n "$(shortcuts)" ] || fail "the first uninstall removed the first install's shortcut"
[ "$(keyof 'HKCR\DiskloomSample.VLKCTL')" = there ] || fail "the first uninstall unregistered the library the first install still has"
grep -qF "kept the registration of $(winpath "$t")\VLKCTL.OCX: an earlier install in this log registered it too" "$log" ||
  fail "first uninstall: the log does not say why the library stays registered"

uninstall "$t" uninstall-twice
expect_status "second uninstall" 0
expect_counts "second uninstall" none
[ "$(entries)" -eq 0 ] || fail "after the last uninstall the entry is still there"
[ -z "$(shortcuts)$(groups)" ] || fail "after the last uninstall the shortcut is still there: $(shortcuts) $(groups)"
[ "$(files "$system32")" = "$system_installed" ] || fail "the system folder is not as after the install"
[ "$(keyof 'HKLM\Software\Velkor')" = none ] || fail "after the last uninstall HKLM\Software\Velkor is still there"
[ "$(keyof 'HKCR\.vlk')" = none ] || fail "after the last uninstall HKCR\.vlk is still there"
[ "$(vlk)" = none ] || fail "after the last uninstall the WIN.INI extension is still there: $(vlk)"
[ "$(keyof 'HKCR\DiskloomSample.VLKCTL')" = none ] || fail "after the last uninstall the library is still registered"
grep -qF "unregistered $(winpath "$t")\VLKCTL.OCX" "$log" || fail "second uninstall: the log names no unregistered library"
[ "$(value 'HKCU\Software\Velkor\Sample' Runs)" = "REG_DWORD 0x5" ] || fail "the uninstall removed the keep value Runs"
wine reg delete 'HKCU\Software\Velkor' /f </dev/null >/dev/null 2>&1
[ "$(registry)" = "$registry_before" ] || fail "the registry is not as before: $(registry)"
# The running uninstaller goes at the next start, and then nothing of the
# sample is left: the user's notes stay, as do the system files (silent
# mode keeps a shared file that no product counts any more).
wineboot -r </dev/null >/dev/null 2>&1
wineserver -k >/dev/null 2>&1
wineserver -p </dev/null >/dev/null 2>&1
left=$(cd "$t" && find . -mindepth 1 | sort)
[ "$left" = "./NOTES.TXT" ] || fail "after the last uninstall the target holds: $left"
grep -qx "not the sample's" <(tr -d '\r' <"$system32/OTHERS.DLL") || fail "a system file of others changed"

echo "== a file changed since the install"
t2="$work/targets/changed"
install "$t2" changed
expect_status "changed: install" 0
printf 'edited by the user\r\n' >>"$t2/VELKOR.INI"
wine reg add 'HKLM\Software\Velkor\Sample' /v Path /t REG_SZ /d 'D:\MOVED' /f </dev/null >/dev/null 2>&1
uninstall "$t2" changed-uninstall
expect_status "changed: uninstall" 0
[ -f "$t2/VELKOR.INI" ] || fail "the changed file was removed"
[ ! -f "$t2/VELKOR.EXE" ] || fail "an unchanged file was kept"
tr -d '\r' <"$t2/UNINSTAL.LOG" | grep -qF "; kept $(winpath "$t2")\\VELKOR.INI: it changed since the install" ||
  { fail "the log does not name the changed file"; cat "$t2/UNINSTAL.LOG"; }
[ "$(value 'HKLM\Software\Velkor\Sample' Path)" = 'REG_SZ D:\MOVED' ] || fail "the changed registry value was removed"
[ "$(keyof 'HKCR\.vlk')" = none ] || fail "changed: an unchanged deletekey key was kept"
tr -d '\r' <"$t2/UNINSTAL.LOG" | grep -qF "; kept the registry key HKLM\Software\Velkor\Sample: the value HKLM\Software\Velkor\Sample\Path changed since the install" ||
  { fail "the log does not name the changed registry value"; cat "$t2/UNINSTAL.LOG"; }
wine reg delete 'HKLM\Software\Velkor' /f </dev/null >/dev/null 2>&1

echo "== a failed install puts the registry back"
t5="$work/targets/failing"
# The uninstaller's own place taken by a folder: the install fails after
# its INI and registry changes and the library's registration.
mkdir -p "$t5/UNINSTAL.EXE"
wine reg add 'HKCR\.vlk' /ve /t REG_SZ /d Old.Document /f </dev/null >/dev/null 2>&1
export_all() {
  local k
  tr -d '\r' <"$WINEPREFIX/drive_c/windows/win.ini" 2>/dev/null
  for k in 'HKLM\Software\Velkor' 'HKCR\.vlk' 'HKCU\Software\Velkor' 'HKCR\DiskloomSample.VLKCTL' \
           'HKCU\Software\Microsoft\Windows NT\CurrentVersion\Extensions'; do
    rm -f "$work/export.reg"
    wine reg export "$k" "$(winpath "$work/export.reg")" </dev/null >/dev/null 2>&1 && tr -d '\r\0' <"$work/export.reg"
    echo "-- $k"
  done
}
exported=$(export_all)
install "$t5" failing
expect_status "failing install" 1
grep -qF "wrote the registry value HKCR\.vlk\(default)" "$log" || fail "failing: the registry was not reached before the failure"
grep -qF "wrote [Extensions] vlk=" "$log" || fail "failing: WIN.INI was not reached before the failure"
grep -qF "registered $(winpath "$t5")\VLKCTL.OCX" "$log" || fail "failing: the library was not registered before the failure"
[ "$(export_all)" = "$exported" ] || { fail "failing: the registry is not as before"; diff <(echo "$exported") <(export_all) | head; }

echo "== a library whose DllRegisterServer fails"
# In a folder named REGFAIL the sample's library writes its key, then
# answers SELFREG_E_CLASS: the install stops, and its DllUnregisterServer
# takes the key away again with everything else.
t6="$work/targets/REGFAIL"
install "$t6" failing-library
expect_status "failing library" 1
grep -qF "DllRegisterServer of $(winpath "$t6")\VLKCTL.OCX failed with HRESULT 0x80040201" "$log" ||
  { fail "failing library: the log does not name the library and its HRESULT"; sed 's/^/    /' "$log"; }
[ "$(export_all)" = "$exported" ] || { fail "failing library: the registry is not as before"; diff <(echo "$exported") <(export_all) | head; }
[ -z "$(find "$t6" -type f 2>/dev/null)" ] || fail "failing library: files are left: $(find "$t6" -type f)"
wine reg delete 'HKCR\.vlk' /f </dev/null >/dev/null 2>&1

echo "== a failure at the icons puts an earlier shortcut back"
# Someone's shortcut of the program's name, and a folder where the read-me's
# shortcut goes: the install fails at its second icon.
t6="$work/targets/icons-failing"
mkdir -p "$menu/Read Me.lnk"
printf 'an earlier shortcut\r\n' >"$menu/$title.lnk"
earlier=$(md5sum <"$menu/$title.lnk")
install "$t6" icons-failing
expect_status "failing icons" 1
grep -qF "made the shortcut" "$log" || fail "failing icons: the first shortcut was not made before the failure"
[ "$(md5sum <"$menu/$title.lnk")" = "$earlier" ] || fail "failing icons: the earlier shortcut is not as it was"
[ -d "$menu/Read Me.lnk" ] || fail "failing icons: the folder in the read-me's place is gone"
[ "$(cd "$menu" && find . -mindepth 1 | sort | tr '\n' ' ')" = "./Read Me.lnk ./$title.lnk " ] ||
  fail "failing icons: the group holds $(cd "$menu" && find . -mindepth 1)"
[ -z "$(find "$t6" -type f 2>/dev/null)" ] || fail "failing icons: files are left in the target"
rm -rf "$menu"

echo "== a file in use"
t3="$work/targets/in-use"
mkdir -p "$t3"
printf 'an older version\r\n' >"$t3/VELKOR.EXE"
rm -f "$work/release"
wine "$holder" "$(winpath "$t3")\\VELKOR.EXE" "$(winpath "$work/release")" >"$work/held" 2>&1 </dev/null &
holding=$!
for _ in $(seq 1 200); do grep -q held "$work/held" && break; sleep 0.05; done
grep -q held "$work/held" || fail "hold_file did not open the file: $(cat "$work/held")"
install "$t3" in-use /NOICONS
expect_status "file in use" 3
[ -z "$(shortcuts)" ] || fail "/NOICONS: a shortcut was made"
pending=$(wine reg query 'HKLM\System\CurrentControlSet\Control\Session Manager' /v PendingFileRenameOperations </dev/null 2>/dev/null | tr -d '\r')
grep -qi "VELKOR.EXE" <<<"$pending" || fail "no rename is pending for VELKOR.EXE: $pending"
touch "$work/release"
wait "$holding"
cmp -s "$t3/VELKOR.EXE" "$work/sample/root/VELKOR.EXE" && fail "VELKOR.EXE was replaced while in use"
wineboot -r </dev/null >/dev/null 2>&1
wineserver -k >/dev/null 2>&1
wineserver -p </dev/null >/dev/null 2>&1
cmp -s "$t3/VELKOR.EXE" "$work/sample/root/VELKOR.EXE" || fail "after the restart VELKOR.EXE is not the new one"
[ -z "$(find "$t3" -name '.*.tmp')" ] || fail "after the restart a waiting file is left: $(find "$t3" -name '.*.tmp')"

echo "== [UninstallRun]: started first, from the sealed log only"
u="$work/uruns"
mkdir -p "$u/root" "$u/setup"
cp "$marker" "$u/root/RUNMARK.EXE"
printf 'read me\r\n' >"$u/root/README.TXT"
marks=$(winpath "$work/umarks.txt")
cat >"$u/setup/setup.ini" <<EOF
[Setup]
Title=Uninstall Runs
Target=C:\URUNS
[UninstallRun]
{app}\RUNMARK.EXE, $marks 0 bye {app}\README.TXT {tmp}
{app}\RUNMARK.EXE, $marks 5 second, hidden
EOF
sed -i 's/$/\r/' "$u/setup/setup.ini"
cp "$bin/diskloom.exe" "$bin/compress.exe" "$u/"
cp "$bin/_install.ovr" "$u/setup/"
(cd "$u" && wine ./diskloom.exe SIZE=1200 </dev/null >"$work/uruns.console" 2>&1)
[ -f "$u/DISK1/setup.inf" ] || { cat "$work/uruns.console"; fail "diskloom did not pack the [UninstallRun] product"; }
t6="$work/targets/uruns"
app=$(winpath "$t6")
log="$work/uruns-install.log"
wine "$u/DISK1/_install.ovr" "$(winpath "$u/DISK1")" /S "/D=$app" "/LOG=$(winpath "$log")" </dev/null
status=$?
expect_status "[UninstallRun]: install" 0
[ ! -e "$work/umarks.txt" ] || fail "[UninstallRun]: a program ran at install"
grep -qF "uninstallrun=,\"$app\\RUNMARK.EXE\",$marks 0 bye $app\\README.TXT \"{tmp}\"" "$t6/UNINSTAL.LOG" ||
  { fail "[UninstallRun]: UNINSTAL.LOG has no uninstallrun line"; cat "$t6/UNINSTAL.LOG"; }
# A line changed by hand breaks the seal: nothing starts, nothing goes.
cp "$t6/UNINSTAL.LOG" "$work/uruns-sealed.log"
sed -i 's/ 0 bye / 0 BYE /' "$t6/UNINSTAL.LOG"
uninstall "$t6" uruns-tampered
expect_status "[UninstallRun]: a tampered log" 1
[ ! -e "$work/umarks.txt" ] || fail "[UninstallRun]: a program of a tampered log ran: $(cat "$work/umarks.txt")"
[ -f "$t6/README.TXT" ] || fail "[UninstallRun]: a tampered log removed files"
cp "$work/uruns-sealed.log" "$t6/UNINSTAL.LOG"
uninstall "$t6" uruns
expect_status "[UninstallRun]: uninstall" 0
# First of all: README.TXT was still there; {tmp} was made for them.
tmp=$(tr -d '\r' <"$log" | sed -n 's/^made the temporary folder //p')
[ -n "$tmp" ] || fail "[UninstallRun]: no temporary folder for {tmp}"
got=$(tr -d '\r' <"$work/umarks.txt" 2>/dev/null)
want="run_mark 0
bye
$app\\README.TXT (a file)
$tmp (a folder)
run_mark 5
hidden
second"
[ "$got" = "$want" ] || { fail "[UninstallRun]: the programs wrote:"; diff <(echo "$want") <(echo "$got"); }
grep -qF "\"$app\\RUNMARK.EXE\" $marks 5 second ended with exit code 5" "$log" || fail "[UninstallRun]: the log lacks the exit code 5"
grep -qF "removed the temporary folder $tmp" "$log" || fail "[UninstallRun]: the log does not name $tmp removed"
[ -n "$tmp" ] && [ -e "$(winepath -u "$tmp" 2>/dev/null)" ] && fail "[UninstallRun]: $tmp is left"
[ ! -e "$t6/README.TXT" ] || fail "[UninstallRun]: README.TXT is still there"

echo "== the interactive uninstaller"
t4="$work/targets/interactive"
install "$t4" interactive
expect_status "interactive: install" 0
mkdir -p "$work/shots"
wine "$t4/UNINSTAL.EXE" </dev/null >/dev/null 2>&1 &
uninstaller=$!
timeout 120 wine "$driver" "$title" - --uninstall --shots "$(winpath "$work/shots")" </dev/null >"$work/driven" 2>&1
driven=$?
wait "$uninstaller"
sed 's/^/   /' "$work/driven"
[ "$driven" -eq 0 ] || fail "interactive: the driver failed (status $driven)"
grep -qF "question: Remove $title and all of its components" "$work/driven" || fail "interactive: no question"
grep -qF "finish: $title was removed from this computer." "$work/driven" || fail "interactive: no finish message"
grep -qF "uninstaller exit status 0" "$work/driven" || fail "interactive: the uninstaller failed"
[ ! -f "$t4/VELKOR.EXE" ] || fail "interactive: VELKOR.EXE is still there"
# Its boxes stand in the middle of the work area.
for box in question finish; do
  line=$(tr -d '\r' <"$work/driven" | grep "^placed uninstall $box: ")
  read -r dx dy < <(sed 's/.* by \(-\{0,1\}[0-9]*\),\(-\{0,1\}[0-9]*\)$/\1 \2/' <<<"$line")
  [ -n "$line" ] && [ "${dx#-}" -le 3 ] && [ "${dy#-}" -le 3 ] ||
    fail "interactive: the $box box is not in the middle: ${line:-its place was not read}"
done
if [ -n "${DISKLOOM_SHOTS:-}" ]; then cp "$work/shots"/*.bmp "$DISKLOOM_SHOTS/" 2>/dev/null; fi

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "every uninstall behaved"
