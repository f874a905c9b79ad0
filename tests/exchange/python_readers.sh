#!/usr/bin/env bash
# GraphML and CSV read back by python3's own parsers (xml.etree, csv): every node, edge and
# name comes back, names with every character XML or CSV treats specially included; networkx
# reads the GraphML too where it is installed. Skipped (77) without python3.
set -u
if ! command -v python3 > /dev/null; then
    echo "SKIPPED: python3 not found (apt-get install python3)"
    exit 77
fi
vexa=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
VEXA="$vexa" python3 - <<'PY'
import csv, os, subprocess, sys
import xml.etree.ElementTree as ET

# Names as bytes: XML's specials, line ends, every control character, text that looks like
# the escape itself, bytes that are not UTF-8, and well-formed non-ASCII.
names = [
    b"main",
    b"<tag attr=\"v\" & 'x'>]]>",
    b"a\tb\nc\rd\r\ne",
    bytes(range(1, 32)) + b"\x7f",
    b"\\x41 stays as typed",
    b"\\x41\x01 escaped",
    b"\xff\xfe", b"\xed\xa0\x80", b"\xef\xbf\xbe", b"\xc0\xaf", b"\xe2\x82",
    "é 日本 😀 \u0085 \ufffd".encode(),
    b"",
    b"comma, \"quote\" and\r\nCR LF",
]
rels = [b"calls", b"uses", b"rel<&>", b"r\x01"]

def rsf(name):
    # An RSF quoted name: every byte as the reader takes it back.
    out = bytearray(b'"')
    for c in name:
        if c in b'"\\^': out += b"\\" + bytes([c])
        elif c == 10: out += b"\\n"
        elif c == 13: out += b"\\r"
        elif c == 9: out += b"\\t"
        elif c < 32: out += b"^" + bytes([c + 64])
        elif c == 127: out += b"^?"
        else: out.append(c)
    return bytes(out + b'"')

tuples = [(rels[i % len(rels)], names[i], names[(i + 1) % len(names)]) for i in range(len(names))]
tuples.append((b"uses", names[0], names[1]))  # parallel to the first tuple, another relation
with open("facts.rsf", "wb") as f:
    for t in tuples: f.write(b" ".join(rsf(x) for x in t) + b"\n")
with open("run.vx", "w") as f:
    f.write('getdb "facts.rsf"\nputgraphml "all.graphml"\nputcsv "calls.csv" calls\n')
r = subprocess.run([os.environ["VEXA"], "run.vx"], capture_output=True)
if r.returncode != 0 or b"Wrote" not in r.stdout:
    sys.exit("vexa failed:\n" + r.stdout.decode(errors="replace"))

def unescape(text, escaped):
    # The documented reverse of the escaped form: \xHH is a byte, \\ a backslash.
    if not escaped: return text.encode()
    out, i = bytearray(), 0
    while i < len(text):
        if text[i] == "\\" and text[i + 1] == "x":
            out.append(int(text[i + 2:i + 4], 16)); i += 4
        elif text[i] == "\\":
            assert text[i + 1] == "\\", text
            out += b"\\"; i += 2
        else:
            out += text[i].encode(); i += 1
    return bytes(out)

failures = []
def check(what, got, want):
    if got != want: failures.append(f"{what}: got {got!r}, want {want!r}")

ns = {"g": "http://graphml.graphdrawing.org/xmlns"}
root = ET.parse("all.graphml").getroot()
def data(el):
    return {d.get("key"): d.text or "" for d in el.findall("g:data", ns)}
nodes = {}
for n in root.iterfind(".//g:node", ns):
    d = data(n)
    nodes[n.get("id")] = unescape(d["name"], d.get("escaped") == "true")
edges = []
for e in root.iterfind(".//g:edge", ns):
    d = data(e)
    edges.append((unescape(d["relation"], d.get("relation.escaped") == "true"),
                  nodes[e.get("source")], nodes[e.get("target")]))
check("node count", len(nodes), len(names))
check("node names", sorted(nodes.values()), sorted(names))
check("edges", edges, tuples)

with open("calls.csv", newline="", encoding="utf-8", errors="surrogateescape") as f:
    rows = list(csv.reader(f))
check("csv header", rows[0], ["source", "target"])
want = [[s.decode("utf-8", "surrogateescape"), t.decode("utf-8", "surrogateescape")]
        for rel, s, t in tuples if rel == b"calls"]
check("csv rows", rows[1:], want)

try:
    import networkx
except ImportError:
    networkx = None
if networkx:
    g = networkx.read_graphml("all.graphml")
    check("networkx nodes", g.number_of_nodes(), len(names))
    check("networkx edges", g.number_of_edges(), len(tuples))
else:
    print("note: networkx not installed; its reading is not checked")

for f in failures: print(f)
sys.exit(1 if failures else 0)
PY
