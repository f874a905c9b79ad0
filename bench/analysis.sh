#!/usr/bin/env bash
# Analysis commands: tree on 1,000,000 tuples with 1000 distinct targets, the slice family on
# 1,000,000 tuples with a 40,000-name set, createDomination on 20,000 reachable nodes and
# 80,000 edges. Each figure is the run minus the same run without the command (the loading).
set -euo pipefail
source "$(dirname "$0")/lib.sh"
cd "$BENCH_WORK"

# timed BASE_SCRIPT FULL_SCRIPT: CPU and WALL of the difference of the two, PEAK_MB of the full one.
timed() {
    measure "$VEXA" "$1"
    local base=$CPU base_wall=$WALL
    measure "$VEXA" "$2"
    CPU=$(minus "$CPU" "$base")
    WALL=$(minus "$WALL" "$base_wall")
}

printf 'randdb 1000000 1 1000\n' > an_tree0.vx
printf 'randdb 1000000 1 1000\ntree r1\n' > an_tree.vx
timed an_tree0.vx an_tree.vx
result "tree (999k Deleting lines)" "1M tuples, 1000 targets" "$CPU" "$WALL" "$PEAK_MB" - - "vexa<2" "loading subtracted"

awk 'BEGIN{for (i = 1; i <= 80000; i += 2) print "n" i}' > an_slice.set
printf 'randdb 1000000 5 100000\ngetset S "an_slice.set"\n' > an_slice0.vx
printf 'randdb 1000000 5 100000\ngetset S "an_slice.set"\nwslice S\nslice S\ndelsetset S S\n' > an_slice.vx
timed an_slice0.vx an_slice.vx
result "wslice + slice + delsetset" "1M tuples, 40k-name set" "$CPU" "$WALL" "$PEAK_MB" - - - "loading subtracted"

# A random recursive tree below the artificial root (every node reachable) plus random edges.
awk 'BEGIN{srand(7); n = 20000; e = 80000;
     print "g artificial_node_n0 n1";
     for (i = 2; i <= n; i++) print "g n" int(1 + rand() * (i - 1)) " n" i;
     for (k = n; k < e; k++) print "g n" int(1 + rand() * n) " n" int(1 + rand() * n)}' > an_dom.rsf
printf 'getdb "an_dom.rsf"\n' > an_dom0.vx
printf 'getdb "an_dom.rsf"\ncreateDomination g\n' > an_dom.vx
timed an_dom0.vx an_dom.vx
result "createDomination" "20k nodes, 80k edges" "$CPU" "$WALL" "$PEAK_MB" - - "vexa<5" "loading subtracted"
