#!/usr/bin/env bash
# Terminal behaviour in a real pseudo-terminal driven through tmux: completion, Ctrl-C at the
# prompt and during a long command (which is undone), history across sessions, Ctrl-D.
# Usage: interactive.sh <vexa>. Exit 77 (skipped) without tmux.
set -u
vexa=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
if ! command -v tmux > /dev/null; then
    echo "SKIPPED: tmux is not installed"
    exit 77
fi

work=$(mktemp -d)
sock="vexa-tty-$$"
# Panes stay after vexa ends, so that its last lines can still be read; set for the server from
# its start, since a session whose program ended before the option came would take the server
# with it ("server exited unexpectedly").
printf 'set-option -g remain-on-exit on\n' > "$work/tmux.conf"
tmx() { tmux -L "$sock" -f "$work/tmux.conf" "$@"; }
cleanup() { tmx kill-server 2> /dev/null; rm -rf "$work"; }
trap cleanup EXIT
cd "$work" || exit 1
mkdir home

# A fact base: three tuples of `keep` first, so that deleting them moves the whole chain.
{
    echo 'keep a b'; echo 'keep b c'; echo 'keep c a'
    seq 1 3000 | awk '{print "next n" $1 " n" $1+1}'
} > chain.rsf
# A long script: it changes variables and deletes a relation first, then computes until it
# is stopped (a fixed number of steps would end early on a fast machine).
{
    echo 't := "new"'
    echo 'u := "made"'
    echo 'delrel keep'
    echo 'loop'
    echo '    x := next o next'
    echo 'end loop'
} > long.vx
printf 'n := "0"\nloop\n    n := n + 1\nend loop\n' > endless.vx

# Editing, completion and history exist only when vexa was built with libedit.
editing=0
if "$vexa" --version | grep -q 'line editing: libedit'; then editing=1; fi

fail=0
screen() { tmx capture-pane -p -J -S -3000 -t s; }
# wait_for TEXT [SECONDS]: until the screen holds TEXT (a fixed string).
wait_for() {
    local limit=$(( ${2:-10} * 10 ))
    for ((i = 0; i < limit; i++)); do
        if screen | grep -qF -- "$1"; then return 0; fi
        sleep 0.1
    done
    echo "--- timed out waiting for: $1"
    screen | tail -30
    fail=1
    return 1
}
# count TEXT: lines of the screen holding TEXT.
count() { screen | grep -cF -- "$1"; }
# wait_count TEXT N: until N lines hold TEXT.
wait_count() {
    for ((i = 0; i < 200; i++)); do
        [ "$(count "$1")" = "$2" ] && return 0
        sleep 0.1
    done
    expect_count "$1" "$2"
}
expect_count() {
    local got
    got=$(count "$1")
    if [ "$got" != "$2" ]; then
        echo "--- expected $2 line(s) with '$1', saw $got"
        screen | tail -30
        fail=1
    fi
}
start() {
    if ! tmx new-session -d -s s -x 150 -y 50 "cd '$work' && HOME='$work/home' '$vexa'"; then
        echo "--- tmux could not start a session"
        fail=1
    fi
    wait_for "For help, type '?'"
}
keys() { tmx send-keys -t s "$@"; }

# --- Session 1 ---
start
if [ $editing = 1 ]; then
    # Completion: a command word, then a quoted file name.
    keys 'getd' Tab
    wait_for '>> getdb '
    keys '"cha' Tab
    wait_for '>> getdb "chain.rsf" '
    keys Enter
else
    keys 'getdb "chain.rsf"' Enter
fi
wait_for 'Read 3003 tuples'
keys 't := "old"' Enter
if [ $editing = 1 ]; then
    # Completion of relation names and variables; several choices are listed.
    keys 'kee' Tab
    wait_for '>> keep '
    keys C-u 't' Tab
    wait_for 'tail'
    keys C-u 'put' Tab
    wait_for 'putgraxschema'
    keys C-u
fi
# Ctrl-C at the prompt, with and without a partial line: the session goes on.
keys C-c
keys 'varn' C-c
keys 'dbsize' Enter
wait_for 'Size of data base (may contain duplicates) is: 3003'

# Ctrl-C during a long command: everything it did is undone.
keys 'exec "long.vx"' Enter
sleep 1.5
keys C-c
wait_for '***Interrupted' 20
keys 'dbsize' Enter
wait_for '>> dbsize'
expect_count 'Size of data base (may contain duplicates) is: 3003' 2
keys 't' Enter
wait_for '    old'
keys 'u' Enter
wait_for 'Literal value: u'
keys 'keep' Enter
wait_for 'Relation keep:'
if ! screen | grep -A4 -F 'Relation keep:' | tr -s ' ' | grep -qF '3 tuples'; then
    echo "--- relation keep was not restored"; screen | tail -20; fail=1
fi
# A statement typed over several lines is one command: Ctrl-C at its inner prompt undoes it.
keys 'if t == "old" then' Enter
sleep 0.3
keys 't := "inner"' Enter
wait_for 't := "inner"'
sleep 0.5  # until the statement waits at its inner prompt
keys C-c
wait_count '***Interrupted' 2
keys 'end if' Enter 't' Enter
wait_for "Ignoring extra 'end if'"
wait_count '    old' 2
# An endless loop in a script; the interrupted script can be run again.
keys 'exec "endless.vx"' Enter
sleep 1
keys C-c
wait_count '***Interrupted' 3
keys 'n' Enter
wait_for 'Literal value: n'
keys 'exec "endless.vx"' Enter
sleep 0.5
keys C-c
wait_count '***Interrupted' 4
# Ctrl-C at the help's file-name question cancels it like any other line.
keys '?' Enter
wait_for 'Type number:'
keys '15' Enter
wait_for 'Give name of file to receive help info:'
keys 'help.txt' C-c
wait_count '***Interrupted' 5
keys 'dbsize' Enter
wait_count 'Size of data base (may contain duplicates) is: 3003' 3
if [ -e help.txt ]; then echo "--- the cancelled help wrote its file"; fail=1; fi
keys 'quit' Enter
wait_for 'Vexa done.'

# --- Session 2: history from session 1; Ctrl-D ends the session ---
tmx kill-session -t s 2> /dev/null
start
if [ $editing = 1 ]; then
    if ! grep -q 'getdb' home/.vexa_history 2> /dev/null; then
        echo "--- history file lacks the lines of session 1"; fail=1
    fi
    keys Up
    wait_for '>> quit'
    keys C-u
fi
keys C-d
wait_for '***End-of-file on interactive input stream'
wait_for 'Vexa done.'

# --- Session 3: SIGTERM during a command undoes it and ends the session with its line ---
tmx kill-session -t s 2> /dev/null
start
keys 'exec "endless.vx"' Enter
sleep 1
pane=$(tmx list-panes -t s -F '#{pane_pid}')
if [ "$(ps -o comm= -p "$pane")" = vexa ]; then kill -TERM "$pane"; else pkill -TERM -P "$pane"; fi
wait_for '***Stopped by SIGTERM'
wait_for 'Vexa done.'

if [ $fail = 0 ]; then echo "terminal session: all checks passed"; fi
exit $fail
