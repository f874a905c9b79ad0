#!/usr/bin/env bash
# Accidents of a run: exit statuses of a script that cannot be opened and of SIGINT, SIGTERM
# and SIGHUP; a writer killed by SIGTERM or SIGKILL leaves the old file or the whole new one.
# Usage: signals.sh <vexa>
set -u
. "$(dirname "$0")/common.bash"

# A script that cannot be opened: status 1, after the usual lines.
"$vexa" no-such-script.vx > out 2>&1
check "status of a missing script" "$?" 1
check "its message" "$(sed -n 2p out)" "***Error, can't open command file 'no-such-script.vx'"

# A stop signal ends a running script with its line, the closing line and 128 + the signal.
printf 'n := "0"\nloop\n    n := n + 1\nend loop\n' > endless.vx
for sig in INT TERM HUP; do
    "$vexa" endless.vx > out.$sig 2>&1 &
    pid=$!
    sleep 0.5
    kill -$sig $pid
    wait $pid
    status=$?
    case $sig in INT) want=130 ;; TERM) want=143 ;; HUP) want=129 ;; esac
    check "status after SIG$sig" "$status" "$want"
    check "line after SIG$sig" "$(tail -2 out.$sig | head -1)" "***Stopped by SIG$sig"
    if ! tail -1 out.$sig | grep -q '^Vexa done\.  Start time'; then
        echo "--- no closing line after SIG$sig"; tail -3 out.$sig; fail=1
    fi
done

# Writers killed at many moments: the target is the old file or the whole new one, and
# SIGTERM leaves no temporary behind.
awk 'BEGIN { for (i = 0; i < 300000; i++) printf "calls function_%d callee_number_%d\n", i, i % 977 }' > big.rsf
printf 'getdb "big.rsf"\nputdb "ref.rsf"\n' > ref.vx
"$vexa" ref.vx > /dev/null
printf 'getdb "big.rsf"\nloop\n    putdb "target.rsf"\nend loop\n' > writer.vx
echo "the old, good file" > old.rsf
for sig in TERM KILL; do
    for delay in 0.3 0.5 0.7 0.9 1.1 1.3; do
        cp old.rsf target.rsf
        "$vexa" writer.vx > /dev/null 2>&1 &
        pid=$!
        sleep $delay
        kill -$sig $pid
        wait $pid 2> /dev/null
        if ! cmp -s target.rsf old.rsf && ! cmp -s target.rsf ref.rsf; then
            echo "--- SIG$sig after ${delay}s left a mixed target.rsf ($(wc -c < target.rsf) bytes)"; fail=1
        fi
        if [ $sig = TERM ] && ls -a | grep -q '^\.target\.rsf\.vexa-'; then
            echo "--- SIGTERM after ${delay}s left a temporary"; fail=1
        fi
        rm -f .target.rsf.vexa-*
    done
done

# A reader that closes its pipe early: the write fails with its line, the run goes on.
mkfifo pipe
head -c 100 pipe > /dev/null &
printf 'getdb "big.rsf"\nputdb "pipe"\ndbsize\n' > pipe.vx
"$vexa" pipe.vx > out.pipe 2>&1
check "status after a broken pipe" "$?" 0
check "the failed write" "$(grep -c "^\*\*\*Error: Could not write file 'pipe'" out.pipe)" 1
check "the run went on" "$(grep -c '^Size of data base' out.pipe)" 1
wait

if [ $fail = 0 ]; then echo "accidents: all checks passed"; fi
exit $fail
