#!/usr/bin/env bash
# TA benchmarks: getta of a generated 1,000,000-line TA file (against getdb of the same facts
# as RSF when getdb is available), putta and putgraxfacts of it, and getta of pystdlib.ta.
set -euo pipefail
vexa=${VEXA:-build/vexa}
work=${BENCH_WORK:-/tmp/vexa-bench}
mkdir -p "$work/ta"
cd "$work/ta"

# 1,000,000 tuple lines over 4 relations and 20,000 names; the same facts as RSF.
if [ ! -f gen1m.ta ]; then
    awk 'BEGIN { srand(7); split("call define import contain", r, " ");
                 print "FACT TUPLE :" > "gen1m.ta";
                 for (i = 1; i <= 1000000; i++) {
                     line = r[1 + int(rand() * 4)] " n" int(rand() * 20000) " n" int(rand() * 20000);
                     print line > "gen1m.ta"; print line > "gen1m.rsf" } }'
fi

# Runs one script; prints "seconds peak_MB" and keeps the output in $1.out.
run() {
    local name=$1
    shift
    printf '%s\n' "$@" > "$name.vx"
    /usr/bin/time -f '%e %M' -o "$name.time" "$vexa" "$name.vx" > "$name.out"
    awk '{ printf "%s %d", $1, $2 / 1024 }' "$name.time"
}

row() { printf '%-34s %-30s %10s %10s %10s %10s %s\n' "$@"; }

read -r ta_s ta_mb <<< "$(run getta 'getta "gen1m.ta"')"
grep -q '^Read 1000000 tuples' getta.out || { echo "getta gen1m.ta read the wrong count"; exit 1; }
read -r db_s db_mb <<< "$(run getdb 'getdb "gen1m.rsf"')"
if grep -q '^Read 1000000 tuples' getdb.out; then
    ratio=$(awk -v a="$ta_s" -v b="$db_s" 'BEGIN { if (b > 0) printf "getta/getdb=%.2f (limit 2)", a / b; else print "getdb too fast to compare" }')
    row "getdb (RSF, same facts)" "gen1m.rsf 1M tuples" "$db_s" "$db_mb" - - ""
else
    ratio="getdb not available"
fi
row "getta" "gen1m.ta 1M lines" "$ta_s" "$ta_mb" - - "$ratio"

read -r s mb <<< "$(run putta 'getta "gen1m.ta"' 'putta "out.ta"')"
row "getta + putta" "gen1m.ta 1M lines" "$s" "$mb" - - "putta alone ~$(awk -v a="$s" -v b="$ta_s" 'BEGIN { printf "%.2f", a - b }')s"
read -r s mb <<< "$(run grax 'getta "gen1m.ta"' 'putgraxfacts "out.grax"')"
row "getta + putgraxfacts" "gen1m.ta 1M lines" "$s" "$mb" - - "(1M trace lines on stdout)"

if [ -n "${BENCH_DATA:-}" ] && [ -f "$BENCH_DATA/pystdlib.ta.gz" ]; then
    [ -f pystdlib.ta ] || gunzip -c "$BENCH_DATA/pystdlib.ta.gz" > pystdlib.ta
    read -r s mb <<< "$(run pystd 'getta "pystdlib.ta"')"
    row "getta" "pystdlib.ta $(wc -l < pystdlib.ta) lines" "$s" "$mb" - - ""
fi
