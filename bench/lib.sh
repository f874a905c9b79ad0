# Shared helpers for the benchmark scripts (sourced).
# measure CMD...: runs CMD under /usr/bin/time, sets SECS (wall) and PEAK_MB (max RSS).
measure() {
    local log
    log=$(mktemp)
    /usr/bin/time -f '%e %M' -o "$log" "$@" > /dev/null
    read -r SECS kb < "$log"
    PEAK_MB=$((kb / 1024))
    rm -f "$log"
}
# row OPERATION INPUT VEXA_S PEAK_MB SQLITE_S PYTHON_S: prints one table line with ratios.
row() {
    local ratios="" r
    if [ "$5" != "-" ]; then r=$(awk -v a="$5" -v b="$3" 'BEGIN{printf "%.1f", (b>0?a/b:0)}'); ratios="sqlite/vexa=${r}x"; fi
    if [ "$6" != "-" ]; then r=$(awk -v a="$6" -v b="$3" 'BEGIN{printf "%.1f", (b>0?a/b:0)}'); ratios="$ratios python/vexa=${r}x"; fi
    printf '%-34s %-30s %10s %10s %10s %10s %s\n' "$1" "$2" "$3" "$4" "$5" "$6" "$ratios"
}
