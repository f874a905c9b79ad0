#!/usr/bin/env bash
# The example extractor on a made-up package: relative, deferred and outside imports, a
# subpackage, a file that does not parse; then Vexa finds the cycle in the facts.
# Usage: pyimports.sh <vexa>. Exit 77 (skipped) without python3.
set -u
vexa=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
extractor=$(cd "$(dirname "$0")/../../examples" && pwd)/pyimports.py
if ! command -v python3 > /dev/null; then
    echo "SKIPPED: python3 is not installed"
    exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
mkdir -p pkg/io pkg/notapackage
printf 'from . import core\nimport os\n' > pkg/__init__.py
printf 'from .util import helper\ndef f():\n    from pkg import io\n' > pkg/core.py
printf 'import re\nimport os.path\nfrom . import core\ndef helper(): pass\n' > pkg/util.py
printf 'def broken(:\n' > pkg/broken.py
printf 'from .reader import Reader\nfrom .. import util\n' > pkg/io/__init__.py
printf 'from ..core import *\nclass Reader:\n    import json\n' > pkg/io/reader.py
printf 'import pkg\n' > pkg/notapackage/x.py
echo 'not python' > pkg/notes.txt

python3 "$extractor" pkg --external > facts.rsf 2> err.txt
cat > expected.rsf <<'END'
kind pkg package
kind pkg.broken module
contain pkg pkg.broken
kind pkg.core module
contain pkg pkg.core
kind pkg.util module
contain pkg pkg.util
kind pkg.io package
contain pkg pkg.io
kind pkg.io.reader module
contain pkg.io pkg.io.reader
import pkg pkg.core
extimport pkg os
import pkg.core pkg.util
lazyimport pkg.core pkg.io
extimport pkg.util re
extimport pkg.util os
import pkg.util pkg.core
import pkg.io pkg.io.reader
import pkg.io pkg.util
import pkg.io.reader pkg.core
extimport pkg.io.reader json
END
fail=0
if ! diff -u expected.rsf facts.rsf; then echo "--- facts differ"; fail=1; fi
if ! grep -q 'skipping pkg/broken.py' err.txt; then echo "--- no note on the broken file"; cat err.txt; fail=1; fi

printf 'getdb "facts.rsf"\ndom (import+ ^ ID)\n' > q.vx
"$vexa" q.vx > out.txt
if ! grep -A3 'Set contains 2 items' out.txt | tr -d ' ' | sort | tr '\n' ' ' | grep -qF 'pkg.core pkg.util'; then
    echo "--- vexa did not find the cycle pkg.core <-> pkg.util"; cat out.txt; fail=1
fi
if [ $fail = 0 ]; then echo "extractor: all checks passed"; fi
exit $fail
