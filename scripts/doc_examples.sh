#!/usr/bin/env bash
# The documentation's example outputs, made by running the real programs on
# the sample as scripts/sample.sh builds and lays it out. Each example sits
# in a doc between the lines
#   <!-- example: NAME -->
#   ```
#   $ COMMAND
#   OUTPUT
#   ```
#   <!-- end -->
# and every command shown is run as written, in build/doc-examples (which
# stands for the checkout's top folder: out/sample is the sample there).
#
#   doc_examples.sh --check    fails, showing the difference, when a doc's
#                              example is not what the programs print now;
#                              also runs the README's first disk set
#   doc_examples.sh --write    writes what they print into the docs
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
source scripts/sample_lib.sh

mode=${1:-}
case $mode in
  --check | --write) ;;
  *) echo "usage: doc_examples.sh --check | --write" >&2; exit 2 ;;
esac

echo "== building the programs ($sample_native, $sample_win32)"
build_sample_programs

work=$root/build/doc-examples
rm -rf "$work"
mkdir -p "$work/examples"
lay_out_sample "$work/out/sample"
# What would change the output from one machine or run to the next.
unset DISKLOOM_JOBS COMPRESS_THREADS SOURCE_DATE_EPOCH
export LC_ALL=C TZ=UTC
export PATH=$root/$sample_native/bin:$PATH

# example NAME COMMAND...: runs the COMMANDs in one bash in $work, one after
# the other as a reader would type them (a cd holds for the lines after
# it), and keeps each command with what it printed. The paths the builder
# prints name the work folder: shown as a checkout in /home/you/diskloom.
# CR of CR LF output is dropped.
example() {
  local name=$1 line script=
  shift
  for line in "$@"; do
    script+="printf '\$ %s\\n' $(printf %q "$line")"$'\n'"$line"$'\n'
  done
  (cd "$work" && bash -c "$script" </dev/null 2>&1 || true) |
    tr -d '\r' | sed "s|$work|/home/you/diskloom|g; \$a\\" >"$work/examples/$name"
}

example diskloom-run 'cd out/sample' './diskloom SIZE=1200'
example setup-inf "tr -d '\\r' <out/sample/DISK1/setup.inf | head -n 5" \
  "tr -d '\\r' <out/sample/DISK1/setup.inf | tail -n 3"
example setup-ini 'cat out/sample/setup/setup.ini'
example diskimage-all 'diskimage --all out/sample'
example diskimage-dmf 'diskimage --all --format dmf out/sample' 'cat out/sample/DISKS.TXT' 'cat out/sample/DISKS.M3U'
example diskcheck-format 'diskcheck --format dmf out/sample; echo "exit status $?"' \
  'diskcheck --format 720 out/sample; echo "exit status $?"'
example diskcheck-sound 'diskcheck --size 1200 out/sample; echo "exit status $?"'
example diskcheck-damaged 'cp -R out/sample out/damaged' \
  'truncate -s -100 out/damaged/DISK2/root/data/MAPS.DAT' \
  'echo new >out/damaged/root/NEW.TXT' \
  'diskcheck --size 1200 out/damaged; echo "exit status $?"'
example compress-szexpand 'mkdir try && cp out/sample/root/LICENSE.TXT try/ && cd try' \
  'compress LICENSE.TXT LICENSE.TX_' \
  'wc -c LICENSE.TXT LICENSE.TX_' \
  'szexpand LICENSE.TX_ COPY.TXT && cmp LICENSE.TXT COPY.TXT && echo same' \
  'szexpand LICENSE.TXT COPY.TXT; echo "exit status $?"' \
  'compress NOTHERE.TXT NOTHERE.TX_; echo "exit status $?"'

