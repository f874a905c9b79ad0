#!/usr/bin/env bash
# Scripts that are no regular file (a pipe, /dev/stdin, a FIFO) are read as they run: their
# loops and parameters work, they exec other scripts, and one that never ends is stopped by
# SIGTERM at once instead of being read into memory first.
# Usage: script_stream.sh <vexa>
set -u
. "$(dirname "$0")/common.bash"

printf 'n := "0"\nloop\n    n := n + 1\n    exit when n == 3\nend loop\nsay $1 n\n' > count.vx
# A loop in a script read from a pipe, with a parameter.
got=$(cat count.vx | "$vexa" /dev/stdin counted | sed -n 2p)
check "a loop read from a pipe" "$got" "counted 3"
# A piped script that execs a regular one, and goes on after it.
got=$(printf 'say "before"\nexec "count.vx" inner\nsay "after"\n' | "$vexa" /dev/stdin | sed -n 2,4p | tr '\n' '|')
check "exec from a piped script" "$got" "before|inner 3|after|"
# The same through bash's process substitution.
got=$("$vexa" <(cat count.vx) sub | sed -n 2p)
check "a script from <(...)" "$got" "sub 3"

# A script that never ends: its lines run as they come, and SIGTERM ends it at once.
mkfifo endless
(while :; do echo 'put "tick"'; done > endless) 2> /dev/null &
feeder=$!
"$vexa" endless > endless.out 2>&1 &
pid=$!
sleep 1
kill -TERM $pid
wait $pid
status=$?
kill $feeder 2> /dev/null
wait $feeder 2> /dev/null
check "status of the endless script" "$status" 143
check "its stop line" "$(tail -2 endless.out | head -1)" "***Stopped by SIGTERM"
if [ "$(grep -c tick endless.out)" -lt 10 ]; then echo "--- the endless script did not run as it was read"; fail=1; fi

if [ $fail = 0 ]; then echo "script streams: all checks passed"; fi
exit $fail
