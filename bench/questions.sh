#!/usr/bin/env bash
# The question forms as whole processes, load included: `top 10 (count inv R)`, `scc R` and
# `path R a b` on the 1,000,000-call graph and on the real fact bases, against sqlite3 and
# python3 (questions/peer.py) doing the same on the same triples; the three programs' runs take
# turns, and their results are cross-checked. sqlite3 answers scc through the transitive
# closure and path through a breadth-first recursive query; a run past BENCH_TIMEOUT seconds
# (default 60) is stopped, and its time is then a lower bound.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
mkdir -p "$BENCH_WORK/questions"
cd "$BENCH_WORK/questions"
limit=${BENCH_TIMEOUT:-60}

calls_graph calls.rsf
for base in pystdlib usrinclude; do
    gunzip_data "$base.rsf"
    rsf_to_tsv "$base.rsf" "$base.tsv"
done

bounded_sqlite "$limit"

edges="CREATE TABLE e AS SELECT DISTINCT s, d FROM t WHERE r = '%s'; CREATE INDEX es ON e(s);"

# row LABEL INPUT RSF TSV OP REL: Vexa reads the RSF file, the peers the same triples
# tab-separated; each prints the figures compared (top: the largest count; scc: members and
# components; path: the number of tuples).
row() {
    local label=$1 input=$2 rsf=$3 file=$4 op=$5 rel=$6 a= b= len= sql vs ss ps note pick
    # QUESTIONS_ONLY=TEXT runs only the rows whose label or input holds TEXT.
    [[ -n ${QUESTIONS_ONLY:-} && "$label $input" != *"$QUESTIONS_ONLY"* ]] && return 0
    local vx_script="$op-$rel-${rsf%.rsf}.vx"
    printf 'option nolimits\noption quiet\ngetdb "%s"\n' "$rsf" > "$vx_script"
    local py=("$PYTHON" "$here/questions/peer.py" "$file" "$rel" "$op")
    case $op in
    top)
        printf 'x := top 10 (count inv %s)\nx\npick (rng (top 1 x))\n' "$rel" >> "$vx_script"
        sql="SELECT d, count(DISTINCT s) AS n FROM t WHERE r = '$rel' GROUP BY d ORDER BY n DESC LIMIT 10;"
        pick='{ print $2; exit }'
        ;;
    scc)
        printf 'c := scc %s\n# c\n# dom c\n' "$rel" >> "$vx_script"
        # Members of cyclic components are the names that reach themselves; a component is
        # named by its least member.
        sql="$(printf "$edges" "$rel")
            CREATE TABLE reach AS WITH RECURSIVE c(a, b) AS (SELECT s, d FROM e UNION
                SELECT c.a, e.d FROM c JOIN e ON e.s = c.b) SELECT a, b FROM c;
            CREATE INDEX rab ON reach(a, b);
            SELECT count(*), count(DISTINCT comp) FROM (SELECT r1.a, min(r1.b) AS comp FROM reach r1
                JOIN reach r2 ON r2.a = r1.b AND r2.b = r1.a GROUP BY r1.a);"
        pick='{ print $1 " " $2; exit }'
        ;;
    path)
        local ends="ends-$rel-${rsf%.rsf}.txt"
        [ -f "$ends" ] || "$PYTHON" "$here/questions/endpoints.py" "$file" "$rel" > "$ends"
        IFS=$'\t' read -r a b len < "$ends"
        printf 'p := path %s "%s" "%s"\n# p\n' "$rel" "$a" "$b" >> "$vx_script"
        py+=("$a" "$b")
        # A recursive query cannot stop at the goal: the search is bounded by the path's length,
        # then one shortest path is read back from b.
        sql="$(printf "$edges" "$rel") CREATE INDEX ed ON e(d);
            CREATE TABLE dist AS WITH RECURSIVE bfs(n, k) AS (SELECT '$a', 0 UNION
                SELECT e.d, bfs.k + 1 FROM bfs JOIN e ON e.s = bfs.n WHERE bfs.k < $len)
                SELECT n, min(k) AS k FROM bfs GROUP BY n;
            CREATE INDEX dn ON dist(n);
            WITH RECURSIVE back(n, k) AS (SELECT '$b', (SELECT k FROM dist WHERE n = '$b') UNION ALL
                SELECT (SELECT e.s FROM e JOIN dist ON dist.n = e.s WHERE e.d = back.n AND dist.k = back.k - 1
                LIMIT 1), back.k - 1 FROM back WHERE back.k > 0)
                SELECT count(*) - 1 FROM back;"
        pick='{ print $1; exit }'
        ;;
    esac
    local sq=(bash bounded.sh sqlite3 :memory: "CREATE TABLE t(r TEXT, s TEXT, d TEXT);" ".mode tabs" ".import $file t" "$sql")
    local vx=("$VEXA" "$vx_script")
    vs=$("$VEXA" "$vx_script" | awk '/^    [0-9]+$/ { v = v (v == "" ? "" : " ") $1 } END { print v }')
    ps=$("${py[@]}")
    measure_together sq py vx
    note="result $vs"
    [[ $ps == "$vs" ]] || note="$note MISMATCH python3 $ps"
    if [ -f sqlite.timeout ]; then
        note="$note; sqlite3 stopped at the ${limit} s limit (its time a lower bound)"
    else
        ss=$(awk -F'\t' "$pick" sqlite.out)
        [[ $ss == "$vs" ]] || note="$note MISMATCH sqlite3 $ss"
    fi
    result "$label" "$input" "${M_CPU[vx]}" "${M_WALL[vx]}" "${M_PEAK_MB[vx]}" "${M_CPU[sq]}" "${M_CPU[py]}" \
        "sqlite>=3 python>=3" "$note; whole processes, load included"
}

row "top 10 (count inv R)" "1M calls, 277k callers" calls.rsf calls.rsf top call
row "scc R" "1M calls, 277k callers" calls.rsf calls.rsf scc call
row "path R a b" "1M calls, 277k callers" calls.rsf calls.rsf path call
row "top 10 (count inv R)" "pystdlib.rsf, import" pystdlib.rsf pystdlib.tsv top import
row "scc R" "pystdlib.rsf, import" pystdlib.rsf pystdlib.tsv scc import
row "scc R" "pystdlib.rsf, call" pystdlib.rsf pystdlib.tsv scc call
row "path R a b" "pystdlib.rsf, import" pystdlib.rsf pystdlib.tsv path import
row "top 10 (count inv R)" "usrinclude.rsf, include" usrinclude.rsf usrinclude.tsv top include
row "scc R" "usrinclude.rsf, include" usrinclude.rsf usrinclude.tsv scc include
row "path R a b" "usrinclude.rsf, include" usrinclude.rsf usrinclude.tsv path include
