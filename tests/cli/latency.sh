#!/usr/bin/env bash
# Stopping long work: each long operation, sent SIGTERM half-way, ends the run within a
# couple of seconds with "***Stopped by SIGTERM", the closing line and status 143.
# Usage: latency.sh <vexa>
set -u
. "$(dirname "$0")/common.bash"

# One row an operation: its name, the lines that build its input, and the long line itself.
# Each runs for many seconds when left alone on this machine. (Operations over 10^7 tuples that
# first fill fresh arrays, such as `count` and `deldups`, still take up to a few seconds to stop
# on a busy virtual machine, where the kernel's zeroing of fresh pages is slow; not held here.)
ops=(
    "cross product|randdb 400000 1 9000\ns := dom r1|x := s X s"
    "composition|randdb 3000000 1 30000|x := r1 o r1"
    "closure|randdb 120000 1 12000|x := r1+"
)
for row in "${ops[@]}"; do
    IFS='|' read -r name setup long <<< "$row"
    # The marker file is written just before the long line (the output is buffered until the end).
    rm -f started.set
    printf 'option nolimits\noption quiet\n%b\nmark := { "m" }\nputset mark "started.set"\n%s\nput "finished"\n' \
        "$setup" "$long" > op.vx
    "$vexa" op.vx > op.out 2>&1 &
    pid=$!
    for _ in $(seq 600); do [ -s started.set ] && break; sleep 0.1; done
    sleep 0.5
    start=$(date +%s%N)
    kill -TERM $pid
    wait $pid
    status=$?
    ms=$((($(date +%s%N) - start) / 1000000))
    if grep -q '^"finished"' op.out; then
        echo "--- $name: finished before the signal; make it longer"; fail=1; continue
    fi
    if [ $status != 143 ] || ! grep -q '^\*\*\*Stopped by SIGTERM$' op.out || ! tail -1 op.out | grep -q '^Vexa done'; then
        echo "--- $name: status $status, last lines:"; tail -3 op.out; fail=1
    fi
    if [ $ms -gt 2000 ]; then echo "--- $name: stopped after $ms ms"; fail=1; fi
    echo "$name: stopped after $ms ms"
done

if [ $fail = 0 ]; then echo "latency: all checks passed"; fi
exit $fail
