# The shared start of the shell tests of a run's accidents (sourced, so not a test itself):
# the vexa binary given as $1 made absolute, a scratch directory to work in (removed at exit),
# and `check WHAT GOT WANT`, which reports a difference and marks the test failed.
vexa=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
fail=0
check() {  # check WHAT GOT WANT
    if [ "$2" != "$3" ]; then echo "--- $1: got '$2', wanted '$3'"; fail=1; fi
}
