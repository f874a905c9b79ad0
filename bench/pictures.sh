#!/usr/bin/env bash
# Pictures: the /usr/include include graph lifted to its directories (about 2,000 nodes and
# containers, 9,753 edges between directories, nested by the directory tree) written by putdot as
# DOT text, as SVG laid out and rendered by Graphviz, and by puthtml as a page (layout included).
# Each figure is the run minus the same run without the command (loading and lifting).
set -euo pipefail
source "$(dirname "$0")/lib.sh"
mkdir -p "$BENCH_WORK/pictures"
cd "$BENCH_WORK/pictures"
gunzip_data usrinclude.rsf

cat > lift.vx <<'VX'
getdb "usrinclude.rsf"
dirs := dom contain
dirinc := contain o include o inv contain - id dirs
tree := id dirs o contain o id dirs
VX
for kind in dot svg html; do
    { cat lift.vx
      case $kind in
          dot) echo 'putdot "inc.dot" dirinc in tree' ;;
          svg) echo 'putdot "inc.svg" dirinc in tree force' ;;
          html) echo 'puthtml "inc.html" dirinc in tree force' ;;
      esac; } > "pic_$kind.vx"
done

# What renders here: the library built in, else the dot program, else nothing to time.
if ldd "$VEXA" | grep -q libgvc; then via="Graphviz library"
elif command -v dot > /dev/null; then via="dot program"
else via=""; fi

measure "$VEXA" lift.vx
base=$CPU base_wall=$WALL
summary=$("$VEXA" pic_dot.vx | grep '^Wrote')
input="usrinclude dirs: $(echo "$summary" | sed -E 's/^Wrote ([0-9]+) nodes, ([0-9]+) containers and ([0-9]+) edges.*/\1 nodes, \2 containers, \3 edges/')"

measure "$VEXA" pic_dot.vx
result "putdot (DOT text)" "$input" "$(minus "$CPU" "$base")" "$(minus "$WALL" "$base_wall")" "$PEAK_MB" - - - \
    "$(wc -c < inc.dot) bytes"
if [ -z "$via" ]; then
    echo "SKIPPED rendering: no Graphviz (apt-get install libgraphviz-dev graphviz)" >&2
    exit 0
fi
measure "$VEXA" pic_svg.vx
result "putdot .svg (layout + render)" "$input" "$(minus "$CPU" "$base")" "$(minus "$WALL" "$base_wall")" "$PEAK_MB" \
    - - - "$via, $(wc -c < inc.svg) bytes"
measure "$VEXA" pic_html.vx
result "puthtml (layout + page)" "$input" "$(minus "$CPU" "$base")" "$(minus "$WALL" "$base_wall")" "$PEAK_MB" \
    - - - "$via, $(wc -c < inc.html) bytes"
