#!/usr/bin/env python3
"""Checks that the includes between the files of one folder run one way.

include_graph.py FOLDER [TOP]: reads the project includes ("FOLDER/name.h")
of FOLDER's .h and .cpp files, takes a header and its .cpp as one unit, and
fails when the units form a cycle, or when a unit other than TOP's own
includes TOP (the top of the folder, included by nothing below it; a
program's main file, a .cpp without a header, may include it)."""
import os
import re
import sys

folder = sys.argv[1].rstrip('/')
top = sys.argv[2] if len(sys.argv) > 2 else None
root = os.path.dirname(os.path.abspath(folder))
name = os.path.basename(os.path.abspath(folder))
pattern = re.compile(r'^\s*#\s*include\s+"' + re.escape(name) + r'/([^"/]+)\.h"')

edges = {}
headers = set()
for entry in sorted(os.listdir(folder)):
    stem, ext = os.path.splitext(entry)
    if ext not in ('.h', '.cpp'):
        continue
    if ext == '.h':
        headers.add(stem)
    with open(os.path.join(folder, entry), encoding='utf-8') as f:
        for line in f:
            m = pattern.match(line)
            if m and m.group(1) != stem:
                edges.setdefault(stem, set()).add(m.group(1))
    edges.setdefault(stem, set())

failed = False
if top:
    for unit, targets in sorted(edges.items()):
        if top in targets and unit != top and unit in headers:
            print(f'{name}/{unit} includes the top {name}/{top}.h')
            failed = True

# Depth-first search; a unit met again while still on the path closes a cycle.
state = {}
path = []
def visit(unit):
    global failed
    state[unit] = 'open'
    path.append(unit)
    for target in sorted(edges.get(unit, ())):
        if state.get(target) == 'open':
            cycle = path[path.index(target):] + [target]
            print('cycle: ' + ' -> '.join(cycle))
            failed = True
        elif target not in state:
            visit(target)
    path.pop()
    state[unit] = 'done'
for unit in sorted(edges):
    if unit not in state:
        visit(unit)

if failed:
    sys.exit(1)
print(f'{name}: {len(edges)} units, includes run one way')
