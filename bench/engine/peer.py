#!/usr/bin/env python3
"""The python3 peer of the engine benchmark: plain sets and dicts.
Usage: peer.py FILE.rsf OP REL [REL2|SETFILE]; prints "<result size> <CPU seconds>"."""
import collections
import re
import sys
import time

path, op, r1 = sys.argv[1], sys.argv[2], sys.argv[3]
arg = sys.argv[4] if len(sys.argv) > 4 else r1
TOKEN = re.compile(r'"((?:[^"\\]|\\.)*)"|(\S+)')
rels = collections.defaultdict(list)
with open(path, errors="surrogateescape") as f:
    toks = [re.sub(r"\\(.)", r"\1", m.group(1)) if m.group(1) is not None else m.group(2)
            for m in TOKEN.finditer(f.read())]
for i in range(0, len(toks) - 2, 3):
    rels[toks[i]].append((toks[i + 1], toks[i + 2]))
a = rels[r1]
b = rels.get(arg, [])
given = None
if op == "project":
    with open(arg) as f:
        given = [w.strip() for w in f if w.strip()]

t0 = time.process_time()
if op == "closure":
    succ = collections.defaultdict(list)
    for s, t in a:
        succ[s].append(t)
    result = set(a)
    delta = set(a)
    while delta:
        new = set()
        for x, y in delta:
            for z in succ.get(y, ()):
                p = (x, z)
                if p not in result:
                    new.add(p)
        result |= new
        delta = new
    size = len(result)
elif op == "compose":
    succ = collections.defaultdict(list)
    for s, t in b:
        succ[s].append(t)
    size = len({(x, z) for x, y in a for z in succ.get(y, ())})
elif op == "inter":
    size = len(set(a) & set(b))
elif op == "diff":
    sb = set(b)
    size = sum(1 for p in a if p not in sb)
elif op == "union":
    size = len(set(a) | set(b))
elif op == "project":
    members = set(given)
    size = len({t for s, t in a if s in members})
else:
    sys.exit(f"unknown operation {op}")
print(size, f"{time.process_time() - t0:.4f}")
