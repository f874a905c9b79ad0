#!/usr/bin/env bash
# `for` over a set of 50,000 elements on a fact base of about 1,000,000 names, with an empty
# body: the bookkeeping of the passes. The time of building the store and the set is
# measured alone and subtracted.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
cd "$BENCH_WORK"
printf 'randdb 1000000 1 1300000\ns := dom r1\n' > interp-setup.vx
cp interp-setup.vx interp-for.vx
printf 'for e in s\nend for\n' >> interp-for.vx
measure "$VEXA" interp-setup.vx
setup=$CPU setup_wall=$WALL
measure "$VEXA" interp-for.vx
result "for e in s (empty body)" "50k elements, 1M names" "$(minus "$CPU" "$setup")" \
    "$(minus "$WALL" "$setup_wall")" "$PEAK_MB" - - "vexa<0.5" "store and set building subtracted"
