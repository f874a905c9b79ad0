#!/usr/bin/env bash
# Closure benchmark: R+ on every real fact base and on the generated tree and chain.
# 1. Whole processes, load included: Vexa (`# (R +)`) against sqlite3 (a recursive
#    query over an indexed table, stopped at BENCH_TIMEOUT seconds, default 60, when its time is
#    a lower bound) and python3 (a set per source, depth-first), on the same triples; their runs
#    take turns and the result sizes are cross-checked.
# 2. The closure alone, through bench/engine/driver.cpp: the per-source search against the
#    pass-by-pass evaluation it replaced (tests/unit/closure_oracle.h), CPU seconds of the
#    operation and peak memory of each, with the speed-up as "old/new".
# The 1,000,000-call graph of the other areas has no row: one strongly connected component of
# 225,000 functions makes its closure some 5e10 pairs, past what any store can hold.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
mkdir -p "$BENCH_WORK/closure"
cd "$BENCH_WORK/closure"
limit=${BENCH_TIMEOUT:-60}

# The inputs: the real fact bases and the engine area's generated tree and chain.
python3 "$here/engine/gen.py" "$BENCH_WORK/engine" "$BENCH_DATA" > /dev/null
inputs=()
for base in callgraph-lua5.4 pystdlib usrinclude tree chain; do
    if [ -f "$BENCH_WORK/engine/$base.rsf" ]; then
        cp -n "$BENCH_WORK/engine/$base.rsf" . 2> /dev/null || true
        rsf_to_tsv "$base.rsf" "$base.tsv"
        inputs+=("$base")
    fi
done
gunzip_data pystdlib.ta 2> /dev/null || true

cat > peer.py <<'PY'
import sys
from collections import defaultdict
path, rel = sys.argv[1], sys.argv[2]
succ = defaultdict(set)
with open(path, errors="surrogateescape") as f:
    for line in f:
        r, s, t = line.rstrip("\n").split("\t")
        if r == rel:
            succ[s].add(t)
total = 0
for x, first in succ.items():
    seen = set(first)
    stack = list(first)
    while stack:
        for z in succ.get(stack.pop(), ()):
            if z not in seen:
                seen.add(z)
                stack.append(z)
    total += len(seen)
print(total)
PY

bounded_sqlite "$limit"

# whole LABEL INPUT LOAD TSV REL TARGET: Vexa loads INPUT with LOAD (getdb or getta).
whole() {
    local label=$1 input=$2 load=$3 tsv=$4 rel=$5 target=$6 vs ps ss note
    local script="whole-$rel-$input.vx"
    printf 'option quiet\n%s "%s"\n# (%s +)\n' "$load" "$input" "$rel" > "$script"
    local sql="CREATE TABLE e AS SELECT DISTINCT s, d FROM t WHERE r = '$rel'; CREATE INDEX es ON e(s);
        WITH RECURSIVE tc(s, d) AS (SELECT s, d FROM e UNION SELECT tc.s, e.d FROM tc JOIN e ON e.s = tc.d)
        SELECT count(*) FROM tc;"
    local sq=(bash bounded.sh sqlite3 :memory: "CREATE TABLE t(r TEXT, s TEXT, d TEXT);" ".mode tabs" ".import $tsv t" "$sql")
    local py=("$PYTHON" peer.py "$tsv" "$rel") vx=("$VEXA" "$script")
    vs=$("$VEXA" "$script" | awk '/^    [0-9]+$/ { n = $1 } END { print n }')
    ps=$("${py[@]}")
    measure_together sq py vx
    note="result $vs"
    [[ $ps == "$vs" ]] || note="$note SIZE MISMATCH python3 $ps"
    if [ -f sqlite.timeout ]; then
        note="$note; sqlite3 stopped at the ${limit} s limit (its time a lower bound)"
    else
        ss=$(tail -1 sqlite.out)
        [[ $ss == "$vs" ]] || note="$note SIZE MISMATCH sqlite3 $ss"
    fi
    result "$label" "$input" "${M_CPU[vx]}" "${M_WALL[vx]}" "${M_PEAK_MB[vx]}" "${M_CPU[sq]}" "${M_CPU[py]}" \
        "$target" "$note; whole processes, load included"
}

