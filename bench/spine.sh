#!/usr/bin/env bash
# Interning and duplicate removal: randdb of 1,000,000 tuples over 300,000 names, then deldups,
# in one run (the target covers both together).
set -euo pipefail
source "$(dirname "$0")/lib.sh"
cd "$BENCH_WORK"
printf 'randdb 1000000 10 300000\ndeldups\n' > spine.vx
measure "$VEXA" spine.vx
result "randdb + deldups" "1M tuples, 300k names" "$CPU" "$WALL" "$PEAK_MB" - - "vexa<1 mb<150"
