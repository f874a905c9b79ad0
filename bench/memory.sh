#!/usr/bin/env bash
# Memory: peak resident memory per stored tuple for loads and ordinary operations, on the real
# fact bases and on generated ones. B/t is (peak RSS - RSS of an empty session) divided by the
# largest number of tuples the store held during the run (temporaries included), which the
# run's `option verbal` lines tell: so it covers the columns, the indexes, the scratch of the
# operation and the names. B/t-text leaves out the bytes of the names' own texts.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
mkdir -p "$BENCH_WORK/memory"
cd "$BENCH_WORK/memory"
gunzip_data pystdlib.rsf
gunzip_data usrinclude.rsf
gunzip_data pystdlib.ta
# 1,000,000 tuples over 200,000 names, and the same facts as a dump.
[ -f gen1m.rsf ] || awk 'BEGIN { srand(11); split("call contain include define use reference", r, " ");
    for (i = 0; i < 1000000; i++) {
        s = int(rand() * 100000); t = 100000 + int(rand() * 100000)
        printf "%s mod%d.f%d mod%d.f%d\n", r[1 + int(rand() * 6)], s % 97, s, t % 89, t } }' > gen1m.rsf
[ -f gen1m.dump ] || { printf 'getdb "gen1m.rsf"\nwritedb "gen1m.dump"\n' > mkdump.vx && "$VEXA" mkdump.vx > /dev/null; }

empty_kb() {
    printf 'dbsize\n' > empty.vx
    measure "$VEXA" empty.vx
    EMPTY_KB=$PEAK_KB
}

# mem LABEL INPUT SCRIPT-LINES: runs the lines (`\n` between them) under `option verbal` and
# reports the peak, the largest store and the bytes per tuple.
mem() {
    local label=$1 input=$2 lines=$3 store
    printf 'option verbal\n%b\ndbsize\n' "$lines" > mem.vx
    "$VEXA" mem.vx > mem.out
    # The store's largest size: each "DBSize is N" / "DB size is N" / "Size of data base ... is: N"
    # sets it, each copy ("Added n tuples for relation x") and each "Read n tuples" adds to it.
    store=$(awk '/DBSize is|DB size is/ { for (i = 1; i < NF; i++) if ($i == "is" || $i == "is:") { cur = $(i + 1) + 0 } }
                 /^Added [0-9]+ tuples for relation/ { cur += $2 }
                 /^Size of data base/ { cur = $NF + 0 }
                 /^Read [0-9]+ tuples/ { cur += $2 }
                 { if (cur > max) max = cur }
                 END { print max + 0 }' mem.out)
    measure "$VEXA" mem.vx
    # The texts of the names are the user's data: a fact base with long names needs their length
    # whatever the tool. B/t-text leaves them out: what the store, indexes and scratch cost.
    printf 'option nolimits\n%b\nN := ENT + relnames\nputset N "names.set"\n' "$lines" > names.vx
    "$VEXA" names.vx > /dev/null
    local text bpt bpx
    text=$(awk '{ b += length($0) } END { print b + 0 }' names.set)
    bpt=$(awk -v p="$PEAK_KB" -v e="$EMPTY_KB" -v n="$store" 'BEGIN { printf "%.1f", (n > 0 ? (p - e) * 1024 / n : 0) }')
    bpx=$(awk -v p="$PEAK_KB" -v e="$EMPTY_KB" -v n="$store" -v t="$text" 'BEGIN { printf "%.1f", (n > 0 ? ((p - e) * 1024 - t) / n : 0) }')
    result "$label" "$input" "$CPU" "$WALL" "$PEAK_MB" - - "B/t-text<=40" "B/t=$bpt B/t-text=$bpx store=$store"
}

empty_kb
mem "getdb (load)" "pystdlib.rsf" 'getdb "pystdlib.rsf"'
mem "getdb (load)" "usrinclude.rsf" 'getdb "usrinclude.rsf"'
mem "getdb (load)" "generated, 1M tuples, 200k names" 'getdb "gen1m.rsf"'
mem "readdb (load)" "generated, 1M tuples, 200k names" 'readdb "gen1m.dump"'
mem "getta (load)" "pystdlib.ta" 'getta "pystdlib.ta"'
mem "randdb + deldups" "1M tuples, 300k names" 'randdb 1000000 10 300000\ndeldups'
mem "x := call o call" "pystdlib.rsf" 'getdb "pystdlib.rsf"\nx := call o call'
mem "x := import+" "pystdlib.rsf" 'getdb "pystdlib.rsf"\nx := import+'
mem "x := call + defines" "pystdlib.rsf" 'getdb "pystdlib.rsf"\nx := call + defines'
mem "x := call - inv call" "pystdlib.rsf" 'getdb "pystdlib.rsf"\nx := call - inv call'
mem "s := dom call + rng call" "pystdlib.rsf" 'option nolimits\ngetdb "pystdlib.rsf"\ns := dom call + rng call'
mem "x := include+" "usrinclude.rsf" 'getdb "usrinclude.rsf"\nx := include+'
