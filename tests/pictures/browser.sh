#!/usr/bin/env bash
# A puthtml page in a real browser: headless chromium opens it with the page's self-check
# (#selftest=NAME finds NAME and writes what the page shows into the DOM). The page must load
# without a console message, show every node, find and highlight exactly the node asked for and
# mark its neighbours. Screenshots of both views are kept in pictures-artifacts/ of the build
# directory for a person to look at. Exits 77 (skipped) without chromium or Graphviz.
set -u
vexa=$(realpath "$1")
browser=$(command -v chromium || command -v chromium-browser || true)
if [ -z "$browser" ]; then
    echo "SKIPPED: no chromium to open the page in (apt-get install chromium)"
    exit 77
fi
artifacts=$PWD/pictures-artifacts
mkdir -p "$artifacts"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

# Names a page must carry intact: markup, quotes, a backslash, non-ASCII; "draw" is also part
# of "redraw", so finding it finds both, the name itself first.
cat > facts.rsf <<'RSF'
contain ui "<b>screen</b> & co"
contain ui "draw"
contain ui "redraw"
contain core "café \"cr\\eme\""
contain core "main"
calls "main" "draw"
calls "main" "café \"cr\\eme\""
calls "redraw" "draw"
calls "draw" "<b>screen</b> & co"
uses "café \"cr\\eme\"" "<b>screen</b> & co"
uses "<b>screen</b> & co" "main"
RSF
printf 'getdb "facts.rsf"\nputhtml "page.html" calls uses in contain\n' > page.vx
"$vexa" page.vx > vexa.out
if ! grep -q '^Wrote 5 nodes, 2 containers and 6 edges of 2 relations into file page.html$' vexa.out; then
    echo "FAILED: puthtml did not write the page as expected:"; cat vexa.out; exit 1
fi
if grep -q 'the page has the matrix only' vexa.out; then
    echo "SKIPPED: no Graphviz to lay out the page (apt-get install libgraphviz-dev graphviz)"
    exit 77
fi

# open FRAGMENT TAG [chromium options...]: opens the page; the DOM goes to TAG.dom, the log to TAG.log.
open_page() {
    local fragment=$1 tag=$2
    shift 2
    timeout 120 "$browser" --headless --no-sandbox --disable-gpu --disable-quic --no-first-run \
        --disable-background-networking --disable-component-update --disable-sync \
        --user-data-dir="$work/profile-$tag" --enable-logging=stderr --v=0 --virtual-time-budget=5000 \
        "$@" "file://$work/page.html#$fragment" > "$tag.dom" 2> "$tag.log"
}
fragment() { python3 -c 'import sys, urllib.parse; print(urllib.parse.urlencode([("selftest", sys.argv[1])] + [a.split("=", 1) for a in sys.argv[2:]]))' "$@"; }

fail=0
# check TAG: the self-check's result against what the search of that page must show.
check() {
    python3 - "$1" <<'PY' || fail=1
import html, json, re, sys
tag = sys.argv[1]
special = 'caf\u00e9 "cr\\eme"'
screen = "<b>screen</b> & co"
# tag: (searched, found in order, highlighted, neighbours of the first found)
name, found, highlighted, neighbours = {
    "special": (special, [special], [special], ["main", screen]),
    "draw": ("draw", ["draw", "redraw"], ["draw", "redraw"], ["main", "redraw", screen]),
}[tag]
dom = open(tag + ".dom", encoding="utf-8").read()
log = open(tag + ".log", encoding="utf-8", errors="replace").read()
m = re.search(r'<pre id="vexa-selftest">(.*?)</pre>', dom, re.S)
if not m:
    sys.exit("FAILED %s: the page wrote no self-check (its script did not run to its end)" % tag)
r = json.loads(html.unescape(m.group(1)))
faults = []
console = [l for l in log.splitlines() if ":CONSOLE" in l]
if console: faults.append("console messages: %s" % console)
if r["errors"]: faults.append("errors seen by the page: %s" % r["errors"])
if r["nodes"] != 5 or r["drawn"] != 5: faults.append("%d nodes shown, %d drawn; 5 expected" % (r["nodes"], r["drawn"]))
if r["clusters"] != 2 or r["edges"] != 6: faults.append("%d clusters, %d edges; 2 and 6 expected" % (r["clusters"], r["edges"]))
if r["matrixRows"] != 2: faults.append("%d matrix rows; 2 expected" % r["matrixRows"])
if r["found"] != found: faults.append("found %s, expected %s" % (r["found"], found))
if sorted(r["highlighted"]) != sorted(highlighted): faults.append("highlighted %s, expected %s" % (r["highlighted"], highlighted))
if sorted(r["neighbours"]) != sorted(neighbours): faults.append("neighbours %s, expected %s" % (r["neighbours"], neighbours))
if faults:
    sys.exit("FAILED %s (search %r):\n  " % (tag, name) + "\n  ".join(faults))
print("ok %s: search %r highlights %s, neighbours %s" % (tag, name, r["highlighted"], r["neighbours"]))
PY
}

special='café "cr\eme"'
open_page "$(fragment "$special")" special --dump-dom
check special
open_page "$(fragment draw)" draw --dump-dom
check draw

# The screenshots: the graph with a found node and its neighbours, and the matrix.
open_page "$(fragment "$special")" shot-graph --window-size=1280,800 --screenshot="$artifacts/puthtml-graph.png"
open_page "$(fragment main view=matrix)" shot-matrix --window-size=1280,800 --screenshot="$artifacts/puthtml-matrix.png"
for f in puthtml-graph.png puthtml-matrix.png; do
    if [ -s "$artifacts/$f" ]; then echo "screenshot: $artifacts/$f"; else echo "FAILED: no screenshot $f"; fail=1; fi
done
cp page.html "$artifacts/puthtml.html"
exit $fail
