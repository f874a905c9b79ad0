"""Endpoints for the path benchmark: the first source (in file order) that reaches more than a
tenth of the relation's names, and the name it reaches last in a breadth-first search; prints
"a<TAB>b<TAB>length". Usage: endpoints.py FILE REL"""
import collections
import sys

succ = collections.defaultdict(list)
sources = []
with open(sys.argv[1]) as f:
    for line in f:
        r, s, t = line.rstrip("\n").split("\t")
        if r == sys.argv[2]:
            if s not in succ:
                sources.append(s)
            succ[s].append(t)
names = len(set(sources) | {t for ts in succ.values() for t in ts})
best = None
for a in sources[:200]:
    if "'" in a or '"' in a:
        continue
    dist = {a: 0}
    queue = collections.deque([a])
    last = a
    while queue:
        u = queue.popleft()
        for w in succ[u]:
            if w not in dist:
                dist[w] = dist[u] + 1
                queue.append(w)
                if "'" not in w and '"' not in w:
                    last = w
    if best is None or dist[last] > best[2]:
        best = (a, last, dist[last])
    if len(dist) * 10 > names:
        break
print("%s\t%s\t%d" % best)
