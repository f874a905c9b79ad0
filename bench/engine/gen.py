#!/usr/bin/env python3
"""Benchmark inputs of the engine: generated graphs and the real fact bases, each as RSF for
Vexa and python3 and as one table file per relation for sqlite3 (fields split by 0x1f,
records by 0x1e). Usage: gen.py WORKDIR [DATADIR]"""
import collections
import gzip
import os
import random
import re
import sys

work = sys.argv[1]
data = sys.argv[2] if len(sys.argv) > 2 else ""
os.makedirs(work, exist_ok=True)
TOKEN = re.compile(r'"((?:[^"\\]|\\.)*)"|(\S+)')


def quote(name):
    if re.search(r'[\s"]', name) or name == "":
        return '"' + name.replace("\\", "\\\\").replace('"', '\\"') + '"'
    return name


def write(name, triples):
    """triples: list of (rel, src, trg) in order."""
    rsf = os.path.join(work, name + ".rsf")
    if os.path.exists(rsf):
        return
    by_rel = collections.defaultdict(list)
    with open(rsf + ".tmp", "w") as f:
        for r, s, t in triples:
            f.write(f"{quote(r)} {quote(s)} {quote(t)}\n")
            by_rel[r].append((s, t))
    for r, edges in by_rel.items():
        with open(os.path.join(work, f"{name}.{r}.tbl"), "w") as f:
            f.write("".join(f"{s}\x1f{t}\x1e" for s, t in edges))
    os.rename(rsf + ".tmp", rsf)


rng = random.Random(20261215)

# Containment tree: 200,000 nodes, each node's children drawn so the fan-out averages 8.
tree, frontier, count = [], ["t0"], 1
while count < 200000:
    nxt = []
    for parent in frontier:
        for _ in range(rng.randint(4, 12)):
            if count >= 200000:
                break
            child = f"t{count}"
            count += 1
            tree.append(("contain", parent, child))
            nxt.append(child)
    frontier = nxt
write("tree", tree)

# Chain of 2,000 nodes: 1,999 steps, one closure pass per path length.
write("chain", [("next", f"c{i}", f"c{i + 1}") for i in range(1999)])

# Random call graph: 1,000,000 distinct edges over 500,000 nodes, and a second relation
# sharing about half of them (for intersection, difference and union).
if not os.path.exists(os.path.join(work, "graph.rsf")):
    edges = set()
    while len(edges) < 1000000:
        edges.add((rng.randrange(500000), rng.randrange(500000)))
    edges = list(edges)
    rng.shuffle(edges)
    other = set(edges[:500000])
    while len(other) < 1000000:
        other.add((rng.randrange(500000), rng.randrange(500000)))
    other = list(other)
    rng.shuffle(other)
    write("graph", [("call", f"n{a}", f"n{b}") for a, b in edges] +
          [("call2", f"n{a}", f"n{b}") for a, b in other])
    with open(os.path.join(work, "graph.set"), "w") as f:
        f.write("".join(f"n{x}\n" for x in rng.sample(range(500000), 1000)))

# The real fact bases, unpacked.
if data and os.path.isdir(data):
    for fn in sorted(os.listdir(data)):
        if not fn.endswith(".rsf") and not fn.endswith(".rsf.gz"):
            continue
        name = fn.replace(".rsf.gz", "").replace(".rsf", "")
        if os.path.exists(os.path.join(work, name + ".rsf")):
            continue
        opener = gzip.open if fn.endswith(".gz") else open
        with opener(os.path.join(data, fn), "rt", errors="surrogateescape") as f:
            toks = [re.sub(r"\\(.)", r"\1", m.group(1)) if m.group(1) is not None else m.group(2)
                    for m in TOKEN.finditer(f.read())]
        write(name, [tuple(toks[i:i + 3]) for i in range(0, len(toks) - 2, 3)])
