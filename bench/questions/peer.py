"""python3 doing what Vexa's question forms do, on tab-separated triples (relation, source,
target): top (the ten names with the most distinct sources, as `top 10 (count inv R)`), scc
(strongly connected components holding a cycle: Tarjan's algorithm, iterative), path (one
shortest path by breadth-first search). Prints the figures the benchmark cross-checks.
Usage: peer.py FILE REL top | scc | path A B"""
import collections
import sys


def read(path, rel):
    pairs = []
    with open(path) as f:
        for line in f:
            r, s, t = line.rstrip("\n").split("\t")
            if r == rel:
                pairs.append((s, t))
    return pairs


def top(pairs):
    counts = collections.Counter(t for s, t in set(pairs))
    ranking = counts.most_common(10)
    print(ranking[0][1] if ranking else 0)


def scc(pairs):
    ids = {}
    for s, t in pairs:
        ids.setdefault(s, len(ids))
        ids.setdefault(t, len(ids))
    succ = [[] for _ in ids]
    loops = set()
    for s, t in pairs:
        succ[ids[s]].append(ids[t])
        if s == t:
            loops.add(ids[s])
    n = len(ids)
    index, low, on_stack = [-1] * n, [0] * n, [False] * n
    stack, counter, members, components = [], 0, 0, 0
    for root in range(n):
        if index[root] >= 0:
            continue
        index[root] = low[root] = counter
        counter += 1
        stack.append(root)
        on_stack[root] = True
        calls = [(root, iter(succ[root]))]
        while calls:
            v, it = calls[-1]
            for w in it:
                if index[w] < 0:
                    index[w] = low[w] = counter
                    counter += 1
                    stack.append(w)
                    on_stack[w] = True
                    calls.append((w, iter(succ[w])))
                    break
                if on_stack[w]:
                    low[v] = min(low[v], index[w])
            else:
                calls.pop()
                if calls:
                    u = calls[-1][0]
                    low[u] = min(low[u], low[v])
                if low[v] == index[v]:
                    group = []
                    while True:
                        w = stack.pop()
                        on_stack[w] = False
                        group.append(w)
                        if w == v:
                            break
                    if len(group) > 1 or v in loops:
                        members += len(group)
                        components += 1
    print(members, components)


def path(pairs, a, b):
    succ = collections.defaultdict(list)
    for s, t in pairs:
        succ[s].append(t)
    parent = {a: a}
    queue = collections.deque([a])
    while queue and b not in parent:
        u = queue.popleft()
        for w in succ[u]:
            if w not in parent:
                parent[w] = u
                queue.append(w)
    edges = []
    if b in parent:
        w = b
        while w != a:
            edges.append((parent[w], w))
            w = parent[w]
    print(len(edges))


def main():
    pairs = read(sys.argv[1], sys.argv[2])
    op = sys.argv[3]
    if op == "top":
        top(pairs)
    elif op == "scc":
        scc(pairs)
    else:
        path(pairs, sys.argv[4], sys.argv[5])


main()