# The README's first disk set of your own, its commands run as written (a
# check only): in a home of its own, where ~/diskloom is a checkout whose
# out/sample is the one above and ~/myproduct is the sample's product; the
# set must pack, check, image and install under Wine, giving every file of
# the product (names that begin with a dot are left out, as the builder
# leaves them).
first_set_runs() {
  local home=$work/home script status=0
  mkdir -p "$home/diskloom"
  ln -s "$work/out" "$home/diskloom/out"
  ln -s "$root/kit" "$home/diskloom/kit"
  ln -s "$root/build" "$home/diskloom/build"
  cp -R examples/sample/root "$home/myproduct"
  script=$(awk '$0 == "## A first disk set of your own" { on = 1; next }
    on && /^## / { exit }
    on && /^```/ { code = !code; next }
    on && code' README.md)
  [ -n "$script" ] || { echo "doc examples: README.md shows no commands under 'A first disk set of your own'"; return 1; }
  export WINEPREFIX=$work/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  timeout 300 wineboot -i </dev/null >/dev/null 2>&1 && timeout 300 wineserver -w || true
  (cd "$home" && HOME=$home timeout 600 bash -e -c "$script" </dev/null >"$work/first-set.log" 2>&1) || status=$?
  if [ "$status" -ne 0 ]; then
    cat "$work/first-set.log"
    echo "doc examples: the README's first disk set ended with status $status"
  elif (cd "$home/myproduct" && find . -type f ! -name '.*' | while IFS= read -r f; do
          cmp "$f" "$WINEPREFIX/drive_c/MYPROD/$f" 2>&1 || true; done) | grep .; then
    echo "doc examples: the README's first disk set did not install the product into C:\\MYPROD"
    status=1
  else
    echo "doc examples: the README's first disk set packs, checks, images and installs as written"
  fi
  timeout 60 wineserver -k >/dev/null 2>&1 || true
  return "$status"
}
first_set=0
[ "$mode" = --check ] && { first_set_runs || first_set=1; }

# Writes into a copy of each doc (or into the doc itself) every example
# that it marks; fails on a marker with no example and on an example that
# no doc marks, so that neither can go unchecked.
status=0
python3 - "$mode" "$work/examples" docs/*.md <<'EOF' || status=1
import os, re, subprocess, sys
mode, examples, docs = sys.argv[1], sys.argv[2], sys.argv[3:]
made = {n: open(os.path.join(examples, n)).read() for n in os.listdir(examples)}
used, errors, changed = set(), [], []
for doc in docs:
    old = open(doc).read()
    out, lines, i = [], old.split('\n'), 0
    while i < len(lines):
        out.append(lines[i])
        m = re.fullmatch(r'<!-- example: (\S+) -->', lines[i])
        i += 1
        if not m:
            continue
        name = m.group(1)
        end = i
        while end < len(lines) and lines[end] != '<!-- end -->':
            end += 1
        if end == len(lines):
            errors.append(f'{doc}: example {name} has no <!-- end -->')
            continue
        if name not in made:
            errors.append(f'{doc}: no example is made under the name {name}')
            out.extend(lines[i:end])
        else:
            used.add(name)
            out.extend(['```'] + made[name].rstrip('\n').split('\n') + ['```'])
        i = end
    new = '\n'.join(out)
    if new != old:
        changed.append(doc)
        if mode == '--write':
            open(doc, 'w').write(new)
        else:
            tmp = os.path.join(examples, '..', os.path.basename(doc) + '.now')
            open(tmp, 'w').write(new)
            subprocess.run(['diff', '-u', '--label', doc, '--label', doc + ' (what the programs print now)', doc, tmp])
for name in sorted(set(made) - used):
    errors.append(f'no doc shows the example {name}')
for e in errors:
    print('doc examples: ' + e)
if mode == '--write':
    print('doc examples: ' + (', '.join(changed) + ' written' if changed else 'every doc was up to date'))
elif changed:
    print('doc examples: ' + ', '.join(changed) + ' differ from what the programs print now;'
          ' bash scripts/doc_examples.sh --write brings them up to date')
else:
    print('doc examples: every example is what the programs print now')
sys.exit(1 if errors or (changed and mode == '--check') else 0)
EOF
[ "$status" -eq 0 ] && [ "$first_set" -eq 0 ]
