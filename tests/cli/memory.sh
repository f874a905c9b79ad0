#!/usr/bin/env bash
# Running out of memory: at the prompt the statement is undone and the session goes on with its
# variables and facts; a script stops at the line with status 1; a cross product that cannot fit
# is refused before it starts; under a cgroup's memory limit the kernel never kills the run.
# Usage: memory.sh <vexa>
set -u
. "$(dirname "$0")/common.bash"
cgroup=
trap 'rm -rf "$work"; [ -n "$cgroup" ] && rmdir "$cgroup" 2> /dev/null' EXIT
# A sanitizer build reserves terabytes of address space and cannot run under ulimit -v.
if ! (ulimit -v 400000 && "$vexa" --version > /dev/null 2>&1); then
    echo "SKIPPED: this build cannot run under an address-space limit (a sanitizer build?)"
    exit 77
fi

# A random relation of 100,000 tuples over 5,000 names: the cross product of its sources with
# themselves has 25,000,000 tuples, its fifth power far more.
facts='randdb 100000 1 5000
a := dom r1
keep := "yes"'
cat > prompt.in <<EOF
option nolimits
option quiet
$facts
x := a X a
c := r1 o r1 o r1 o r1 o r1
if # r1 > 0 then
    d := r1 o r1 o r1 o r1 o r1
    put "not reached"
end if
# x
dbsize
setnames
stringnames
EOF
(ulimit -v 300000 && "$vexa" < prompt.in > prompt.out 2>&1)
check "status of the session" "$?" 0
check "the refused cross product" "$(grep -c '\*\*\*Sorry, the cross product of 25000000 tuples needs about 667 MB, more than the [0-9]* MB left under the address-space limit (ulimit -v) of 292 MB; try a smaller expression$' prompt.out)" 1
check "the undone compositions" "$(grep -c '\*\*\*Sorry, out of memory.*, under the address-space limit (ulimit -v) of 292 MB; try a smaller expression$' prompt.out)" 2
check "the rest of the if skipped" "$(grep -c 'not reached' prompt.out)" 0
check "the facts kept" "$(grep -c '^>> Size of data base (may contain duplicates) is: 100000$' prompt.out)" 1
check "the set kept" "$(grep -A1 '^>> There are 1 set variables:$' prompt.out | tail -1)" "    a"
check "the string kept" "$(grep -A1 '^>> There are 1 string variables:$' prompt.out | tail -1)" "    keep"
check "the closing line" "$(tail -1 prompt.out | cut -c1-22)" "Vexa done.  Start time"

# In a script the run stops at the line, with status 1.
printf 'option nolimits\noption quiet\n%s\nc := r1 o r1 o r1 o r1 o r1\nput "not reached"\n' "$facts" > script.vx
(ulimit -v 300000 && "$vexa" script.vx > script.out 2>&1)
check "status of the script" "$?" 1
check "the stop" "$(grep -A1 '^\*\*\*Sorry, out of memory' script.out | tail -1)" "***Stopped: script.vx line 6: c := r1 o r1 o r1 o r1 o r1"
check "the script's rest" "$(grep -c 'not reached' script.out)" 0

# Under a cgroup's memory limit (version 1 or 2; needs root), the refusals come before the
# kernel would kill the process.
if [ "$(id -u)" = 0 ]; then
    own=$(sed -n 's/^[0-9]*:memory:\(.*\)$/\1/p' /proc/self/cgroup)
    if [ -n "$own" ] && [ -w "/sys/fs/cgroup/memory$own" ]; then
        cgroup=/sys/fs/cgroup/memory$own/vexa-memory-test.$$
        mkdir "$cgroup" && echo $((300 << 20)) > "$cgroup/memory.limit_in_bytes" || cgroup=
    elif grep -q '^0::' /proc/self/cgroup && [ -w "/sys/fs/cgroup$(sed -n 's/^0:://p' /proc/self/cgroup)" ]; then
        cgroup=/sys/fs/cgroup$(sed -n 's/^0:://p' /proc/self/cgroup)/vexa-memory-test.$$
        cgroup=${cgroup/\/\//\/}
        mkdir "$cgroup" && echo $((300 << 20)) > "$cgroup/memory.max" || cgroup=
    fi
fi
if [ -n "$cgroup" ]; then
    bash -c "echo \$\$ > '$cgroup/cgroup.procs' && exec '$vexa'" < prompt.in > cgroup.out 2>&1
    check "status in the cgroup (137: killed)" "$?" 0
    check "refusals in the cgroup" "$(grep -c 'under the memory limit of its cgroup (300 MB); try a smaller expression$' cgroup.out)" 3
    check "the facts kept in the cgroup" "$(grep -c '^>> Size of data base (may contain duplicates) is: 100000$' cgroup.out)" 1
else
    echo "SKIPPED (part): no cgroup of our own to limit (needs root and a writable memory cgroup)"
fi

if [ $fail = 0 ]; then echo "memory: all checks passed"; else cat prompt.out | cut -c1-200 | head -40; fi
exit $fail
