#!/usr/bin/env bash
# `make install` into a scratch DESTDIR under a PREFIX of its own: every file where it belongs, the
# manual page carrying the program's version, README's links intact, the installed program
# running an installed example as the built one does; then `make uninstall` leaves nothing of
# Vexa's and keeps what is not. Usage: install.sh <vexa> <build dir>. Exit 77 without make.
set -u
vexa=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
build=$(cd "$2" && pwd)
src=$(cd "$(dirname "$0")/../.." && pwd)
if ! command -v make > /dev/null; then
    echo "SKIPPED: make is not installed"
    exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dest=$work/stage
prefix=/opt/vexa-test
root=$dest$prefix
fail=0
bad() { echo "--- $*"; fail=1; }

# The Makefile's recipes, free of the settings of a make that may be running the tests; install
# takes the program as built (-o vexa: no build step inside a test).
make_() { env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL make "$@"; }
make_ -s -C "$src" -o vexa install BUILD="$build" PREFIX="$prefix" DESTDIR="$dest" > "$work/install.log" 2>&1 ||
    { cat "$work/install.log"; bad "make install failed"; exit 1; }

[ -x "$root/bin/vexa" ] || bad "no executable bin/vexa"
[ -f "$root/share/man/man1/vexa.1" ] || bad "no share/man/man1/vexa.1"
doc=$root/share/doc/vexa
[ -f "$doc/README.md" ] || bad "no share/doc/vexa/README.md"
# Every page and picture of docs/ and every example, nothing left behind.
for f in "$src"/docs/*.md "$src"/docs/*.svg; do
    [ -f "$doc/docs/$(basename "$f")" ] || bad "docs/$(basename "$f") not installed"
done
for f in "$src"/examples/*; do
    cmp -s "$f" "$doc/examples/$(basename "$f")" || bad "examples/$(basename "$f") not installed as it is"
done
# README's links into docs/ and examples/ lead to installed files.
grep -o '](\(docs\|examples\)/[^)#]*' "$doc/README.md" | cut -c3- | sort -u | while read -r link; do
    [ -e "$doc/$link" ] || echo "--- README links to $link, which is not installed"
done | grep . && fail=1

# One version: the page names the version the program prints, with nothing left to fill in.
version=$("$root/bin/vexa" --version | cut -d' ' -f2)
th=$(grep '^\.TH ' "$root/share/man/man1/vexa.1")
case $th in *"\"Vexa $version\""*) ;; *) bad "the page's title line '$th' does not name version $version" ;; esac
grep -n '@[A-Z_]*@' "$root/share/man/man1/vexa.1" && bad "fields left unfilled in the installed page"

# The installed program on an installed example prints what the built one prints.
mask() { sed 's/^Vexa done\..*/Vexa done./'; }
(cd "$doc/examples" && "$root/bin/vexa" tour-analysis.vx) | mask > "$work/installed.out"
(cd "$src/examples" && "$vexa" tour-analysis.vx) | mask > "$work/built.out"
grep -q '^Read .* tuples' "$work/installed.out" || bad "the installed example loaded no facts"
diff "$work/built.out" "$work/installed.out" > /dev/null || bad "installed and built program differ on tour-analysis.vx"

# Uninstall removes every installed file and Vexa's doc directory, and nothing else.
mkdir -p "$root/share/doc/other"
touch "$root/bin/other-tool" "$root/share/doc/other/notes"
make_ -s -C "$src" uninstall BUILD="$build" PREFIX="$prefix" DESTDIR="$dest" > "$work/uninstall.log" 2>&1 ||
    { cat "$work/uninstall.log"; bad "make uninstall failed"; }
left=$(cd "$dest" && find . -type f | sort | tr '\n' ' ')
[ "$left" = "./opt/vexa-test/bin/other-tool ./opt/vexa-test/share/doc/other/notes " ] ||
    bad "after uninstall: $left"
[ ! -e "$doc" ] || bad "share/doc/vexa is still there"

exit $fail
