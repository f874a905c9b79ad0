#!/usr/bin/env bash
# Expression statements on a big store: 1,000 times `x := A + B` with A, B of about 1,000
# tuples each, in a store of 1,000,000 tuples over 20 relations. The time of building the
# store is measured alone and subtracted; CPU seconds (user + system), so that other
# load on the machine does not blur the difference.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
cd "$BENCH_WORK"
{
    printf 'randdb 2000 2 1000\nA := r1\nB := r2\ndelrel r1\ndelrel r2\n'
    printf 'randdb 998000 18 300000\n'
} > language-setup.vx
cp language-setup.vx language-union.vx
for i in $(seq 1000); do echo 'x := A + B'; done >> language-union.vx
cpu() {
    /usr/bin/time -f '%U %S %M' -o cpu.log "$VEXA" "$1" > /dev/null
    read -r user sys kb < cpu.log
    PEAK_MB=$((kb / 1024))
    CPU=$(awk -v u="$user" -v s="$sys" 'BEGIN{printf "%.2f", u + s}')
}
cpu language-setup.vx
setup=$CPU
cpu language-union.vx
total=$CPU
secs=$(awk -v a="$total" -v b="$setup" 'BEGIN{d=a-b; if(d<0)d=0; printf "%.2f", d}')
row "1000 x (x := A + B), cpu" "1M tuples, 20 relations" "$secs" "$PEAK_MB" - -
