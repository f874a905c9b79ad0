#!/usr/bin/env bash
# `for` over a set of 50,000 elements on a fact base of about 1,000,000 names, with an empty
# body: the bookkeeping of the passes. The time of building the store and the set is
# measured alone and subtracted; CPU seconds (user + system), so that other load on the
# machine does not blur the difference.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
cd "$BENCH_WORK"
printf 'randdb 1000000 1 1300000\ns := dom r1\n' > interp-setup.vx
cp interp-setup.vx interp-for.vx
printf 'for e in s\nend for\n' >> interp-for.vx
cpu() {
    /usr/bin/time -f '%U %S %M' -o cpu.log "$VEXA" "$1" > /dev/null
    read -r user sys kb < cpu.log
    PEAK_MB=$((kb / 1024))
    CPU=$(awk -v u="$user" -v s="$sys" 'BEGIN{printf "%.2f", u + s}')
}
cpu interp-setup.vx
setup=$CPU
cpu interp-for.vx
total=$CPU
secs=$(awk -v a="$total" -v b="$setup" 'BEGIN{d=a-b; if(d<0)d=0; printf "%.2f", d}')
row "for e in s (empty body), cpu" "50k elements, 1M names" "$secs" "$PEAK_MB" - -
