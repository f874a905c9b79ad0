#!/usr/bin/env bash
# TA: getta of a generated 1,000,000-line TA file (against getdb of the same facts as RSF when
# getdb is there, and a python3 reader of the same lines), putta and putgraxfacts of it, and
# getta of the real pystdlib.ta.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
mkdir -p "$BENCH_WORK/ta"
cd "$BENCH_WORK/ta"

# 1,000,000 tuple lines over 4 relations and 20,000 names; the same facts as RSF.
if [ ! -f gen1m.ta ]; then
    awk 'BEGIN { srand(7); split("call define import contain", r, " ");
                 print "FACT TUPLE :" > "gen1m.ta";
                 for (i = 1; i <= 1000000; i++) {
                     line = r[1 + int(rand() * 4)] " n" int(rand() * 20000) " n" int(rand() * 20000);
                     print line > "gen1m.ta"; print line > "gen1m.rsf" } }'
fi
cat > peer.py <<'PY'
import sys
names, rel, src, trg = {}, [], [], []
def num(t):
    n = names.get(t)
    if n is None:
        n = names[t] = len(names) + 1
    return n
with open(sys.argv[1]) as f:
    next(f)
    for line in f:
        r, s, t = line.split()
        rel.append(num(r)); src.append(num(s)); trg.append(num(t))
print(len(rel))
PY

note() { printf '%-34s %-30s %10s %10s %10s %10s %s\n' "$@"; }

printf 'getta "gen1m.ta"\n' > getta.vx
measure "$VEXA" getta.vx
ta_s=$SECS ta_mb=$PEAK_MB
"$VEXA" getta.vx | grep -q '^Read 1000000 tuples' || { echo "getta gen1m.ta: wrong count"; exit 1; }
measure python3 peer.py gen1m.ta
py_s=$SECS

printf 'getdb "gen1m.rsf"\n' > getdb.vx
if "$VEXA" getdb.vx | grep -q '^Read 1000000 tuples'; then
    measure "$VEXA" getdb.vx
    row "getdb (same facts as RSF)" "gen1m.rsf 1M tuples" "$SECS" "$PEAK_MB" - -
    cmp=$(awk -v a="$ta_s" -v b="$SECS" 'BEGIN { printf "getta/getdb=%.2f (at most 2)", (b > 0 ? a / b : 0) }')
else
    cmp="(getdb not built yet)"
fi
r=$(awk -v a="$py_s" -v b="$ta_s" 'BEGIN { printf "%.1f", (b > 0 ? a / b : 0) }')
note "getta" "gen1m.ta 1M lines" "$ta_s" "$ta_mb" - "$py_s" "python/vexa=${r}x $cmp"

printf 'getta "gen1m.ta"\nputta "out.ta"\n' > putta.vx
measure "$VEXA" putta.vx
note "getta + putta" "gen1m.ta 1M lines" "$SECS" "$PEAK_MB" - - ""
printf 'getta "gen1m.ta"\nputgraxfacts "out.grax"\n' > grax.vx
measure "$VEXA" grax.vx
note "getta + putgraxfacts" "gen1m.ta 1M lines" "$SECS" "$PEAK_MB" - - "(1M trace lines)"
rm -f out.ta out.grax

if [ -n "${BENCH_DATA:-}" ] && [ -f "$BENCH_DATA/pystdlib.ta.gz" ]; then
    [ -f pystdlib.ta ] || gunzip -c "$BENCH_DATA/pystdlib.ta.gz" > pystdlib.ta
    printf 'getta "pystdlib.ta"\n' > pystd.vx
    measure "$VEXA" pystd.vx
    row "getta" "pystdlib.ta 220k lines" "$SECS" "$PEAK_MB" - -
fi
