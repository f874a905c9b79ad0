#!/usr/bin/env bash
# A full file system: every writer fails with its error line, the old file stays byte for
# byte, no temporary is left, and an append is cut back to the old length. Needs root to
# mount a small tmpfs; skipped otherwise.
# Usage: full_disk.sh <vexa>
set -u
vexa=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
if [ "$(id -u)" != 0 ]; then
    echo "SKIPPED: mounting a small file system needs root"
    exit 77
fi
work=$(mktemp -d)
disk="$work/disk"
mkdir "$disk"
if ! mount -t tmpfs -o size=2m tmpfs "$disk" 2> /dev/null; then
    rm -rf "$work"
    echo "SKIPPED: cannot mount a tmpfs here"
    exit 77
fi
trap 'umount "$disk"; rm -rf "$work"' EXIT
cd "$work" || exit 1

# A fact base whose every output is far bigger than the space left: a TA file with
# scheme and fact tuples, so the Grax schema writer has work too.
{
    echo 'SCHEME TUPLE :'
    for i in $(seq 1 3000); do echo "calls type_$i type_$((i + 1))"; done
    echo 'FACT TUPLE :'
    awk 'BEGIN { for (i = 0; i < 6000; i++) printf "calls function_%d callee_%d\n", i, i % 97 }'
} > big.ta

targets="db.rsf ta.ta facts.gxl schema.gxl dump.db set.txt rel.txt app.txt help.txt tmp1"
for t in $targets; do
    mkdir -p "$disk/emit"
    awk -v t="$t" 'BEGIN { for (i = 0; i < 400; i++) printf "the old good %s, line %d\n", t, i }' > "$disk/$t"
    cp "$disk/$t" "$work/$t.old"
done
cp "$disk/tmp1" "$disk/emit/tmp1"; rm "$disk/tmp1"; mv "$work/tmp1.old" "$work/emit-tmp1.old"
# Fill the rest of the disk, leaving a few kilobytes.
dd if=/dev/zero of="$disk/filler" bs=1k count=4000 2> /dev/null
rm "$disk/filler"
dd if=/dev/zero of="$disk/filler" bs=1k count=$(( $(df -k --output=avail "$disk" | tail -1) - 4 )) 2> /dev/null

cat > run.vx <<VX
getta "big.ta"
putdb "$disk/db.rsf"
putta "$disk/ta.ta"
putgraxfacts "$disk/facts.gxl"
putgraxschema "$disk/schema.gxl"
writedb "$disk/dump.db"
S := dom calls
putset S "$disk/set.txt"
relToFile calls "$disk/rel.txt"
appendRelToFile calls "$disk/app.txt"
A := { "function_1" }
D := { "$disk/emit" }
emitta A S D
?
VX
printf '15\n%s\n' "$disk/help.txt" > answers
"$vexa" run.vx < answers > out 2>&1

fail=0
failures=$(grep -o "\*\*\*Error: Could not write file" out | wc -l)
if [ "$failures" != 10 ]; then
    echo "--- expected 10 failed writes, saw $failures:"; grep -v '^###' out | head -60; fail=1
fi
if grep -q "^Wrote \|Wrote 'help'" out; then echo "--- a writer claimed success:"; grep "Wrote" out; fail=1; fi
for t in $targets; do
    [ "$t" = tmp1 ] && continue
    if ! cmp -s "$disk/$t" "$work/$t.old"; then echo "--- $t changed on the full disk"; fail=1; fi
done
if ! cmp -s "$disk/emit/tmp1" "$work/emit-tmp1.old"; then echo "--- emitta's tmp1 changed on the full disk"; fail=1; fi
if ls -a "$disk" "$disk/emit" | grep -q 'vexa-'; then echo "--- a temporary was left:"; ls -a "$disk"; fail=1; fi

if [ $fail = 0 ]; then echo "full disk: all checks passed"; fi
exit $fail
