#!/usr/bin/env bash
# The manual page, source and built copy, renders with groff and man without a warning, and its
# synopsis names every flag the program takes. Usage: manpage.sh <vexa> <build dir>.
# Exit 77 (skipped) without groff.
set -u
build=$(cd "$2" && pwd)
src=$(cd "$(dirname "$0")/../.." && pwd)
if ! command -v groff > /dev/null; then
    echo "SKIPPED: groff is not installed (apt-get install groff-base, or man-db)"
    exit 77
fi
fail=0
for page in "$src/docs/vexa.1" "$build/vexa.1"; do
    out=$(groff -man -ww -z "$page" 2>&1)
    [ -z "$out" ] || { echo "--- groff on $page:"; echo "$out"; fail=1; }
    if command -v man > /dev/null; then
        out=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 > /dev/null)
        [ -z "$out" ] || { echo "--- man on $page:"; echo "$out"; fail=1; }
    fi
done

# The flags are those the start-up code compares against, plus --help and --version.
flags=$(grep -ho '"--[a-z]*"' "$src"/src/interpreter/*.cpp | tr -d '"' | sort -u)
[ -n "$flags" ] || { echo "--- no flags found in src/interpreter"; fail=1; }
synopsis=$(sed -n '/^\.SH SYNOPSIS/,/^\.SH /p' "$src/docs/vexa.1")
options=$(sed -n '/^\.SH OPTIONS/,/^\.SH /p' "$src/docs/vexa.1")
for f in $flags; do
    roff=${f//-/\\-}
    grep -qF -- "$roff" <<< "$synopsis" || { echo "--- $f is not in the page's SYNOPSIS"; fail=1; }
    grep -qF -- ".B $roff" <<< "$options" || { echo "--- $f is not described under OPTIONS"; fail=1; }
done
exit $fail
