#!/usr/bin/env bash
# Silent installs under Wine with the real programs: disk sets packed by
# diskloom.exe and compress.exe (the sample and a generated multi-disk tree),
# installed by _install.ovr /S /D=, and the target and the system folder
# compared with the product byte for byte; the programs of [Run] (run_mark.exe,
# which writes down how it was started); then the failures, each of which
# must end with status 1 and the machine exactly as before.
#
#   silent_install_test.sh BIN-DIR SAMPLE SAMPLE-ASSETS RUN-MARK WORK-DIR
#
# WORK-DIR gets a Wine prefix of its own (installs write to its system
# folder). The disk sets are packed in a short temporary folder: diskloom's
# command lines have a fixed limit. The full-drive cases need root (a tmpfs
# mapped as drive T:); without it they are skipped and say so.
set -uo pipefail

bin=$1 sample=$2 assets=$3 marker=$4 prefix=$5
rm -rf "$prefix"
mkdir -p "$prefix"
work=$(mktemp -d /tmp/dlsi.XXXXXX)

export WINEPREFIX="$(cd "$prefix" && pwd)/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wineboot -i </dev/null >/dev/null 2>&1
wineserver -w
# The server and its helpers started up front, their output going nowhere,
# so that no helper keeps this test's output open after it ends.
wineserver -p </dev/null >/dev/null 2>&1
wineboot </dev/null >/dev/null 2>&1
mounted=""
cleanup() {
  wineserver -k >/dev/null 2>&1
  [ -n "$mounted" ] && umount "$mounted" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

system32="$WINEPREFIX/drive_c/windows/system32"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
winpath() { printf 'Z:%s' "${1//\//\\}"; }

# files DIR: every file below DIR with its checksum, sorted.
files() { [ -d "$1" ] && (cd "$1" && find . -type f -exec md5sum {} + | sort -k 2); }
# product DIR: the same without the names that begin with a dot, which the
# builder leaves out.
product() { [ -d "$1" ] && (cd "$1" && find . -type f ! -name '.*' -exec md5sum {} + | sort -k 2); }
# machine: what an install may touch, to compare before and after.
machine() { files "$system32"; files "$work/targets"; }

# pack DIR SIZE: the kit beside a product tree, and diskloom run there.
pack() {
  cp "$bin/diskloom.exe" "$bin/compress.exe" "$1/"
  mkdir -p "$1/setup"
  cp "$bin/_install.ovr" "$1/setup/"
  wine "$1/diskloom.exe" "SIZE=$2" </dev/null >"$1.console" 2>&1
  [ -f "$1/DISK1/setup.inf" ] || { cat "$1.console"; echo "diskloom did not pack $1"; exit 1; }
}

# install DISK1 TARGET NAME [OPTION...]: the engine from DISK1, silent, the
# licence accepted unless the options say /NOACCEPT; sets status and leaves
# the log in $work/NAME.log.
install() {
  log="$work/$3.log"
  rm -f "$log"
  local options=(/ACCEPT "${@:4}")
  [ "${4:-}" = /NOACCEPT ] && options=("${@:5}")
  wine "$1/_install.ovr" "$(winpath "$1")" /S "/D=$(winpath "$2")" "/LOG=$(winpath "$log")" "${options[@]}" </dev/null 2>"$work/$3.err"
  status=$?
}

# expect_stderr CASE TEXT: the engine told its caller on standard error.
expect_stderr() {
  grep -qF -- "$2" "$work/$1.err" || { fail "$1: standard error lacks \"$2\": $(cat "$work/$1.err")"; }
}

expect_status() {  # expect_status CASE WANTED
  if [ "$status" -ne "$2" ]; then
    fail "$1: status $status, wanted $2"
    [ -f "$log" ] && sed 's/^/    /' "$log"
  fi
}

expect_log() {  # expect_log CASE TEXT
  grep -qF -- "$2" "$log" 2>/dev/null || { fail "$1: the log lacks \"$2\""; [ -f "$log" ] && sed 's/^/    /' "$log"; }
}

# installed DIR: what an install put in DIR but for its uninstaller
# (UNINSTAL.EXE and UNINSTAL.LOG, which every install adds).
installed() { [ -d "$1" ] && (cd "$1" && find . -type f ! -name UNINSTAL.EXE ! -name UNINSTAL.LOG -exec md5sum {} + | sort -k 2); }

# same_tree CASE PRODUCT INSTALLED: every file of PRODUCT, and nothing else.
same_tree() {
  local a b
  [ -f "$3/UNINSTAL.EXE" ] && [ -f "$3/UNINSTAL.LOG" ] || fail "$1: no uninstaller in $3"
  a=$(product "$2") b=$(installed "$3")
  [ "$a" = "$b" ] || { fail "$1: $3 differs from $2"; diff <(echo "$a") <(echo "$b") | head -20; }
}

# in_system CASE TREE...: each file of the trees is in the system folder as
# it is in the tree (later trees win: ntsys32 after system on NT).
in_system() {
  local case=$1; shift
  declare -A want=()
  local tree rel
  for tree in "$@"; do
    [ -d "$tree" ] || continue
    while IFS= read -r rel; do want[$rel]="$tree/$rel"; done < <(cd "$tree" && find . -type f ! -name '.*' -printf '%P\n')
  done
  for rel in "${!want[@]}"; do
    cmp -s "${want[$rel]}" "$system32/$rel" || fail "$case: system32/$rel is not ${want[$rel]}"
  done
}

no_leftovers() {  # no_leftovers CASE DIR: no temporary or kept-aside files
  local left
  left=$(find "$2" -name '.*.tmp' 2>/dev/null)
  [ -z "$left" ] || fail "$1: left behind: $left"
}

mkdir -p "$work/targets"

echo "== the sample"
cp -R "$sample" "$work/sample"
rm -f "$work/sample/setup/_install.ovr"
wine "$assets" "$(winpath "$work/sample")" </dev/null
cp "$bin/VLKCTL.OCX" "$work/sample/root/"
pack "$work/sample" 1200
disks=$(ls -d "$work/sample"/DISK* | wc -l)
[ "$disks" -ge 3 ] || fail "the sample should need at least three disks, not $disks"
install "$work/sample/DISK1" "$work/targets/sample" sample
expect_status sample 0
expect_log sample "exit status 0"
# The log begins with what ran, when, and with which command line.
header=$(head -3 "$log" | tr -d '\r')
[[ "$header" == "install log of Velkor Sample Product"$'\n'"started "[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]" "[0-9][0-9]:[0-9][0-9]:[0-9][0-9]" by _install.ovr (diskloom) "*$'\n'"command line: "*" /S /D="*" /LOG="* ]] ||
  fail "sample: the log's header is: $header"
# (Wine may add lines of its own there.)
! grep -q "^_install.ovr:" "$work/sample.err" || fail "sample: a sound install told of an error: $(cat "$work/sample.err")"
same_tree sample "$work/sample/root" "$work/targets/sample"
in_system sample "$work/sample/system"
install "$work/sample/DISK1" "$work/targets/sample" sample-again
expect_status "sample installed again" 0
same_tree "sample installed again" "$work/sample/root" "$work/targets/sample"
no_leftovers "sample installed again" "$work/targets/sample"
no_leftovers "sample installed again" "$system32"

echo "== the licence, the types and the components, silently"
# product_without DIR PATH...: product DIR without PATHs and what is below them.
product_without() {
  local dir=$1 args=()
  shift
  for f in "$@"; do args+=(! -path "./$f/*" ! -path "./$f"); done
  (cd "$dir" && find . -type f ! -name '.*' "${args[@]}" -exec md5sum {} + | sort -k 2)
}
subset_tree() {  # subset_tree CASE INSTALLED FOLDER...
  local case=$1 dir=$2 a b
  shift 2
  a=$(product_without "$work/sample/root" "$@") b=$(installed "$dir")
  [ "$a" = "$b" ] || { fail "$case: $dir is not the product without $*"; diff <(echo "$a") <(echo "$b") | head -20; }
}
before=$(machine)
install "$work/sample/DISK1" "$work/targets/unaccepted" unaccepted /NOACCEPT
expect_status "licence not accepted" 1
expect_log "licence not accepted" "the product has a licence (LICENSE.TXT): a silent install needs /ACCEPT to accept it"
for bad in "/TYPE=huge|/TYPE=: no type is named \"huge\"" \
           "/COMPONENTS=main,nope|/COMPONENTS=: no component is named \"nope\""; do
  install "$work/sample/DISK1" "$work/targets/unknown" unknown "${bad%%|*}"
  expect_status "${bad%%|*}" 1
  expect_log "${bad%%|*}" "${bad#*|}"
done
[ "$(machine)" = "$before" ] || fail "refused choices: the machine changed"
# A disk that holds only the intro movie and the sounds, which compact
# leaves out: the set without it must do.
untouched=$(tr -d '\r' <"$work/sample/DISK1/setup.inf" | awk -F, '
  { d = $1 + 0; n[d]++; if ($7 == "root\\data\\movies" || $2 ~ /SOUNDS\.DAT$/) m[d]++ }
  END { for (d in n) if (d > 1 && n[d] == m[d]) { print d; exit } }')
[ -n "$untouched" ] || fail "no disk of the sample holds the intro movie and the sounds alone"
rm -rf "$work/without"
mkdir -p "$work/without"
cp -R "$work/sample"/DISK* "$work/without/"
rm -rf "$work/without/DISK$untouched"
# Registry and INI lines of the manual alone, and one always done: compact
# leaves the manual's out, custom with the manual writes them.
parts='HKCU\Software\DlComponents'
printf '%s\r\n' '[Registry]' \
  'HKCU, Software\DlComponents, Always, string, yes' \
  'HKCU, Software\DlComponents, Manual, string, "{app}; the manual" ; components: manual' \
  '[IniFiles]' \
  '{win}\DLPARTS.INI, Parts, Manual, yes ; components: manual' >>"$work/without/DISK1/setup.ini"
parts_ini() { find "$WINEPREFIX/drive_c/windows" -maxdepth 1 -iname dlparts.ini -exec cat {} + 2>/dev/null | tr -d '\r'; }
install "$work/without/DISK1" "$work/targets/compact" compact /TYPE=compact
expect_status compact 0
expect_log compact "type compact: main"
subset_tree compact "$work/targets/compact" data/movies data/SOUNDS.DAT doc
grep -q "disk $untouched" "$log" && fail "compact: disk $untouched was looked for"
wine reg query "$parts" /v Always </dev/null 2>/dev/null | grep -q 'REG_SZ *yes' || fail "compact: the line of every type was not done"
wine reg query "$parts" /v Manual </dev/null >/dev/null 2>&1 && fail "compact: the manual's registry value was written"
[ -z "$(parts_ini)" ] || fail "compact: the manual's INI key was written: $(parts_ini)"
install "$work/without/DISK1" "$work/targets/custom" custom /COMPONENTS=main,manual
expect_status custom 0
expect_log custom "type custom: main manual"
subset_tree custom "$work/targets/custom" data/movies data/SOUNDS.DAT
wine reg query "$parts" /v Manual </dev/null 2>/dev/null | grep -qF "$(winpath "$work/targets/custom"); the manual" ||
  fail "custom: the manual's registry value is not there"
parts_ini | grep -qx 'Manual=yes' || fail "custom: the manual's INI key is not there: $(parts_ini)"
install "$work/sample/DISK1" "$work/targets/full" full /TYPE=FULL
expect_status full 0
same_tree full "$work/sample/root" "$work/targets/full"
rm -rf "$work/targets/compact" "$work/targets/custom" "$work/targets/full"
# A page's text named but not on disk 1: status 1 before anything.
rm -rf "$work/nolicence"
cp -R "$work/sample" "$work/nolicence"
rm "$work/nolicence/DISK1/LICENSE.TXT"
before=$(machine)
install "$work/nolicence/DISK1" "$work/targets/nolicence" nolicence
expect_status "licence missing" 1
expect_log "licence missing" "setup.ini names License=LICENSE.TXT, but disk 1 has no"
[ "$(machine)" = "$before" ] || fail "licence missing: the machine changed"
rm -rf "$work/nolicence" "$work/without"

echo "== a generated tree on many disks"
g="$work/generated"
mkdir -p "$g/root/deep/er/still deeper" "$g/root/Program Data" "$g/system/drivers" "$g/ntsys32/drivers"
for i in 1 2 3 4 5; do head -c $((300000 + i * 77777)) /dev/urandom >"$g/root/deep/BLOB$i.BIN"; done
for i in $(seq 1 30); do seq 1 $((i * 300)) >"$g/root/deep/er/TEXT$i.TXT"; done
printf 'configuration\r\n' >"$g/root/Program Data/My Settings.ini"
: >"$g/root/deep/er/still deeper/EMPTY.DAT"
head -c 5000 /dev/urandom >"$g/system/SHARED.DLL"
head -c 6000 /dev/urandom >"$g/ntsys32/SHARED.DLL"
head -c 7000 /dev/urandom >"$g/system/drivers/ONLY9X.SYS"
head -c 8000 /dev/urandom >"$g/ntsys32/drivers/ONLYNT.SYS"
mkdir -p "$g/setup"
printf '[Setup]\r\nTitle=Generated\r\nTarget=C:\\GEN\r\n' >"$g/setup/setup.ini"
pack "$g" 1200
install "$g/DISK1" "$work/targets/generated" generated
expect_status generated 0
same_tree generated "$g/root" "$work/targets/generated"
# Wine is of the NT family: ntsys32 is installed and wins over system.
in_system generated "$g/system" "$g/ntsys32"
echo "   $(ls -d "$g"/DISK* | wc -l) disks, $(find "$g/root" -type f | wc -l) files"

echo "== [Run]: programs started after the copy"
r="$work/runs"
mkdir -p "$r/root" "$r/setup"
cp "$marker" "$r/root/RUNMARK.EXE"
printf 'read me\r\n' >"$r/root/README.TXT"
marks=$(winpath "$work/marks.txt") release=$(winpath "$work/release")
cat >"$r/setup/setup.ini" <<EOF
[Setup]
Title=Runs
Target=C:\RUNS
[Run]
{app}\RUNMARK.EXE, $marks 0 first {app}\README.TXT {src}\setup.ini
{app}\RUNMARK.EXE, $marks 3 second, hidden
{app}\RUNMARK.EXE, $marks 0 quiet, skipifsilent
{app}\RUNMARK.EXE, $marks 0 {tmp}
{app}\RUNMARK.EXE, $marks 0 later hold=$release, nowait
EOF
sed -i 's/$/\r/' "$r/setup/setup.ini"
pack "$r" 1200
rm -f "$work/marks.txt" "$work/release"
# A blank in the disk's folder: {src} reaches the program as one argument.
mkdir -p "$work/run set"
cp -R "$r/DISK1" "$work/run set/"
install "$work/run set/DISK1" "$work/targets/runs" runs
expect_status "[Run]" 0
app=$(winpath "$work/targets/runs") src=$(winpath "$work/run set/DISK1")
expect_log "[Run]" "ran \"$app\\RUNMARK.EXE\" $marks 0 first $app\\README.TXT \"$src\\setup.ini\": exit code 0"
expect_log "[Run]" "setup.ini line 6: \"$app\\RUNMARK.EXE\" $marks 3 second ended with exit code 3"
expect_log "[Run]" "skipped $app\\RUNMARK.EXE: a silent install"
expect_log "[Run]" "started \"$app\\RUNMARK.EXE\" $marks 0 later hold=$release"
# Started last, once the files and the uninstaller are in.
[ "$(grep -n '^ran ' "$log" | head -1 | cut -d: -f1)" -gt "$(grep -n '^installed 2 files' "$log" | cut -d: -f1)" ] ||
  fail "[Run]: a program started before the install was in"
tmp=$(tr -d '\r' <"$log" | sed -n 's/^made the temporary folder //p')
[ -n "$tmp" ] || fail "[Run]: no temporary folder for {tmp}"
expect_log "[Run]" "removed the temporary folder $tmp"
[ -n "$tmp" ] && [ -e "$(winepath -u "$tmp" 2>/dev/null)" ] && fail "[Run]: $tmp is left"
# nowait: the install ended while that program still waited.
got=$(tr -d '\r' <"$work/marks.txt")
want="run_mark 0
first
$app\\README.TXT (a file)
$src\\setup.ini (a file)
run_mark 3
hidden
second
run_mark 0
$tmp (a folder)
run_mark 0
later
hold=$release"
[ "$got" = "$want" ] || { fail "[Run]: the programs wrote:"; diff <(echo "$want") <(echo "$got"); }
touch "$work/release"
for _ in $(seq 1 200); do grep -q released "$work/marks.txt" && break; sleep 0.05; done
grep -q released "$work/marks.txt" || fail "[Run]: the nowait program did not go on after the install"
grep -q '^uninstallrun=' "$work/targets/runs/UNINSTAL.LOG" && fail "[Run]: UNINSTAL.LOG records a [Run] program"
rm -rf "$work/targets/runs" "$work/run set"

echo "== the default log, with no c:\\_install yet"
rm -rf "$WINEPREFIX/drive_c/_install"
wine "$g/DISK1/_install.ovr" "$(winpath "$g/DISK1")" /S "/D=$(winpath "$work/targets/default-log")" </dev/null
status=$?
log="$WINEPREFIX/drive_c/_install/install.log"
expect_status "default log" 0
expect_log "default log" "exit status 0"
[ ! -e "$WINEPREFIX/drive_c/_install/install.jnl" ] || fail "default log: the journal was left behind"

# A copy of the sample's disk set to spoil.
copy_set() {
  rm -rf "$work/spoilt"
  mkdir -p "$work/spoilt"
  cp -R "$work/sample"/DISK* "$work/spoilt/"
}
last_disk() { ls -d "$work/spoilt"/DISK* | sort -V | tail -1; }

echo "== a bad line in setup.ini"
# Reported with its number before anything is changed: no file, no key.
for bad in '[Registry];HKLM, Software\Velkor\Bad, Path, string, {app}, deletekye' \
           '[Registry];HKLM, SYSTEM\CurrentControlSet\Services\Velkor, Start, dword, 2' \
           '[Registry];HKLM, Software\Velkor\Bad, Count, dword, twelve' \
           '[IniFiles];{win}\..\WIN.INI, Extensions, bad, x' \
           '[IniFiles];{win}\WIN.INI, Extensions, bad' \
           '[Delete];{win}\..\AUTOEXEC.BAT' \
           '[UninstallDelete];C:\AUTOEXEC.BAT' \
           '[Delete];{app}\*.*' \
           '[Icons];Velkor' \
           '[Icons];Velkor, {app}\VELKOR.EXE, , , {app}\VELKOR.EXE, first' \
           '[Icons];Velkor, {app}\VELKOR.EXE, , {tmp}' \
           '[Register];{win}\VLKCTL.OCX' \
           '[Register];{app}\..\VLKCTL.OCX' \
           '[Run];SETUPDB.EXE, /init' \
           '[Run];{app}\..\..\COMMAND.COM, /c' \
           '[Run];{app}\SETUPDB.EXE, /init, wait' \
           '[UninstallRun];{src}\SETUP.EXE, /remove' \
           '[Registry];HKLM, Software\Velkor\Bad, Path, string, {app} ; components: nope' \
           '[Sounds];Start=velkor.wav'; do
  copy_set
  printf '%s\r\n%s\r\n' "${bad%%;*}" "${bad#*;}" >>"$work/spoilt/DISK1/setup.ini"
  number=$(wc -l <"$work/spoilt/DISK1/setup.ini")
  # An unknown section is named at its heading.
  case $bad in \[Sounds\]*) number=$((number - 1)) ;; esac
  rm -rf "$work/targets/bad-line"
  before=$(machine)
  install "$work/spoilt/DISK1" "$work/targets/bad-line" bad-line
  expect_status "bad line: $bad" 1
  expect_log "bad line: $bad" "setup.ini line $number: "
  [ "$(machine)" = "$before" ] || fail "bad line: $bad: the machine changed"
  grep -q '^bad=' "$WINEPREFIX/drive_c/windows/win.ini" 2>/dev/null && fail "bad line: $bad: WIN.INI changed"
  wine reg query 'HKLM\Software\Velkor\Bad' </dev/null >/dev/null 2>&1 && fail "bad line: $bad: a registry key was made"
done

echo "== a damaged file on the last disk"
copy_set
victim=$(find "$(last_disk)" -type f | head -1)
head -c $(($(stat -c %s "$victim") / 2)) "$victim" >"$victim.half" && mv "$victim.half" "$victim"
rm -rf "$work/targets/sample"
mkdir -p "$work/targets/sample"
printf 'an older version\r\n' >"$work/targets/sample/VELKOR.EXE"
printf 'the user'"'"'s own notes\r\n' >"$work/targets/sample/NOTES.TXT"
before=$(machine)
install "$work/spoilt/DISK1" "$work/targets/sample" damaged
expect_status "damaged file" 1
expect_log "damaged file" "$(basename "$victim") is damaged"
[ "$(machine)" = "$before" ] || { fail "damaged file: the machine changed"; diff <(echo "$before") <(machine) | head; }
no_leftovers "damaged file" "$work/targets/sample"

echo "== a manifest that climbs out with .."
copy_set
{ printf '  1,   ESCAPE.TXT,1992,01,30,       4,root\\..\\..\\..\\escaped,\r\n'
  cat "$work/sample/DISK1/setup.inf"; } >"$work/spoilt/DISK1/setup.inf"
rm -rf "$work/targets/sample"
before=$(machine)
outside=$(find "$work" -maxdepth 3 | sort)
install "$work/spoilt/DISK1" "$work/targets/sample" climb
expect_status "manifest with .." 1
expect_log "manifest with .." "names an unsafe path"
[ "$(machine)" = "$before" ] || fail "manifest with ..: the machine changed"
[ ! -e "$work/targets/sample" ] || fail "manifest with ..: the target was made"
[ "$(find "$work" -maxdepth 3 ! -name climb.log ! -name climb.err | sort)" = "$(echo "$outside" | grep -v 'climb\.\(log\|err\)')" ] ||
  fail "manifest with ..: something was written beside the work"

echo "== a missing disk"
copy_set
rm -rf "$(last_disk)"
before=$(machine)
install "$work/spoilt/DISK1" "$work/targets/sample" missing
expect_status "missing disk" 1
expect_log "missing disk" "was not found"
[ "$(machine)" = "$before" ] || fail "missing disk: the machine changed"

echo "== killed half-way, undone at the next start"
# Large files, so that the install can be caught in the middle: Wine and all
# its programs are killed as a power cut would, the journal stays beside the
# log, and the next start of the engine undoes what the first one did.
k="$work/killed"
mkdir -p "$k/root/big" "$k/setup"
for i in 1 2 3 4 5 6; do head -c 6000000 /dev/urandom >"$k/root/big/PART$i.BIN"; done
printf '[Setup]\r\nTitle=Killed\r\nTarget=C:\\KILLED\r\n' >"$k/setup/setup.ini"
pack "$k" 100000
rm -rf "$work/targets/killed"
mkdir -p "$work/targets/killed/big"
printf 'the old part\r\n' >"$work/targets/killed/big/PART2.BIN"
before=$(machine)
log="$work/killed.log"
rm -f "$log" "$work/install.jnl"
wine "$k/DISK1/_install.ovr" "$(winpath "$k/DISK1")" /S "/D=$(winpath "$work/targets/killed")" "/LOG=$(winpath "$log")" </dev/null &
runner=$!
for _ in $(seq 1 3000); do
  grep -q '^installed .*PART2.BIN' "$log" 2>/dev/null && break
  sleep 0.005
done
wineserver -k >/dev/null 2>&1
wait "$runner" 2>/dev/null
wineserver -p </dev/null >/dev/null 2>&1
if grep -q '^exit status' "$log"; then
  echo "SKIPPED: the install ended before it could be killed"
else
  done_before_kill=$(grep -c '^installed ' "$log")
  [ -f "$work/install.jnl" ] || fail "killed: no journal was left"
  [ "$(machine)" != "$before" ] || fail "killed: the install had not changed anything yet"
  # The next start: a set whose last disk is missing, so that the install
  # after the recovery fails too, and the machine must be as it was before.
  copy_set
  rm -rf "$(last_disk)"
  install "$work/spoilt/DISK1" "$work/targets/killed" next-start
  expect_status "killed, next start" 1
  expect_log "killed, next start" "the interrupted install was undone"
  [ "$(machine)" = "$before" ] || { fail "killed: the next start did not undo it"; diff <(echo "$before") <(machine) | head; }
  [ ! -f "$work/install.jnl" ] || fail "killed: the journal is still there"
  echo "   killed after $done_before_kill of 6 files; the next start undid them"
fi

echo "== the usage, on standard output"
for word in '/?' --help; do
  status=0
  wine "$work/sample/DISK1/_install.ovr" "$word" </dev/null >"$work/usage.out" 2>&1 || status=$?
  [ "$status" -eq 0 ] && grep -q "^usage: _install.ovr FOLDER \[/S\]" "$work/usage.out" ||
    fail "$word: status $status: $(cat "$work/usage.out")"
done

echo "== a target that is not a full path"
before=$(machine)
log="$work/relative.log"
wine "$work/sample/DISK1/_install.ovr" "$(winpath "$work/sample/DISK1")" /S /ACCEPT '/D=VELKOR' "/LOG=$(winpath "$log")" </dev/null 2>"$work/relative.err"
status=$?
expect_status "relative target" 1
expect_log "relative target" "must be a full path"
expect_stderr relative "_install.ovr: the target folder must be a full path"
[ "$(machine)" = "$before" ] || fail "relative target: the machine changed"

echo "== no setup.ini"
copy_set
rm "$work/spoilt/DISK1/setup.ini"
install "$work/spoilt/DISK1" "$work/targets/sample" no-ini
expect_status "no setup.ini" 1
expect_log "no setup.ini" "setup.ini is missing"
expect_stderr no-ini "_install.ovr: setup.ini is missing"

echo "== a target drive that fills up"
if [ "$(id -u)" -ne 0 ]; then
  echo "SKIPPED: mounting a small tmpfs needs root"
else
  small="$work/small"
  mkdir -p "$small"
  if ! mount -t tmpfs -o size=1m tmpfs "$small" 2>/dev/null; then
    echo "SKIPPED: this machine does not let root mount a tmpfs"
  else
    mounted=$small
    ln -s "$small" "$WINEPREFIX/dosdevices/t:"
    before=$(machine)
    log="$work/full.log"
    wine "$work/sample/DISK1/_install.ovr" "$(winpath "$work/sample/DISK1")" /S /ACCEPT '/D=T:\VELKOR' "/LOG=$(winpath "$log")" </dev/null
    status=$?
    expect_status "drive too small" 1
    expect_log "drive too small" "not enough space"
    echo "   $(grep -m1 'not enough space' "$log")"
    [ -z "$(ls -A "$small")" ] || fail "drive too small: T: is not empty"
    [ "$(machine)" = "$before" ] || fail "drive too small: the machine changed"
    # Room enough by the byte count, but the drive runs out of files half-way:
    # the install fails while writing and rolls back.
    umount "$small"
    mount -t tmpfs -o size=64m,nr_inodes=12 tmpfs "$small"
    mkdir "$small/VELKOR"
    printf 'an older version\r\n' >"$small/VELKOR/VELKOR.EXE"
    before=$(machine; files "$small")
    wine "$work/sample/DISK1/_install.ovr" "$(winpath "$work/sample/DISK1")" /S /ACCEPT '/D=T:\VELKOR' "/LOG=$(winpath "$log")" </dev/null
    status=$?
    expect_status "drive full half-way" 1
    expect_log "drive full half-way" "rolled back: nothing was changed"
    echo "   $(grep -c '^installed ' "$log") files installed before: $(grep -m1 'cannot' "$log")"
    [ "$(machine; files "$small")" = "$before" ] || fail "drive full half-way: the machine changed"
    no_leftovers "drive full half-way" "$small"
  fi
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "every silent install behaved"
