#!/usr/bin/env bash
# TA: getta of a generated 1,000,000-line TA file against getdb of the same facts as RSF and a
# python3 reader of the same lines; putta and putgraxfacts of it; getta of the real pystdlib.ta
# against getdb of the same facts as RSF. (The shared pystdlib.rsf holds only the TA file's
# tuple section, 161k of its 339k facts, so the RSF of the same facts is written here.)
set -euo pipefail
source "$(dirname "$0")/lib.sh"
mkdir -p "$BENCH_WORK/ta"
cd "$BENCH_WORK/ta"

# 1,000,000 tuple lines over 4 relations and 20,000 names; the same facts as RSF.
if [ ! -f gen1m.rsf ]; then
    awk 'BEGIN { srand(7); split("call define import contain", r, " ");
                 print "FACT TUPLE :" > "gen1m.ta.tmp";
                 for (i = 1; i <= 1000000; i++) {
                     line = r[1 + int(rand() * 4)] " n" int(rand() * 20000) " n" int(rand() * 20000);
                     print line > "gen1m.ta.tmp"; print line > "gen1m.rsf.tmp" } }'
    mv gen1m.ta.tmp gen1m.ta && mv gen1m.rsf.tmp gen1m.rsf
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

printf 'getta "gen1m.ta"\n' > getta.vx
"$VEXA" getta.vx | grep -q '^Read 1000000 tuples' || { echo "getta gen1m.ta: wrong count" >&2; exit 1; }
printf 'getdb "gen1m.rsf"\n' > getdb.vx
"$VEXA" getdb.vx | grep -q '^Read 1000000 tuples' || { echo "getdb gen1m.rsf: wrong count" >&2; exit 1; }
db=("$VEXA" getdb.vx) py=("$PYTHON" peer.py gen1m.ta) ta=("$VEXA" getta.vx)
measure_together db py ta
db_cpu=${M_CPU[db]} CPU=${M_CPU[ta]}
result "getta" "generated, 1M lines, 20k names" "$CPU" "${M_WALL[ta]}" "${M_PEAK_MB[ta]}" - "${M_CPU[py]}" \
    "getta/getdb<=2" \
    "getta/getdb=$(awk -v a="$CPU" -v b="$db_cpu" 'BEGIN { printf "%.2f", a / b }') (getdb ${db_cpu} s)"

printf 'getta "gen1m.ta"\nputta "out.ta"\n' > putta.vx
measure "$VEXA" putta.vx
result "getta + putta" "generated, 1M lines, 20k names" "$CPU" "$WALL" "$PEAK_MB" - - -
printf 'getta "gen1m.ta"\nputgraxfacts "out.grax"\n' > grax.vx
measure "$VEXA" grax.vx
result "getta + putgraxfacts" "generated, 1M lines, 20k names" "$CPU" "$WALL" "$PEAK_MB" - - - "1M trace lines"
rm -f out.ta out.grax

gunzip_data pystdlib.ta
# The TA file's facts, tuples and attributes alike, as plain RSF: Vexa writes them, and the
# columns are closed up again so that getdb reads no more bytes than it must.
if [ ! -f pystdlib-ta.rsf ]; then
    printf 'getta "pystdlib.ta"\nputdb "pystdlib-ta.padded"\n' > pystd-conv.vx
    "$VEXA" pystd-conv.vx > /dev/null
    awk '/"/ { print; next } { print $1, $2, $3 }' pystdlib-ta.padded > pystdlib-ta.rsf.tmp
    mv pystdlib-ta.rsf.tmp pystdlib-ta.rsf
    rm -f pystdlib-ta.padded
fi
printf 'getdb "pystdlib-ta.rsf"\n' > pystd-rsf.vx
printf 'getta "pystdlib.ta"\n' > pystd.vx
ta_count=$("$VEXA" pystd.vx | sed -n 's/^Read \([0-9]*\) tuples.*/\1/p')
rsf_count=$("$VEXA" pystd-rsf.vx | sed -n 's/^Read \([0-9]*\) tuples.*/\1/p')
[ "$ta_count" = "$rsf_count" ] || { echo "pystdlib: TA has $ta_count facts, RSF $rsf_count" >&2; exit 1; }
db=("$VEXA" pystd-rsf.vx) ta=("$VEXA" pystd.vx)
measure_together db ta
db_cpu=${M_CPU[db]} CPU=${M_CPU[ta]}
result "getta" "pystdlib.ta (${ta_count} tuples)" "$CPU" "${M_WALL[ta]}" "${M_PEAK_MB[ta]}" - - "getta/getdb<=2" \
    "getta/getdb=$(awk -v a="$CPU" -v b="$db_cpu" 'BEGIN { printf "%.2f", a / b }') (getdb of the same facts as RSF ${db_cpu} s)"
