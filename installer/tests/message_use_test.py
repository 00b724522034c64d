#!/usr/bin/env python3
"""The engine's and the uninstaller's texts all come from the message table:
every message id the code uses is one of installer/message_list.h (which
gives each its English default), every message there is used, and no call
that shows text to the user is given a literal of words.

    message_use_test.py SOURCE-DIR
"""
import re
import sys
from pathlib import Path

root = Path(sys.argv[1])
listing = (root / "installer/message_list.h").read_text()
defined = dict(re.findall(r'DISKLOOM_MESSAGE\((k\w+), "(\w+)", "', listing))
failures = []

# The calls through which text reaches a window, and the buffer writers
# whose results go there.
shown = re.compile(
    r'\b(MessageBoxA|SetDlgItemTextA|SetWindowTextA|BrowseForFolder|'
    r'wsprintfA|lstrcpyA|lstrcpynA|ShowText)\s*\(')
literal = re.compile(r'"(?:[^"\\]|\\.)*"')
# Words for a reader: three letters and a blank. A path or a format has no
# blank between words.
words = re.compile(r'[A-Za-z]{3}.* |[A-Za-z] [A-Za-z]{3}')
# Literals that are no text for the user: names of the system's own.
# The log's own words are English, as the packager reads them.
allowed = {'"open"', '"Arial"', '"Times New Roman"',
           '"DiskloomInstallerBackground"', '"exit status %d"'}

used = set()
sources = sorted((root / "engine").glob("*.cpp"))
for source in sources:
    text = source.read_text()
    used.update(re.findall(r'\b(k[A-Z]\w+)\b', text))
    for statement in text.split(";"):
        call = shown.search(statement)
        if not call:
            continue
        for found in literal.findall(statement[call.start():]):
            if not words.search(found):
                continue
            if found not in allowed and "DISKLOOM_" not in statement:
                line = text[:text.find(statement)].count("\n") + 1
                failures.append(f"{source.name}:{line}: a literal text {found}")
                break
    for ident in re.findall(r'(?:MessageText|ComposeMessage)\([^;]*?\b(k[A-Z]\w+)',
                            text):
        if ident not in defined:
            failures.append(f"{source.name}: {ident} has no entry in message_list.h")

for ident, name in defined.items():
    if ident not in used:
        failures.append(f"message {name} ({ident}) is used nowhere in engine/")

for failure in failures:
    print("FAIL:", failure)
print(f"{len(defined)} messages, {len(sources)} engine sources, "
      f"{len(failures)} problems")
sys.exit(1 if failures else 0)
