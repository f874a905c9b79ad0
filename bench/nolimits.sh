#!/usr/bin/env bash
# Big sets under `option nolimits`: dom, rng, ent and a projection of a 1,000-name set on a
# 1,000,000-call graph (about 277,000 callers) and on the real fact bases, against sqlite3 and python3 doing the same,
# each as a whole process that loads the file, computes the set and prints its size; the three
# programs' runs take turns.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
mkdir -p "$BENCH_WORK/nolimits"
cd "$BENCH_WORK/nolimits"

calls_graph calls.rsf
[ -f calls.set ] || awk 'BEGIN { srand(6); for (k = 0; k < 1000; k++) { i = int(rand() * 285000); printf "m%03d.f%d\n", i % 997, i } }' > calls.set
for base in pystdlib usrinclude; do
    gunzip_data "$base.rsf"
    rsf_to_tsv "$base.rsf" "$base.tsv"
    # awk, not head: head closing the pipe early would fail the pipeline under pipefail
    [ -f "$base.set" ] || awk -F'\t' 'NR % 97 == 0 { print $2 }' "$base.tsv" | sort -u | awk 'NR <= 1000' > "$base.set"
done

cat > peer.py <<'PY'
import sys
path, op, rel = sys.argv[1], sys.argv[2], sys.argv[3]
pairs = []
with open(path) as f:
    for line in f:
        r, s, t = line.rstrip("\n").split("\t")
        if r == rel:
            pairs.append((s, t))
if op == "dom":
    result = {s for s, t in pairs}
elif op == "rng":
    result = {t for s, t in pairs}
elif op == "ent":
    result = {s for s, t in pairs} | {t for s, t in pairs}
else:
    with open(sys.argv[4]) as f:
        members = {w.strip() for w in f if w.strip()}
    result = {t for s, t in pairs if s in members}
print(len(result))
PY

# row LABEL INPUT RSF TSV OP REL [SETFILE]: Vexa reads the RSF file, the peers the same triples
# tab-separated.
row() {
    local label=$1 input=$2 rsf=$3 file=$4 op=$5 rel=$6 set=${7:-} expr sql v vs ss ps note
    case $op in
    dom | rng | ent) expr="$op $rel" ;;
    project) expr="S . $rel" ;;
    esac
    {
        printf 'option nolimits\ngetdb "%s"\n' "$rsf"
        [ -z "$set" ] || printf 'getset S "%s"\n' "$set"
        printf 'x := %s\n# x\n' "$expr"
    } > "$op-$rel.vx"
    case $op in
    dom) sql="SELECT count(DISTINCT s) FROM t WHERE r = '$rel';" ;;
    rng) sql="SELECT count(DISTINCT d) FROM t WHERE r = '$rel';" ;;
    ent) sql="SELECT count(*) FROM (SELECT s FROM t WHERE r = '$rel' UNION SELECT d FROM t WHERE r = '$rel');" ;;
    project) sql="SELECT count(DISTINCT d) FROM t WHERE r = '$rel' AND s IN (SELECT x FROM g);" ;;
    esac
    local sq=(sqlite3 :memory: "CREATE TABLE t(r TEXT, s TEXT, d TEXT);" ".mode tabs" ".import $file t")
    [ -z "$set" ] || sq+=("CREATE TABLE g(x TEXT);" ".import $set g")
    sq+=("$sql")
    vs=$("$VEXA" "$op-$rel.vx" | awk '/^    [0-9]+$/ { n = $1 } END { print n }')
    ss=$("${sq[@]}" | tail -1)
    ps=$("$PYTHON" peer.py "$file" "$op" "$rel" $set)
    note="result $vs"
    [[ $ss == "$vs" ]] || note="$note SIZE MISMATCH sqlite3 $ss"
    [[ $ps == "$vs" ]] || note="$note SIZE MISMATCH python3 $ps"
    local py=("$PYTHON" peer.py "$file" "$op" "$rel" $set) vx=("$VEXA" "$op-$rel.vx")
    measure_together sq py vx
    result "$label" "$input" "${M_CPU[vx]}" "${M_WALL[vx]}" "${M_PEAK_MB[vx]}" "${M_CPU[sq]}" "${M_CPU[py]}" \
        "sqlite>=3 python>=3" "$note; whole processes, load included"
}

row "dom R (nolimits)" "1M calls, 277k callers" calls.rsf calls.rsf dom call
row "rng R (nolimits)" "1M calls, 277k callers" calls.rsf calls.rsf rng call
row "ent R (nolimits)" "1M calls, 277k callers" calls.rsf calls.rsf ent call
row "s . R, 1000 names (nolimits)" "1M calls, 277k callers" calls.rsf calls.rsf project call calls.set
row "ent R (nolimits)" "pystdlib.rsf, call" pystdlib.rsf pystdlib.tsv ent call
row "s . R, 1000 names (nolimits)" "pystdlib.rsf, call" pystdlib.rsf pystdlib.tsv project call pystdlib.set
row "ent R (nolimits)" "usrinclude.rsf, include" usrinclude.rsf usrinclude.tsv ent include
