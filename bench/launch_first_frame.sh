#!/bin/sh
# Launch to the first drawn frame: `vintrel play 1 --frames 1` against a bare GLFW program
# with the same window hints (bench/bare_window.c), both under one virtual X server, run in
# turn (game, bare, game, bare, ...) so that a drift in the machine's speed touches both.
# Each run is a whole process, start-up and exit included; the medians and the ratio of the
# medians are printed. The game's runs share one data directory, made by a first run that is
# not counted, as a player's launches share theirs.
#
#     bench/launch_first_frame.sh [BUILD_DIR] [RUNS]
set -eu
build=${1:-build}
runs=${2:-15}
exe="$build/vintrel"
bare="$build/bench/bench_bare_window"
[ -x "$exe" ] || { echo "launch_first_frame: no executable at $exe" >&2; exit 2; }
[ -x "$bare" ] || {
    echo "launch_first_frame: no $bare (build the bench_bare_window target)" >&2
    exit 2
}
if [ -z "${LAUNCH_FIRST_FRAME_INSIDE:-}" ]; then
    # One X server for every run, so that its own start is in neither figure.
    LAUNCH_FIRST_FRAME_INSIDE=1 exec xvfb-run -a -s '-screen 0 720x1280x24' "$0" "$build" "$runs"
fi
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
now_us() { echo $(( $(date +%s%N) / 1000 )); }
game=""
base=""
i=0
# A first run of each, not counted: the files come into the page cache and the data
# directory is made.
"$exe" play 1 --frames 1 --data-dir "$data" >/dev/null 2>&1
"$bare" >/dev/null 2>&1
while [ "$i" -lt "$runs" ]; do
    start=$(now_us)
    "$exe" play 1 --frames 1 --data-dir "$data" >/dev/null 2>&1 ||
        { echo "launch_first_frame: vintrel play failed" >&2; exit 1; }
    game="$game $(( $(now_us) - start ))"
    start=$(now_us)
    "$bare" >/dev/null 2>&1 || { echo "launch_first_frame: the bare window failed" >&2; exit 1; }
    base="$base $(( $(now_us) - start ))"
    i=$((i + 1))
done
median() { printf '%s\n' "$@" | sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }
g=$(median $game)
b=$(median $base)
awk -v g="$g" -v b="$b" -v n="$runs" 'BEGIN {
    printf "vintrel play 1 --frames 1: median %.1f ms; bare GLFW window: median %.1f ms; %.2fx (over %d runs each)\n", g / 1000, b / 1000, g / b, n
}'
