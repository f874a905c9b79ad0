#!/usr/bin/env bash
# Layer check: every #include "..." under src/ names a header of the file's own layer or of one below.
# Usage: check.sh [src-dir]. Lists each include that breaks the layering and exits 1 if there is one.
set -u
src=${1:-$(dirname "$0")/../../src}
cd "$src" 2> /dev/null || { echo "layer check: no source folder $src" >&2; exit 2; }

# What each layer may include, itself first. formats/ta belongs to formats; main.cpp is its own layer.
declare -A allowed=(
    [factbase]="factbase"
    [engine]="engine factbase"
    [language]="language engine factbase"
    [formats]="formats engine factbase"
    [analysis]="analysis language engine factbase"
    [interpreter]="interpreter analysis language formats engine factbase"
    [main.cpp]="interpreter"
)

faults=0 seen=0
fault() { echo "src/$1: $2"; faults=$((faults + 1)); }

# grep prints ./folder/file:line:#include "header"; file names under src/ have no colon.
while IFS=: read -r file line directive; do
    file=${file#./} seen=$((seen + 1))
    inc=${directive#*\"} inc=${inc%\"}
    from=${file%%/*}
    # Quoted includes are looked up beside the including file first, then from src/.
    if [[ -f $(dirname "$file")/$inc ]]; then
        target=$(realpath -m --relative-to=. "$(dirname "$file")/$inc")
    elif [[ -f $inc ]]; then
        target=$(realpath -m --relative-to=. "$inc")
    else
        fault "$file:$line" "includes \"$inc\", which is not a file under src/ (system headers take <...>)"
        continue
    fi
    to=${target%%/*}
    shown="\"$inc\""
    [[ $target == "$inc" ]] || shown+=" (src/$target)"
    if [[ -z ${allowed[$from]+set} ]]; then
        fault "$file:$line" "$from/ is not a known layer (add it to tests/layers/check.sh)"
    elif [[ $target == ../* || -z ${allowed[$to]+set} ]]; then
        fault "$file:$line" "includes $shown, which is outside every layer"
    elif [[ " ${allowed[$from]} " != *" $to "* ]]; then
        list=${allowed[$from]}
        fault "$file:$line" "includes $shown, a header of $to; $from may include only ${list// /, }"
    fi
done < <(grep -rnoE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]+"' . | sort -t: -k1,1 -k2,2n)

if ((faults > 0)); then
    echo "layer check: $faults include(s) break the layering. A file includes only headers of its own" \
         "folder or of folders below it: factbase, then engine, then language and formats (each beside" \
         "the other), analysis (which may use language), interpreter, main.cpp."
    exit 1
fi
echo "layer check: $seen includes under src/, all within the layers"
