# Shared helpers of the benchmark scripts (sourced): repeated measurement and the result rows.
#
# Every bench/<area>.sh sources this file, measures with `measure` (or its own in-process
# timer) and reports each figure with `result`. Under bench/run-all the rows go to one file
# and run-all prints them as one table; a script run on its own prints its rows as it goes.
#
# Times are CPU seconds (user + system) unless a row says otherwise: the machine is shared
# with other work, and wall time measures the neighbours as much as the program. The wall
# time is reported beside it.

: "${VEXA:?VEXA must name the vexa binary}"
: "${BENCH_WORK:=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/work}"
export BENCH_WORK
mkdir -p "$BENCH_WORK"
: "${BENCH_DATA:=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/shared/data}"
# The python3 peer as the interpreter itself: a launcher on the PATH (a version manager's shim,
# say) can cost more than the work measured, and is no part of python3's time.
PYTHON=$(python3 -c 'import sys; print(sys.executable)')
export PYTHON
BENCH_RUNS=${BENCH_RUNS:-3}  # a figure is the median of this many runs
BENCH_LONG=${BENCH_LONG:-5}  # ... but a run longer than this many CPU seconds is not repeated

# run_once CMD...: runs CMD once (stdout discarded) and prints "cpu wall peak_kb"; fails when
# CMD fails. bench/runone.c measures the command's own process (with its waited-for children):
# CPU seconds from the kernel's account to the microsecond, its peak, and the wall time from
# spawn to exit; a measuring program of its own (time(1)) would add some 10 ms to every figure.
RUNONE="$BENCH_WORK/runone"
if [ ! -x "$RUNONE" ] || [ "$RUNONE" -ot "$(dirname "${BASH_SOURCE[0]}")/runone.c" ]; then
    "${CC:-cc}" -O2 -o "$RUNONE" "$(dirname "${BASH_SOURCE[0]}")/runone.c"
fi
run_once() {
    local out
    if ! out=$("$RUNONE" "$@"); then
        echo "benchmark command failed: $*" >&2
        return 1
    fi
    printf '%s\n' "$out"
}

# measure_together NAME...: each NAME is an array holding a command. Runs them in turn, round
# after round, up to BENCH_RUNS rounds, so that the slow spells of a shared machine fall on all
# of them alike and their ratios hold. Sets M_CPU[NAME] and M_WALL[NAME] to the medians of the
# CPU (user + system) and wall seconds, M_PEAK_MB[NAME] and M_PEAK_KB[NAME] to the largest peak.
# A command whose run takes over BENCH_LONG CPU seconds is not repeated. Fails when one fails.
measure_together() {
    declare -gA M_CPU M_WALL M_PEAK_MB M_PEAK_KB
    local -A cpus walls peak long
    local name i out cpu wall kb _mt_cmd
    for ((i = 0; i < BENCH_RUNS; i++)); do
        for name in "$@"; do
            [[ -n ${long[$name]:-} ]] && continue
            eval "_mt_cmd=(\"\${${name}[@]}\")"
            out=$(run_once "${_mt_cmd[@]}") || return 1
            read -r cpu wall kb <<< "$out"
            cpus[$name]+="$cpu "
            walls[$name]+="$wall "
            ((kb > ${peak[$name]:-0})) && peak[$name]=$kb
            awk -v c="$cpu" -v l="$BENCH_LONG" 'BEGIN { exit !(c > l) }' && long[$name]=1
        done
    done
    for name in "$@"; do
        # shellcheck disable=SC2086  # the lists are blank-separated on purpose
        M_CPU[$name]=$(median ${cpus[$name]})
        # shellcheck disable=SC2086
        M_WALL[$name]=$(median ${walls[$name]})
        M_PEAK_KB[$name]=${peak[$name]}
        M_PEAK_MB[$name]=$(awk -v k="${peak[$name]}" 'BEGIN { printf "%.1f", k / 1024 }')
    done
}

# measure CMD...: measure_together for one command; sets CPU, WALL, PEAK_MB and PEAK_KB.
measure() {
    local _m_one=("$@")
    measure_together _m_one || return 1
    CPU=${M_CPU[_m_one]} WALL=${M_WALL[_m_one]} PEAK_MB=${M_PEAK_MB[_m_one]} PEAK_KB=${M_PEAK_KB[_m_one]}
}

