#!/usr/bin/env bash
# Script benchmark: bench/script-pystdlib.vx, a working session of about 200 statements
# (compositions, closures, projections, set algebra, slices, for loops) over the Python standard
# library's fact base, run as one script. Reports the whole run and, from `option timing`, the
# slowest statements.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
mkdir -p "$BENCH_WORK/script"
cd "$BENCH_WORK/script"
gunzip_data pystdlib.rsf
cp "$here/script-pystdlib.vx" script.vx
statements=$(grep -cvE '^[[:space:]]*(%|$)' script.vx)

measure "$VEXA" script.vx

# Once more with every command echoed and timed: pair each COMMAND line with the next timing.
{ printf 'option timing\noption echo\n'; cat script.vx; } > timed.vx
"$VEXA" timed.vx > timed.out
slowest=$(awk '
    /^COMMAND: / { cmd = substr($0, 10); sub(/ +$/, "", cmd); next }
    /^Time for command: / && cmd != "" { print $4 "\t" cmd; cmd = "" }' timed.out |
    sort -t$'\t' -k1,1gr | awk -F'\t' '$1 > 0 && n < 5 { printf "%s%s s `%s`", (n++ ? "; " : ""), $1, $2 }')
[ -n "$slowest" ] || slowest="none over 0.05 s"
result "script: $statements statements" "pystdlib.rsf (161k tuples)" "$CPU" "$WALL" "$PEAK_MB" - - "wall<10" \
    "load included; slowest (option timing): $slowest"
