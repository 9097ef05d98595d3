#!/bin/sh
# Launch to the first drawn frame: `vintrel play 1 --frames 1` against a bare GLFW program
# with the same window hints and the same readied window system (bench/bare_window.c sets the
# empty compose table that play sets itself), both under one virtual X server, run in
# turn (game, bare, game, bare, ...) so that a drift in the machine's speed touches both.
# Each run is a whole process, start-up and exit included; the medians and the ratio of the
# medians are printed, with the load average before and after. The game's runs share one data
# directory, made by a first run that is not counted, as a player's launches share theirs.
#
#     bench/launch_first_frame.sh [BUILD_DIR] [RUNS]
#
# LAUNCH_FIRST_FRAME_BASELINE=EXE adds another vintrel executable (a build of an earlier
# version, say), run in the same turns with a data directory of its own.
set -eu
build=${1:-build}
runs=${2:-21}
exe="$build/vintrel"
bare="$build/bench/bench_bare_window"
baseline=${LAUNCH_FIRST_FRAME_BASELINE:-}
[ -x "$exe" ] || { echo "launch_first_frame: no executable at $exe" >&2; exit 2; }
[ -x "$bare" ] || {
    echo "launch_first_frame: no $bare (build the bench_bare_window target)" >&2
    exit 2
}
[ -z "$baseline" ] || [ -x "$baseline" ] || {
    echo "launch_first_frame: no executable at LAUNCH_FIRST_FRAME_BASELINE=$baseline" >&2
    exit 2
}
if [ -z "${LAUNCH_FIRST_FRAME_INSIDE:-}" ]; then
    # One X server for every run, so that its own start is in neither figure.
    LAUNCH_FIRST_FRAME_INSIDE=1 exec xvfb-run -a -s '-screen 0 720x1280x24' "$0" "$build" "$runs"
fi
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
mkdir "$data/game" "$data/baseline"
now_us() { echo $(( $(date +%s%N) / 1000 )); }
load() { cut -d' ' -f1-3 /proc/loadavg; }
# One timed run of "$@" (whose output is dropped), in microseconds.
timed() {
    start=$(now_us)
    "$@" >/dev/null 2>&1 || return 1
    echo $(( $(now_us) - start ))
}
game=""
base=""
old=""
i=0
# A first run of each, not counted: the files come into the page cache and the data
# directories are made.
"$exe" play 1 --frames 1 --data-dir "$data/game" >/dev/null 2>&1
[ -z "$baseline" ] || "$baseline" play 1 --frames 1 --data-dir "$data/baseline" >/dev/null 2>&1
"$bare" >/dev/null 2>&1
before=$(load)
while [ "$i" -lt "$runs" ]; do
    t=$(timed "$exe" play 1 --frames 1 --data-dir "$data/game") ||
        { echo "launch_first_frame: vintrel play failed" >&2; exit 1; }
    game="$game $t"
    if [ -n "$baseline" ]; then
        t=$(timed "$baseline" play 1 --frames 1 --data-dir "$data/baseline") ||
            { echo "launch_first_frame: the baseline's play failed" >&2; exit 1; }
        old="$old $t"
    fi
    t=$(timed "$bare") || { echo "launch_first_frame: the bare window failed" >&2; exit 1; }
    base="$base $t"
    i=$((i + 1))
done
median() { printf '%s\n' "$@" | sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }
g=$(median $game)
b=$(median $base)
awk -v g="$g" -v b="$b" -v n="$runs" 'BEGIN {
    printf "vintrel play 1 --frames 1: median %.1f ms; bare GLFW window: median %.1f ms; %.2fx (over %d runs each)\n", g / 1000, b / 1000, g / b, n
}'
if [ -n "$baseline" ]; then
    awk -v o="$(median $old)" -v b="$b" 'BEGIN {
        printf "baseline: median %.1f ms; %.2fx\n", o / 1000, o / b
    }'
fi
echo "load average before: $before; after: $(load)"
