#!/usr/bin/env bash
# Sets past the old 50000-name cap with `option nolimits`: dom, rng, ent and a projection on a
# generated call graph of 1,000,000 calls (about 277,000 callers), each a whole process with
# the load of the RSF file, against sqlite3 and python3 on the same file. Wall seconds, the
# best of BENCH_REPS runs (default 2) of each program.
#
# Vexa's sets list their names in name-number order, that is in order of first appearance in
# the file; the python3 programs compute that same result (numbering every name as they read
# it). One extra row gives python3 without the numbering (a plain set of strings, no order),
# the least it could do. sqlite3 counts the distinct names (no order).
set -euo pipefail
source "$(dirname "$0")/lib.sh"
work="$BENCH_WORK/nolimits"
mkdir -p "$work"
cd "$work"
reps=${BENCH_REPS:-2}

# Callers are drawn from 285,000 functions (about 277,000 end up calling), callees from
# 400,000 with a skew towards popular ones. Tab-separated, so sqlite3 imports the same file.
if [ ! -f calls.rsf ]; then
    python3 - <<'PY'
import random
rng = random.Random(12)
funcs = ["m%03d.f%d" % (i % 997, i) for i in range(400000)]
with open("calls.rsf", "w") as f:
    out = []
    for _ in range(1000000):
        out.append("call\t%s\t%s\n" % (funcs[rng.randrange(285000)], funcs[int(400000 * rng.random() ** 2)]))
        if len(out) >= 100000:
            f.write("".join(out)); out = []
    f.write("".join(out))
PY
fi
# The projection starts from the callers in 300 of the 997 modules: about 83,000 names.
[ -f seeds.set ] || cut -f2 calls.rsf | awk -F. '!seen[$0]++ && substr($1, 2) + 0 < 300' > seeds.set

# Vexa: load, one operation, print the size.
for op in dom rng ent; do
    printf 'option nolimits\ngetdb "calls.rsf"\nX := %s call\n# X\n' "$op" > "$op.vx"
done
printf 'option nolimits\ngetdb "calls.rsf"\ngetset S "seeds.set"\nX := S . call\n# X\n' > proj.vx

cat > ends.py <<'PY'
import sys
# dom / rng / ent of relation "call" in name-number order (first appearance in the file).
op, path = sys.argv[1], sys.argv[2]
num = {}
found = set()
with open(path) as f:
    for line in f:
        r, s, t = line.split("\t")
        t = t.rstrip("\n")
        num.setdefault(r, len(num))
        a = num.setdefault(s, len(num))
        b = num.setdefault(t, len(num))
        if r == "call":
            if op != "rng": found.add(a)
            if op != "dom": found.add(b)
print(len(sorted(found)))
PY
cat > proj.py <<'PY'
import sys
# S . call in name-number order: the seeds are numbered after the file, as getset after getdb.
path, seedpath = sys.argv[1], sys.argv[2]
num = {}
tuples = []
with open(path) as f:
    for line in f:
        r, s, t = line.split("\t")
        t = t.rstrip("\n")
        num.setdefault(r, len(num))
        tuples.append((r, num.setdefault(s, len(num)), num.setdefault(t, len(num))))
with open(seedpath) as f:
    seeds = {num.setdefault(line.rstrip("\n"), len(num)) for line in f}
found = {b for r, a, b in tuples if r == "call" and a in seeds}
print(len(sorted(found)))
PY
cat > plain.py <<'PY'
import sys
# dom of relation "call" as a plain set of strings: no numbering, no order.
found = set()
with open(sys.argv[1]) as f:
    for line in f:
        r, s, t = line.split("\t")
        if r == "call": found.add(s)
print(len(found))
PY
sqlite_ends() { # column expression
    printf '.mode tabs\nCREATE TABLE t(rel TEXT, src TEXT, trg TEXT);\n.import calls.rsf t\n%s\n' "$1"
}
sqlite_ends "SELECT count(DISTINCT src) FROM t WHERE rel = 'call';" > dom.sql
sqlite_ends "SELECT count(DISTINCT trg) FROM t WHERE rel = 'call';" > rng.sql
sqlite_ends "SELECT count(*) FROM (SELECT src FROM t WHERE rel = 'call' UNION SELECT trg FROM t WHERE rel = 'call');" > ent.sql
sqlite_ends "CREATE TABLE s(name TEXT PRIMARY KEY);
.import seeds.set s
SELECT count(DISTINCT trg) FROM t JOIN s ON t.src = s.name WHERE t.rel = 'call';" > proj.sql

# best CMD...: the fastest of $reps runs; sets SECS and PEAK_MB.
best() {
    local b= mb= i
    for ((i = 0; i < reps; i++)); do
        measure "$@"
        if [ -z "$b" ] || awk -v a="$SECS" -v c="$b" 'BEGIN{exit !(a < c)}'; then b=$SECS mb=$PEAK_MB; fi
    done
    SECS=$b PEAK_MB=$mb
}

input="1M calls, 277k callers"
for op in dom rng ent proj; do
    best "$VEXA" "$op.vx"; v=$SECS vmb=$PEAK_MB
    best bash -c "sqlite3 :memory: < $op.sql"; s=$SECS
    if [ "$op" = proj ]; then best python3 proj.py calls.rsf seeds.set; else best python3 ends.py "$op" calls.rsf; fi
    p=$SECS
    label="$op call, option nolimits"
    [ "$op" = proj ] && label="S . call (83k seeds), nolimits"
    row "$label" "$input" "$v" "$vmb" "$s" "$p"
done
best "$VEXA" dom.vx; v=$SECS vmb=$PEAK_MB
best python3 plain.py calls.rsf
row "dom call vs python plain set" "$input" "$v" "$vmb" - "$SECS"
