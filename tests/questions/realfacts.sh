#!/usr/bin/env bash
# count, top, scc, path and match on the real fact bases, each checked against a computation
# of its own in python3 (realfacts.py). Usage: realfacts.sh <vexa>. Exit 77 (skipped) without
# python3 or without the fact bases (../shared/data beside the sources, or VEXA_DATA).
set -u
here=$(cd "$(dirname "$0")" && pwd)
data=${VEXA_DATA:-$here/../../../shared/data}
if ! command -v python3 > /dev/null; then
    echo "SKIPPED: python3 is not installed"
    exit 77
fi
if [ ! -d "$data" ]; then
    echo "SKIPPED: no real fact bases in $data (set VEXA_DATA)"
    exit 77
fi
exec python3 "$here/realfacts.py" "$1" "$data"