# median X...: the median of the numbers (the lower middle one of an even count).
median() {
    printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { printf "%s", v[int((NR + 1) / 2)] }'
}

# minus A B: A - B, never below zero, three decimals.
minus() { awk -v a="$1" -v b="$2" 'BEGIN { d = a - b; if (d < 0) d = 0; printf "%.3f", d }'; }

# result OPERATION INPUT VEXA_S WALL_S PEAK_MB SQLITE_S PYTHON_S TARGET [NOTE]
#   Times in seconds ("-" when there is no figure). TARGET is a list of checks that run-all
#   evaluates, blank-separated, "-" for none: vexa<X (seconds), wall<X, mb<X (peak MB),
#   sqlite>=X and python>=X (the peer's time over Vexa's), or NAME<=X for a figure the row
#   gives in NOTE as "NAME=value" (say "B/t=31.5" with the check "B/t<=40").
result() {
    local line
    line=$(printf '%s\t' "$@")
    line=${line%$'\t'}
    if [ -n "${BENCH_RESULTS:-}" ]; then
        printf '%s\n' "$line" >> "$BENCH_RESULTS"
        printf '  %s: %s  %s s\n' "$(basename "$0" .sh)" "$1" "$3" >&2
    else
        printf '%s\n' "$line" | tr '\t' '|'
    fi
}

# gunzip_data NAME: copies the real fact base NAME (NAME or NAME.gz in BENCH_DATA) into the
# current directory, unpacked, unless it is there already. Fails when it is not found.
gunzip_data() {
    [ -f "$1" ] && return 0
    if [ -f "$BENCH_DATA/$1.gz" ]; then
        gunzip -c "$BENCH_DATA/$1.gz" > "$1.tmp" && mv "$1.tmp" "$1"
    elif [ -f "$BENCH_DATA/$1" ]; then
        cp "$BENCH_DATA/$1" "$1"
    else
        echo "real fact base $1 not found in $BENCH_DATA" >&2
        return 1
    fi
}

# calls_graph FILE: the 1,000,000-call graph, unless FILE exists. Callers are drawn from 285,000
# functions (about 277,000 end up calling), callees from 400,000 with a skew towards popular
# ones. Tab-separated, so sqlite3 imports the same file. Deterministic.
calls_graph() {
    [ -f "$1" ] && return 0
    python3 - "$1.tmp" <<'PY'
import random, sys
rng = random.Random(12)
funcs = ["m%03d.f%d" % (i % 997, i) for i in range(400000)]
with open(sys.argv[1], "w") as f:
    out = []
    for _ in range(1000000):
        out.append("call\t%s\t%s\n" % (funcs[rng.randrange(285000)], funcs[int(400000 * rng.random() ** 2)]))
        if len(out) >= 100000:
            f.write("".join(out)); out = []
    f.write("".join(out))
PY
    mv "$1.tmp" "$1"
}

# rsf_to_tsv IN OUT: the triples of an RSF file, unquoted, one tab-separated line each, for the
# peers (sqlite3 .import, a python3 split on tabs). Nothing is done when OUT exists.
rsf_to_tsv() {
    [ -f "$2" ] && return 0
    python3 - "$1" "$2.tmp" <<'PY'
import re, sys
tok = re.compile(r'"((?:[^"\\]|\\.)*)"|(\S+)')
with open(sys.argv[1], errors="surrogateescape") as f:
    t = [re.sub(r"\\(.)", r"\1", m.group(1)) if m.group(1) is not None else m.group(2) for m in tok.finditer(f.read())]
with open(sys.argv[2], "w", errors="surrogateescape") as f:
    f.write("".join("%s\t%s\t%s\n" % tuple(t[i:i + 3]) for i in range(0, len(t) - 2, 3)))
PY
    mv "$2.tmp" "$2"
}

# bounded_sqlite LIMIT: writes bounded.sh, which runs a command (sqlite3) under LIMIT seconds
# with its output in sqlite.out; a stopped run leaves sqlite.timeout and counts as done.
bounded_sqlite() {
    cat > bounded.sh <<'SH'
#!/usr/bin/env bash
rm -f sqlite.timeout
timeout "$BENCH_LIMIT" "$@" > sqlite.out
rc=$?
if [ $rc = 124 ]; then : > sqlite.timeout; exit 0; fi
exit $rc
SH
    export BENCH_LIMIT=$1
}
