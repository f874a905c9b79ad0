#!/usr/bin/env bash
# RSF and dump: getdb and putdb of a 1,000,000-tuple RSF file against sqlite3 importing the same
# file as a three-column table; getdb of the real fact bases against sqlite3 importing them;
# writedb and readdb of 1,000,000 tuples over 20,000 names against getdb of the same facts.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
mkdir -p "$BENCH_WORK/rsf"
cd "$BENCH_WORK/rsf"

# Tab-separated triples with uniformly drawn names, so sqlite3 can import the very same
# file and no name is cheaper to look up than another. Deterministic.
gen() { # tuples names file
    python3 - "$1" "$2" "$3" <<'PY'
import random, sys
tuples, names, path = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
rng = random.Random(7)
rels = ["call", "contain", "include", "define", "use", "reference"]
pool = ["mod%04d.f%d" % (i % 7919, i) for i in range(names)]
with open(path + ".tmp", "w") as f:
    out = []
    for _ in range(tuples):
        out.append("%s\t%s\t%s\n" % (rels[rng.randrange(6)], pool[rng.randrange(names)],
                                     pool[rng.randrange(names)]))
        if len(out) >= 100000:
            f.write("".join(out)); out = []
    f.write("".join(out))
PY
    mv "$3.tmp" "$3"
}
[ -f big.rsf ] || gen 1000000 200000 big.rsf
[ -f small-names.rsf ] || gen 1000000 20000 small-names.rsf

# sqlite3 importing a tab-separated file of triples into a three-column table: the command.
sqlite_import() {
    SQ_IMPORT=(sqlite3 :memory: "CREATE TABLE facts(rel TEXT, src TEXT, trg TEXT);" ".mode tabs"
        ".import $1 facts" "SELECT count(*) FROM facts;")
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }

printf 'getdb "big.rsf"\n' > get.vx
printf 'getdb "big.rsf"\nputdb "out.rsf"\n' > getput.vx
sqlite_import big.rsf
get=("$VEXA" get.vx) getput=("$VEXA" getput.vx)
measure_together get getput SQ_IMPORT
get_cpu=${M_CPU[get]} get_wall=${M_WALL[get]} get_mb=${M_PEAK_MB[get]}
getput_cpu=${M_CPU[getput]} getput_wall=${M_WALL[getput]} getput_mb=${M_PEAK_MB[getput]}
rm -f out.rsf
sq=${M_CPU[SQ_IMPORT]}
size_big=$(du -m big.rsf | cut -f1)
result "getdb" "generated, 1M tuples, ${size_big} MB" "$get_cpu" "$get_wall" "$get_mb" "$sq" - "vexa<1.5 sqlite>=3" \
    "sqlite3: .import of the same file"
# putdb runs after a getdb in the same process: the difference is its own.
result "putdb" "generated, 1M tuples, ${size_big} MB" "$(minus "$getput_cpu" "$get_cpu")" \
    "$(minus "$getput_wall" "$get_wall")" "$getput_mb" "$sq" - "vexa<1 sqlite>=3" \
    "loading subtracted; sqlite3: .import of the same file"

# The real fact bases; sqlite3 imports the same triples written tab-separated.
for base in pystdlib usrinclude; do
    gunzip_data "$base.rsf"
    rsf_to_tsv "$base.rsf" "$base.tsv"
    printf 'getdb "%s.rsf"\n' "$base" > "get-$base.vx"
    sqlite_import "$base.tsv"
    get=("$VEXA" "get-$base.vx")
    measure_together get SQ_IMPORT
    result "getdb" "$base.rsf ($(wc -l < "$base.tsv") tuples)" "${M_CPU[get]}" "${M_WALL[get]}" \
        "${M_PEAK_MB[get]}" "${M_CPU[SQ_IMPORT]}" - "sqlite>=3" "sqlite3: .import of the same triples"
done

printf 'getdb "small-names.rsf"\n' > get2.vx
printf 'getdb "small-names.rsf"\nwritedb "small.dump"\n' > getwrite.vx
printf 'readdb "small.dump"\n' > read.vx
measure "$VEXA" get2.vx
get2_cpu=$CPU get2_wall=$WALL
measure "$VEXA" getwrite.vx
size_dump=$(du -m small.dump | cut -f1)
result "writedb" "1M tuples, 20k names, ${size_dump} MB" "$(minus "$CPU" "$get2_cpu")" "$(minus "$WALL" "$get2_wall")" \
    "$PEAK_MB" - - "vexa<1" "loading subtracted"
measure "$VEXA" read.vx
result "readdb" "1M tuples, 20k names, ${size_dump} MB" "$CPU" "$WALL" "$PEAK_MB" - - "vexa<1 getdb/readdb>=2" \
    "getdb/readdb=$(ratio "$get2_cpu" "$CPU") (getdb of the same facts ${get2_cpu} s)"
