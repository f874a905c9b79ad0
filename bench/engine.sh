#!/usr/bin/env bash
# Engine benchmark: closure, composition, intersection, difference, union and projection,
# each run by Vexa's engine (through bench/engine/driver.cpp, a small program built here from
# the sources that loads the RSF file and times the one operation), sqlite3 and python3 on the
# same input, with the result sizes cross-checked and the time ratios printed. Times are CPU
# seconds of the operation alone (loading and indexing excluded for all three): the machine is
# shared, and wall time would measure the neighbours.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
work=${BENCH_WORK:-$here/work}
data=${BENCH_DATA:-$root/../shared/data}
limit=${BENCH_TIMEOUT:-600}
mkdir -p "$work"
[[ -n ${BENCH_WORK:-} ]] || printf '%-34s %-30s %10s %10s %10s %10s %s\n' operation input vexa_s peak_MB sqlite3_s python3_s ratios

# The driver, rebuilt when a source is newer than it.
drv="$work/engine-driver"
if [[ ! -x $drv || -n $(find "$root/src" "$here/engine" -newer "$drv" \( -name '*.cpp' -o -name '*.h' \) | head -1) ]]; then
    obj="$work/obj-engine"
    rm -rf "$obj" && mkdir -p "$obj"
    find "$root/src" -name '*.cpp' ! -path "$root/src/main.cpp" -print0 |
        xargs -0 -P2 -I{} sh -c 'o="$3/$(echo "$2" | tr / _).o"; g++ -std=c++20 -O2 -DNDEBUG -I"$1/src" -c "$2" -o "$o"' _ "$root" {} "$obj"
    g++ -std=c++20 -O2 -DNDEBUG -I"$root/src" "$here/engine/driver.cpp" "$obj"/*.o -o "$drv"
fi

python3 "$here/engine/gen.py" "$work" "$data"

query() {  # operation -> SQL over tables a, b (and g for projection)
    case $1 in
    closure) echo "WITH RECURSIVE tc(s,t) AS (SELECT s,t FROM a UNION SELECT tc.s, a.t FROM tc JOIN a ON a.s = tc.t) SELECT count(*) FROM tc;" ;;
    compose) echo "SELECT count(*) FROM (SELECT DISTINCT x.s, y.t FROM a x JOIN b y ON x.t = y.s);" ;;
    inter) echo "SELECT count(*) FROM (SELECT s,t FROM a INTERSECT SELECT s,t FROM b);" ;;
    diff) echo "SELECT count(*) FROM (SELECT s,t FROM a EXCEPT SELECT s,t FROM b);" ;;
    union) echo "SELECT count(*) FROM (SELECT s,t FROM a UNION SELECT s,t FROM b);" ;;
    project) echo "SELECT count(DISTINCT t) FROM a WHERE s IN (SELECT x FROM g);" ;;
    esac
}

sqlite_run() {  # input op rel arg -> "size seconds"
    local input=$1 op=$2 rel=$3 arg=$4 out
    out=$({
        echo "CREATE TABLE a(s TEXT, t TEXT);"
        echo ".mode ascii"
        echo ".import '$work/$input.$rel.tbl' a"
        if [[ $op == project ]]; then
            echo "CREATE TABLE g(x TEXT);"
            echo ".mode csv"
            echo ".import '$arg' g"
        elif [[ -n $arg && $arg != "$rel" ]]; then
            echo "CREATE TABLE b(s TEXT, t TEXT);"
            echo ".import '$work/$input.$arg.tbl' b"
            echo "CREATE INDEX b_s ON b(s);"
        else
            echo "CREATE VIEW b AS SELECT * FROM a;"
        fi
        echo "CREATE INDEX a_s ON a(s);"
        echo ".mode list"
        echo ".timer on"
        query "$op"
    } | timeout "$limit" sqlite3 :memory: 2>&1) || { echo "- timeout"; return; }
    echo "$(echo "$out" | grep -v '^Run Time' | tail -1) $(echo "$out" | awk '/^Run Time/ { t = $6 + $8 } END { printf "%.4f", t }')"
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (a ~ /^[0-9.]+$/ && b > 0) printf "%.1fx", a / b; else printf "-" }'; }

row() {  # label input op rel [arg]
    local label=$1 input=$2 op=$3 rel=$4 arg=${5:-}
    local rsf="$work/$input.rsf" vs vt vm ss st ps pt check
    read -r vs vt vm < <("$drv" "$rsf" "$op" "$rel" $arg)
    read -r ss st < <(sqlite_run "$input" "$op" "$rel" "$arg")
    read -r ps pt < <(timeout "$limit" python3 "$here/engine/peer.py" "$rsf" "$op" "$rel" $arg || echo "- timeout")
    check="size $vs"
    [[ $ss == "$vs" || $ss == - ]] || check="SIZE MISMATCH vexa $vs sqlite3 $ss"
    [[ $ps == "$vs" || $ps == - ]] || check="$check SIZE MISMATCH python3 $ps"
    printf '%-34s %-30s %10s %10s %10s %10s %s\n' "$label" "$input" "$vt" "$vm" "$st" "$pt" \
        "sqlite3/vexa $(ratio "$st" "$vt") python3/vexa $(ratio "$pt" "$vt") $check"
}

row "closure contain+" tree closure contain
row "closure next+" chain closure next
row "closure call+" callgraph-lua5.4 closure call
row "closure contain+" usrinclude closure contain
row "closure import+" pystdlib closure import
row "closure call+" pystdlib closure call
row "closure defines+" pystdlib closure defines
row "composition call o call" graph compose call call
row "intersection call ^ call2" graph inter call call2
row "difference call - call2" graph diff call call2
row "union call + call2" graph union call call2
row "projection set . call (1000)" graph project call "$work/graph.set"
row "composition include o include" usrinclude compose include include
