#!/usr/bin/env bash
# Expression statements on a big store: 1,000 times `x := A + B` with A, B of about 1,000
# tuples each, in a store of 1,000,000 tuples over 20 relations. The time of building the
# store is measured alone and subtracted.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
cd "$BENCH_WORK"
{
    printf 'randdb 2000 2 1000\nA := r1\nB := r2\ndelrel r1\ndelrel r2\n'
    printf 'randdb 998000 18 300000\n'
} > language-setup.vx
cp language-setup.vx language-union.vx
for i in $(seq 1000); do echo 'x := A + B'; done >> language-union.vx
measure "$VEXA" language-setup.vx
setup=$CPU setup_wall=$WALL
measure "$VEXA" language-union.vx
result "1000 x (x := A + B)" "1M tuples, 20 relations" "$(minus "$CPU" "$setup")" \
    "$(minus "$WALL" "$setup_wall")" "$PEAK_MB" - - "vexa<1" "store building subtracted"
