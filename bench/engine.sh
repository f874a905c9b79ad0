#!/usr/bin/env bash
# Engine benchmark: closure, composition, intersection, difference, union and projection, each
# run by Vexa's engine (bench/engine/driver.cpp: getdb, then the operation as the first command,
# median of BENCH_RUNS runs), sqlite3 (one session per input: tables and indexes built first,
# each query timed with .timer) and python3 (bench/engine/peer.py: sets and dicts, the file read
# once) on the same input. Result sizes are cross-checked. Times are CPU seconds of the
# operation alone: loading and indexing are excluded for all three.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
root=$(cd "$here/.." && pwd)
work="$BENCH_WORK/engine"
limit=${BENCH_TIMEOUT:-300}
mkdir -p "$work"

# The driver, linked with the objects of the build that made $VEXA.
cmake --build "$(dirname "$VEXA")" --target engine-driver > /dev/null
drv="$(dirname "$VEXA")/engine-driver"

python3 "$here/engine/gen.py" "$work" "$BENCH_DATA"

query() {  # OP REL ARG -> SQL over the tables r_REL, r_ARG (and g_ for a projection's set)
    local a="r_$2" b="r_$3"
    case $1 in
    closure) echo "WITH RECURSIVE tc(s,t) AS (SELECT s,t FROM $a UNION SELECT tc.s, $a.t FROM tc JOIN $a ON $a.s = tc.t) SELECT count(*) FROM tc;" ;;
    compose) echo "SELECT count(*) FROM (SELECT DISTINCT x.s, y.t FROM $a x JOIN $b y ON x.t = y.s);" ;;
    inter) echo "SELECT count(*) FROM (SELECT s,t FROM $a INTERSECT SELECT s,t FROM $b);" ;;
    diff) echo "SELECT count(*) FROM (SELECT s,t FROM $a EXCEPT SELECT s,t FROM $b);" ;;
    union) echo "SELECT count(*) FROM (SELECT s,t FROM $a UNION SELECT s,t FROM $b);" ;;
    project) echo "SELECT count(DISTINCT t) FROM $a WHERE s IN (SELECT x FROM g_);" ;;
    esac
}

# sqlite_session INPUT JOB...: one sqlite3 session over the input's tables; prints
# "JOB SIZE SECONDS" per operation ("JOB - timeout" for all when the session fails).
sqlite_session() {
    local input=$1 job op rel arg out
    shift
    local -A tables=()
    local sets=""
    for job in "$@"; do
        IFS=: read -r op rel arg <<< "$job"
        tables[$rel]=1
        if [[ $op == project ]]; then sets=$arg; elif [[ -n $arg ]]; then tables[$arg]=1; fi
    done
    out=$({
        for rel in "${!tables[@]}"; do
            echo "CREATE TABLE r_$rel(s TEXT, t TEXT);"
            echo ".mode ascii"
            echo ".import '$work/$input.$rel.tbl' r_$rel"
            echo "CREATE INDEX r_${rel}_s ON r_$rel(s);"
        done
        if [[ -n $sets ]]; then
            echo "CREATE TABLE g_(x TEXT);"
            echo ".mode csv"
            echo ".import '$sets' g_"
        fi
        echo ".mode list"
        echo ".timer on"
        for job in "$@"; do
            IFS=: read -r op rel arg <<< "$job"
            query "$op" "$rel" "${arg:-$rel}"
        done
    } | timeout "$limit" sqlite3 :memory: 2>&1) || { for job in "$@"; do echo "$job - timeout"; done; return; }
    echo "$out" | awk -v jobs="$*" 'BEGIN { n = split(jobs, s, " ") }
        /^Run Time/ { if (size != "") printf "%s %s %.4f\n", s[++k], size, $6 + $8; size = "" ; next }
        /^[0-9]+$/ { size = $1 }'
}

# engine_input INPUT "LABEL|JOB|TARGET" ...: runs the operations on one input with the three
# programs and reports a row each.
engine_input() {
    local input=$1 rsf="$work/$1.rsf" item label job target jobs=() size secs mb
    shift
    for item in "$@"; do jobs+=("$(cut -d'|' -f2 <<< "$item")"); done
    local -A vs=() vt=() vm=() ss=() st=() ps=() pt=()
    for job in "${jobs[@]}"; do
        local runs=() peak=0 r
        for ((r = 0; r < BENCH_RUNS; r++)); do
            read -r size secs mb < <("$drv" "$rsf" "$job") || break
            runs+=("$secs")
            peak=$(awk -v a="$peak" -v b="$mb" 'BEGIN { print (b > a ? b : a) }')
        done
        [[ ${#runs[@]} -gt 0 ]] || continue
        vs[$job]=$size vt[$job]=$(median "${runs[@]}") vm[$job]=$peak
    done
    while read -r job size secs; do ss[$job]=$size st[$job]=$secs; done < <(sqlite_session "$input" "${jobs[@]}")
    while read -r job size secs; do ps[$job]=$size pt[$job]=$secs; done \
        < <(timeout "$limit" "$PYTHON" "$here/engine/peer.py" "$rsf" "${jobs[@]}" || true)
    for item in "$@"; do
        IFS='|' read -r label job target <<< "$item"
        local v=${vs[$job]:--} s=${ss[$job]:--} p=${ps[$job]:--} check
        check="result $v"
        [[ $s == "$v" || $s == - ]] || check="SIZE MISMATCH vexa $v sqlite3 $s"
        [[ $p == "$v" || $p == - ]] || check="$check SIZE MISMATCH python3 $p"
        [[ ${st[$job]:--} != timeout ]] || check="$check; sqlite3 timed out after ${limit}s"
        result "$label" "$input" "${vt[$job]:--}" - "${vm[$job]:--}" "${st[$job]:--}" "${pt[$job]:--}" \
            "$target" "$check"
    done
}

closure="sqlite>=10 python>=5"
engine_input tree "R+ (contain+)|closure:contain|$closure"
engine_input chain "R+ (next+)|closure:next|$closure"
engine_input graph "R o R (call o call)|compose:call:call|sqlite>=5" \
    "R ^ S (call ^ call2)|inter:call:call2|sqlite>=5" \
    "R - S (call - call2)|diff:call:call2|sqlite>=5" \
    "R + S (call + call2)|union:call:call2|-" \
    "s . R (1000 names, call)|project:call:$work/graph.set|vexa<0.02"
engine_input callgraph-lua5.4 "R+ (call+)|closure:call|$closure"
engine_input usrinclude "R+ (contain+)|closure:contain|$closure" \
    "R o R (include o include)|compose:include:include|sqlite>=5"
engine_input pystdlib "R+ (import+)|closure:import|$closure" \
    "R+ (call+)|closure:call|$closure" \
    "R+ (defines+)|closure:defines|$closure" \
    "R o R (call o call)|compose:call:call|sqlite>=5"
