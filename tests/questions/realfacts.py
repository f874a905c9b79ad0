#!/usr/bin/env python3
"""count, top, scc, path and match on the real fact bases against computations of their own.

Vexa computes each form into a relation and writes the store with putdb; this script reads
the same facts, computes every result again (collections.Counter, Kosaraju's algorithm for
the components, a breadth-first search, Python's re) and compares them tuple by tuple, in
order. Usage: realfacts.py VEXA DATA_DIR. Exit 0 when all agree, 1 otherwise, 77 when no
fact base is found. With REALFACTS_SIZES=1 it lists the size of every result it checked.
"""
import collections
import gzip
import os
import re
import shutil
import subprocess
import sys
import tempfile

TOKEN = re.compile(r'"((?:[^"\\]|\\.)*)"|(\S+)')
ESCAPES = {"n": "\n", "t": "\t", "r": "\r", "f": "\f", "0": "\0", "b": "\b", "d": "\x7f", "e": "\x1b"}


def unescape(text):
    return re.sub(r"\\(.)", lambda m: ESCAPES.get(m.group(1).lower(), m.group(1)), text)


def triples(path):
    with open(path, encoding="utf-8", errors="surrogateescape") as f:
        words = [unescape(m.group(1)) if m.group(1) is not None else m.group(2) for m in TOKEN.finditer(f.read())]
    return [tuple(words[i:i + 3]) for i in range(0, len(words) - 2, 3)]


# The fact bases, the relations asked about, and patterns for the names of the first one.
BASES = [
    ("callgraph-lua5.4.rsf", ["call", "contain"], [r"^lua[A-Z]", r"_", r"^luaL?_(get|set)", r"[0-9]$"]),
    ("pystdlib.rsf", ["import", "call"], [r"\.tests?\.", r"^test", r"(json|xml)", r"_[0-9]+$", r"^[a-z]+$",
                                          r"\bhttp\b", r"^(email|json)\.[a-z]+$"]),
    ("usrinclude.rsf", ["include"], [r"\.h$", r"/linux/", r"[0-9]{2,}", r"(^|/)std[a-z]*\.h$", r" "]),
]


def first_appearance(pairs):
    order = {}
    for s, t in pairs:
        order.setdefault(s, len(order))
        order.setdefault(t, len(order))
    return order


def expected_count(pairs):
    sources = {}
    for s, t in pairs:
        sources.setdefault(s, set()).add(t)
    return [(s, str(len(ts))) for s, ts in sources.items()]  # dicts keep first insertion


def expected_top(counted, n):
    ranked = sorted(range(len(counted)), key=lambda i: (-int(counted[i][1]), i))
    return [counted[i] for i in ranked[:n]]


def expected_components(pairs):
    """Kosaraju's algorithm (two depth-first passes, iterative); cyclic components only, each
    in order of appearance, ordered by their first member."""
    order = first_appearance(pairs)
    nodes = sorted(order, key=order.get)
    succ = collections.defaultdict(list)
    pred = collections.defaultdict(list)
    loops = set()
    for s, t in pairs:
        succ[s].append(t)
        pred[t].append(s)
        if s == t:
            loops.add(s)
    finished, seen = [], set()
    for root in nodes:
        if root in seen:
            continue
        seen.add(root)
        stack = [(root, iter(succ[root]))]
        while stack:
            v, it = stack[-1]
            for w in it:
                if w not in seen:
                    seen.add(w)
                    stack.append((w, iter(succ[w])))
                    break
            else:
                stack.pop()
                finished.append(v)
    component = {}
    for root in reversed(finished):
        if root in component:
            continue
        component[root] = root
        todo = [root]
        while todo:
            v = todo.pop()
            for w in pred[v]:
                if w not in component:
                    component[w] = root
                    todo.append(w)
    members = collections.defaultdict(list)
    for v in nodes:
        members[component[v]].append(v)
    groups = [m for m in members.values() if len(m) > 1 or m[0] in loops]
    return sorted(groups, key=lambda m: order[m[0]])


def expected_path(pairs, a, b):
    succ = collections.defaultdict(list)
    for s, t in pairs:
        succ[s].append(t)
    parent = {} if a == b else {a: a}
    queue, head = [a], 0
    while head < len(queue) and b not in parent:
        u = queue[head]
        head += 1
        for w in succ[u]:
            if w in parent:
                continue
            parent[w] = u
            if w == b:
                break
            queue.append(w)
    if b not in parent:
        return []
    path, w = [], b
    while True:
        u = parent[w]
        path.append((u, w))
        w = u
        if w == a:
            break
    return path[::-1]


