#!/bin/sh
# How many times faster than real time a headless autopilot run goes: simulated seconds (from
# the run's own summary) over the median wall time of several whole-process runs.
#
#     bench/simulate_realtime.sh [BUILD_DIR] [SCENE] [RUNS]
set -eu
build=${1:-build}
scene=${2:-1}
runs=${3:-7}
exe="$build/vintrel"
[ -x "$exe" ] || { echo "simulate_realtime: no executable at $exe" >&2; exit 2; }
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
summary=$("$exe" simulate "$scene" --autopilot --data-dir "$data")
seconds=$(printf '%s\n' "$summary" | sed -n 's/.*"seconds":\([0-9.]*\).*/\1/p')
[ -n "$seconds" ] || { echo "simulate_realtime: no seconds in the summary: $summary" >&2; exit 1; }
times=""
i=0
while [ "$i" -lt "$runs" ]; do
    rm -rf "$data" && mkdir -p "$data"
    start=$(date +%s%N)
    "$exe" simulate "$scene" --autopilot --data-dir "$data" >/dev/null
    end=$(date +%s%N)
    times="$times $(( (end - start) / 1000 ))"
    i=$((i + 1))
done
median=$(printf '%s\n' $times | sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }')
awk -v s="$seconds" -v us="$median" -v n="$runs" 'BEGIN {
    printf "simulated %.3f s; median wall %.1f ms over %d runs; %.0fx real time\n", s, us / 1000, n, s * 1e6 / us
}'
echo "summary: $summary"
