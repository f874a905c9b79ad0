#!/usr/bin/env bash
# RSF and dump benchmark: getdb/putdb of a 1,000,000-tuple RSF file against sqlite3 importing
# the same file (and on the real pystdlib fact base when BENCH_DATA has it), and
# writedb/readdb of 1,000,000 tuples over 20,000 names against getdb of the same facts.
# Times are CPU seconds (user + system, best of three), which stay comparable when other
# work shares the machine; wall-clock seconds are printed beside them.
set -euo pipefail
vexa=${VEXA:?VEXA must name the vexa binary}
work=${BENCH_WORK:?BENCH_WORK must name a scratch directory}/rsf
mkdir -p "$work"
cd "$work"

# Tab-separated triples with uniformly drawn names, so sqlite3 can import the very same
# file and no name is cheaper to look up than another. Deterministic.
gen() { # tuples names file
    python3 - "$1" "$2" "$3" <<'PY'
import random, sys
tuples, names, path = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
rng = random.Random(7)
rels = ["call", "contain", "include", "define", "use", "reference"]
pool = ["mod%04d.f%d" % (i % 7919, i) for i in range(names)]
with open(path, "w") as f:
    out = []
    for _ in range(tuples):
        out.append("%s\t%s\t%s\n" % (rels[rng.randrange(6)], pool[rng.randrange(names)],
                                     pool[rng.randrange(names)]))
        if len(out) >= 100000:
            f.write("".join(out)); out = []
    f.write("".join(out))
PY
}
[ -f big.rsf ] || gen 1000000 200000 big.rsf
[ -f small-names.rsf ] || gen 1000000 20000 small-names.rsf

# measure NAME CMD...: best of three runs; sets NAME_cpu, NAME_wall, NAME_mb.
measure() {
    local name=$1; shift
    local best_cpu= best_wall= best_mb=
    for _ in 1 2 3; do
        local line
        line=$(/usr/bin/time -f '%e %U %S %M' "$@" 2>&1 >/dev/null | tail -1)
        read -r wall user sys kb <<< "$line"
        local cpu
        cpu=$(awk -v u="$user" -v s="$sys" 'BEGIN { printf "%.3f", u + s }')
        if [ -z "$best_cpu" ] || awk -v a="$cpu" -v b="$best_cpu" 'BEGIN { exit !(a < b) }'; then
            best_cpu=$cpu best_wall=$wall best_mb=$((kb / 1024))
        fi
    done
    printf -v "${name}_cpu" '%s' "$best_cpu"
    printf -v "${name}_wall" '%s' "$best_wall"
    printf -v "${name}_mb" '%s' "$best_mb"
}
calc() { awk "BEGIN { printf \"$1\", $2 }"; }

printf 'getdb "big.rsf"\n' > get.vx
printf 'getdb "big.rsf"\nputdb "out.rsf"\n' > getput.vx
printf 'getdb "small-names.rsf"\n' > get2.vx
printf 'getdb "small-names.rsf"\nwritedb "small.dump"\n' > getwrite.vx
printf 'readdb "small.dump"\n' > read.vx

measure get "$vexa" get.vx
measure getput "$vexa" getput.vx
measure sq sqlite3 :memory: "CREATE TABLE facts(rel TEXT, src TEXT, trg TEXT);" ".mode tabs" \
    ".import big.rsf facts" "SELECT count(*) FROM facts;"
# The same comparison on a real fact base, when the shared data is at hand.
real=
if [ -n "${BENCH_DATA:-}" ] && [ -f "$BENCH_DATA/pystdlib.rsf.gz" ]; then
    [ -f pystdlib.rsf ] || zcat "$BENCH_DATA/pystdlib.rsf.gz" | tr ' ' '\t' > pystdlib.rsf
    printf 'getdb "pystdlib.rsf"\n' > getpy.vx
    measure py "$vexa" getpy.vx
    measure sqpy sqlite3 :memory: "CREATE TABLE facts(rel TEXT, src TEXT, trg TEXT);" ".mode tabs" \
        ".import pystdlib.rsf facts" "SELECT count(*) FROM facts;"
    real=yes
fi
measure get2 "$vexa" get2.vx
measure getwrite "$vexa" getwrite.vx
measure read "$vexa" read.vx
# putdb and writedb run after a getdb in the same process: the difference is theirs.
put_cpu=$(calc %.3f "$getput_cpu - $get_cpu")
write_cpu=$(calc %.3f "$getwrite_cpu - $get2_cpu")
size_big=$(du -m big.rsf | cut -f1)
size_dump=$(du -m small.dump | cut -f1)

row() { printf '%-34s %-30s %10s %10s %10s %10s %s\n' "$@"; }
row "getdb RSF (cpu s; target <1.5)" "1M tuples, ${size_big} MB" "$get_cpu" "$get_mb" "$sq_cpu" - \
    "sqlite3/vexa=$(calc %.1f "$sq_cpu / $get_cpu")x (target >=3); wall ${get_wall}s vs ${sq_wall}s"
row "putdb RSF (cpu s; target <1)" "1M tuples, ${size_big} MB" "$put_cpu" "$getput_mb" "$sq_cpu" - \
    "sqlite3/vexa=$(calc %.1f "$sq_cpu / $put_cpu")x (target >=3)"
if [ -n "$real" ]; then
    row "getdb RSF, real (cpu s)" "pystdlib, 161k tuples" "$py_cpu" "$py_mb" "$sqpy_cpu" - \
        "sqlite3/vexa=$(calc %.1f "$sqpy_cpu / $py_cpu")x; wall ${py_wall}s vs ${sqpy_wall}s"
fi
row "writedb dump (cpu s; target <1)" "1M tuples, 20k names, ${size_dump} MB" "$write_cpu" "$getwrite_mb" - - -
row "readdb dump (cpu s; target <1)" "1M tuples, 20k names, ${size_dump} MB" "$read_cpu" "$read_mb" - - \
    "getdb/readdb=$(calc %.1f "$get2_cpu / $read_cpu")x (target >=2); wall ${read_wall}s"
