#!/usr/bin/env python3
"""The python3 peer of the engine benchmark: plain sets and dicts. Loads the file once, then
runs each operation and prints "<OP:...> <result size> <CPU seconds of the operation>".
Usage: peer.py FILE.rsf OP:REL[:REL2|:SETFILE] ..."""
import collections
import re
import sys
import time

TOKEN = re.compile(r'"((?:[^"\\]|\\.)*)"|(\S+)')
rels = collections.defaultdict(list)
with open(sys.argv[1], errors="surrogateescape") as f:
    toks = [re.sub(r"\\(.)", r"\1", m.group(1)) if m.group(1) is not None else m.group(2)
            for m in TOKEN.finditer(f.read())]
for i in range(0, len(toks) - 2, 3):
    rels[toks[i]].append((toks[i + 1], toks[i + 2]))
del toks


def run(op, r1, arg):
    a = rels[r1]
    b = rels.get(arg, [])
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
        return len(result)
    if op == "compose":
        succ = collections.defaultdict(list)
        for s, t in b:
            succ[s].append(t)
        return len({(x, z) for x, y in a for z in succ.get(y, ())})
    if op == "inter":
        return len(set(a) & set(b))
    if op == "diff":
        sb = set(b)
        return sum(1 for p in a if p not in sb)
    if op == "union":
        return len(set(a) | set(b))
    if op == "project":
        members = set(given[arg])
        return len({t for s, t in a if s in members})
    sys.exit(f"unknown operation {op}")


given = {}
for job in sys.argv[2:]:
    op, r1, *rest = job.split(":")
    arg = rest[0] if rest else r1
    if op == "project" and arg not in given:
        with open(arg) as f:
            given[arg] = [w.strip() for w in f if w.strip()]
    t0 = time.process_time()
    size = run(op, r1, arg)
    print(job, size, f"{time.process_time() - t0:.4f}", flush=True)