has() { [[ " ${inputs[*]} " == *" $1 "* ]]; }
if has callgraph-lua5.4; then whole "R+ (call+), whole process" callgraph-lua5.4.rsf getdb callgraph-lua5.4.tsv call "python>=6"; fi
if has pystdlib; then
    whole "R+ (import+), whole process" pystdlib.rsf getdb pystdlib.tsv import "python>=6"
    whole "R+ (call+), whole process" pystdlib.rsf getdb pystdlib.tsv call "python>=6"
    whole "R+ (defines+), whole process" pystdlib.rsf getdb pystdlib.tsv defines -
    [ -f pystdlib.ta ] && whole "R+ (import+), whole process" pystdlib.ta getta pystdlib.tsv import -
fi
if has usrinclude; then
    whole "R+ (include+), whole process" usrinclude.rsf getdb usrinclude.tsv include "python>=6"
    whole "R+ (contain+), whole process" usrinclude.rsf getdb usrinclude.tsv contain -
fi
if has tree; then whole "R+ (contain+), whole process" tree.rsf getdb tree.tsv contain -; fi
if has chain; then whole "R+ (next+), whole process" chain.rsf getdb chain.tsv next -; fi

# The closure alone, new and old, their runs taking turns. A closure of a few milliseconds
# is at the mercy of the host's moment (a page zeroed, a neighbour's burst), so short ones
# are run three times as often: BENCH_RUNS pairs, or 3 * BENCH_RUNS when the first new run
# took under 0.05 s.
cmake --build "$(dirname "$VEXA")" --target engine-driver > /dev/null
drv="$(dirname "$VEXA")/engine-driver"
alone() {  # LABEL INPUT OP REL TARGET
    local label=$1 input=$2 op=$3 rel=$4 target=$5 r size secs mb new=() old=() newmb=0 oldmb=0 nsize osize
    local runs=$BENCH_RUNS
    for ((r = 0; r < runs; r++)); do
        read -r nsize secs mb < <("$drv" "$input" "$op:$rel")
        new+=("$secs")
        if ((r == 0)) && awk -v s="$secs" 'BEGIN { exit !(s < 0.05) }'; then runs=$((3 * BENCH_RUNS)); fi
        newmb=$(awk -v a="$newmb" -v b="$mb" 'BEGIN { print (b > a ? b : a) }')
        read -r osize secs mb < <("$drv" "$input" "$op-old:$rel")
        old+=("$secs")
        oldmb=$(awk -v a="$oldmb" -v b="$mb" 'BEGIN { print (b > a ? b : a) }')
    done
    local n o note
    n=$(median "${new[@]}") o=$(median "${old[@]}")
    note=$(awk -v n="$n" -v o="$o" -v nm="$newmb" -v om="$oldmb" \
        'BEGIN { printf "old/new=%.1f (old %.4f s, %.1f MB)", (n > 0 ? o / n : 0), o, om }')
    [[ $nsize == "$osize" ]] || note="$note SIZE MISMATCH old $osize"
    result "$label" "$input" "$n" - "$newmb" - - "$target mb<=$oldmb" "result $nsize; $note"
}
if has callgraph-lua5.4; then alone "R+ (call+), closure alone vs old" callgraph-lua5.4.rsf closure call "old/new>=4"; fi
if has pystdlib; then
    alone "R+ (import+), closure alone vs old" pystdlib.rsf closure import "old/new>=4"
    alone "R+ (call+), closure alone vs old" pystdlib.rsf closure call "old/new>=2.5"
    alone "R+ (defines+), closure alone vs old" pystdlib.rsf closure defines -
    alone "R* (import*), closure alone vs old" pystdlib.rsf rclosure import -
fi
if has usrinclude; then
    alone "R+ (include+), closure alone vs old" usrinclude.rsf closure include "old/new>=4"
    alone "R+ (contain+), closure alone vs old" usrinclude.rsf closure contain -
    alone "R* (include*), closure alone vs old" usrinclude.rsf rclosure include -
fi
if has tree; then alone "R+ (contain+), closure alone vs old" tree.rsf closure contain -; fi
if has chain; then alone "R+ (next+), closure alone vs old" chain.rsf closure next -; fi