def path_queries(pairs, components):
    """Endpoints for path: from a few sources to the farthest name they reach and to one half
    way, a name on a cycle and one on none to themselves, and a pair without a path."""
    usable = lambda n: '"' not in n and "\\" not in n and n.isprintable()
    succ = collections.defaultdict(list)
    for s, t in pairs:
        succ[s].append(t)
    sources = [s for s in dict.fromkeys(s for s, _ in pairs) if usable(s)]
    queries = []
    for a in sources[:: max(1, len(sources) // 4)][:4]:
        dist = {a: 0}
        queue = [a]
        for u in queue:
            for w in succ[u]:
                if w not in dist:
                    dist[w] = dist[u] + 1
                    queue.append(w)
        reached = [n for n in queue[1:] if usable(n)]
        if reached:
            far = reached[-1]
            queries += [(a, far), (a, next(n for n in reached if dist[n] * 2 >= dist[far]))]
        unreached = next((n for n in sources if n not in dist), None)
        if unreached:
            queries.append((a, unreached))
    on_cycle = [m for group in components for m in group if usable(m)]
    if on_cycle:
        queries.append((on_cycle[-1], on_cycle[-1]))
    cyclic = set(on_cycle)
    loner = next((n for n in sources if n not in cyclic), None)
    if loner:
        queries.append((loner, loner))
    return queries


def quoted(name):
    return '"' + name + '"'


def main():
    vexa, data = os.path.abspath(sys.argv[1]), sys.argv[2]
    work = tempfile.mkdtemp()
    failures, checked, skipped_match, sizes = [], 0, False, []
    try:
        found = 0
        for base, relations, patterns in BASES:
            src = os.path.join(data, base)
            if os.path.exists(src + ".gz"):
                with gzip.open(src + ".gz", "rb") as f, open(os.path.join(work, base), "wb") as g:
                    shutil.copyfileobj(f, g)
            elif os.path.exists(src):
                shutil.copy(src, os.path.join(work, base))
            else:
                print("note: %s not in %s; left out" % (base, data))
                continue
            found += 1
            facts = triples(os.path.join(work, base))
            by_rel = collections.defaultdict(list)
            for r, s, t in facts:
                by_rel[r].append((s, t))
            token_order = {}
            for triple in facts:
                for w in triple:
                    token_order.setdefault(w, len(token_order))

            script = ["option nolimits", "option quiet", 'getdb "%s"' % base]
            expected = {}
            for rel in relations:
                pairs = by_rel[rel]
                counted = expected_count(pairs)
                expected["qcount_" + rel] = counted
                script.append("qcount_%s := count %s" % (rel, rel))
                indegrees = expected_count([(t, s) for s, t in pairs])
                expected["qin_" + rel] = indegrees
                script.append("qin_%s := count inv %s" % (rel, rel))
                for n in (1, 10, 25):
                    expected["qtop%d_%s" % (n, rel)] = expected_top(indegrees, n)
                    script.append("qtop%d_%s := top %d (count inv %s)" % (n, rel, n, rel))
                components = expected_components(pairs)
                expected["qscc_" + rel] = components
                script.append("qscc_%s := scc %s" % (rel, rel))
                for k, (a, b) in enumerate(path_queries(pairs, components)):
                    expected["qpath%d_%s" % (k, rel)] = expected_path(pairs, a, b)
                    script.append("qpath%d_%s := path %s %s %s" % (k, rel, rel, quoted(a), quoted(b)))
            domain = sorted({s for s, _ in by_rel[relations[0]]}, key=token_order.get)
            for k, p in enumerate(patterns):
                expected["qmatch%d" % k] = [(n, n) for n in domain if re.search(p, n)]
                script.append('qmatch%d := id (match "%s" (dom %s))' % (k, p, relations[0]))
            script.append('putdb "out.rsf"')
            with open(os.path.join(work, "run.vx"), "w") as f:
                f.write("\n".join(script) + "\n")
            run = subprocess.run([vexa, "run.vx"], cwd=work, capture_output=True, text=True, errors="replace")
            if run.returncode != 0 or "***Error" in run.stdout:
                failures.append("%s: vexa failed (status %d):\n%s" % (base, run.returncode, run.stdout[-2000:]))
                continue
            no_match = "***Sorry, 'match' needs" in run.stdout
            skipped_match |= no_match
            got = collections.defaultdict(list)
            for r, s, t in triples(os.path.join(work, "out.rsf")):
                got[r].append((s, t))
            names = set(token_order)
            for name, want in expected.items():
                if name.startswith("qmatch") and no_match:
                    continue
                checked += 1
                have = got.get(name, [])
                if name.startswith("qscc"):
                    # The component names: new to the session, in ascending number, one per group.
                    groups, labels = [], []
                    for comp, member in have:
                        if not labels or labels[-1] != comp:
                            labels.append(comp)
                            groups.append([])
                        groups[-1].append(member)
                    numbers = [int(l[4:]) if re.fullmatch(r"scc#[0-9]+", l) else -1 for l in labels]
                    if labels and (len(set(labels)) != len(labels) or numbers != sorted(numbers) or numbers[0] < 1
                                   or names & set(labels)):
                        failures.append("%s %s: component names %s" % (base, name, labels[:10]))
                    have = groups
                sizes.append("%s %s %d" % (base[:8], name, len(want)))
                if have != want:
                    failures.append("%s %s: %d results, expected %d; first difference at %s" % (
                        base, name, len(have), len(want),
                        next((i for i, (x, y) in enumerate(zip(have, want)) if x != y), min(len(have), len(want)))))
        if found == 0:
            print("SKIPPED: no real fact base found in %s" % data)
            return 77
    finally:
        shutil.rmtree(work, ignore_errors=True)
    for f in failures:
        print("MISMATCH " + f)
    if skipped_match:
        print("note: this Vexa has no 'match' (built without RE2); its checks were left out")
    if os.environ.get("REALFACTS_SIZES"):
        print("\n".join(sizes))
    print("%d results checked against python3, %d mismatches" % (checked, len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
