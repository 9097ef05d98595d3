#!/usr/bin/env bash
# Times the save-file codec against the peer (Mono's BinaryFormatter) on the same file and
# prints how many times faster the codec is, for reading and for writing.
#   scripts/bench-nrbf-peer.sh [BUILD_DIR [PAIRS]]     (defaults build-nrbf, 25)
# The peer's time swings with the machine's load, so runs of the two far apart in time compare
# badly. Both sides stay running, pinned to the same CPU (NRBF_BENCH_CPU, default the last one
# this shell may use), and take turns timing periods of NRBF_BENCH_PERIOD seconds (default
# 0.25) after a warm-up of a second each: PAIRS pairs for reading and as many for writing, the
# side that goes first alternating. It prints the medians of each side with their range and the
# median ratio of the pairs with the range of the middle 80% of them. NRBF_BENCH_BASELINE may
# name another bench_nrbf (say, built from an older commit) to take its turns as a third side.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
build=${1:-build-nrbf}
pairs=${2:-25}
period=${NRBF_BENCH_PERIOD:-0.25}
for t in mcs mono taskset python3; do
  command -v "$t" >/dev/null || { echo "bench-nrbf-peer.sh: '$t' not found (mono-mcs, mono-runtime, util-linux, python3)" >&2; exit 2; }
done
cpu=${NRBF_BENCH_CPU:-$(taskset -cp $$ | sed 's/.*: //' | tr ',' '\n' | tail -1 | sed 's/.*-//')}
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" --target bench_nrbf >/dev/null
work=$(mktemp -d "${TMPDIR:-/tmp}/nrbf-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
"$build/bench/bench_nrbf" --nrbf-save="$work/bench.sav" --benchmark_filter='^$' >/dev/null 2>&1
mcs -out:"$work/peer.exe" scripts/bench-nrbf-peer.cs >/dev/null
python3 - "$build/bench/bench_nrbf" "$work" "$cpu" "$pairs" "$period" "${NRBF_BENCH_BASELINE:-}" <<'PY'
import os, statistics, subprocess, sys
bench, work, cpu, pairs, period, baseline = sys.argv[1:7]
pairs, period = int(pairs), float(period)
save = os.path.join(work, "bench.sav")
def start(*command):
    return subprocess.Popen(["taskset", "-c", cpu, *command], stdin=subprocess.PIPE,
                            stdout=subprocess.PIPE, text=True)
sides = {"codec": start(bench, "--nrbf-serve=" + save),
         "peer": start("mono", os.path.join(work, "peer.exe"), save, "--serve")}
if baseline:
    sides["base"] = start(baseline, "--nrbf-serve=" + save)
codecs = [side for side in sides if side != "peer"]
def time(side, what, seconds):
    process = sides[side]
    process.stdin.write(f"{what} {seconds}\n")
    process.stdin.flush()
    line = process.stdout.readline()
    if not line:
        sys.exit(f"bench-nrbf-peer.sh: the {side} side stopped")
    return float(line)
ops = ("read", "write")
for side in sides:
    for what in ops:
        time(side, what, 1.0)
times = {(side, what): [] for side in sides for what in ops}
ratios = {(side, what): [] for side in codecs for what in ops}
for i in range(pairs):
    for what in ops:
        order = list(sides) if i % 2 == 0 else list(reversed(sides))
        got = {side: time(side, what, period) for side in order}
        for side, us in got.items():
            times[(side, what)].append(us)
        for side in codecs:
            ratios[(side, what)].append(got["peer"] / got[side])
for process in sides.values():
    process.stdin.close()
    process.wait()
def decile(xs, k):
    xs = sorted(xs)
    return xs[min(len(xs) - 1, round(k * (len(xs) - 1) / 10))]
print(f"save file: 200 entities x 50 names, {os.path.getsize(save)} bytes; cpu {cpu}, "
      f"{pairs} pairs of {period} s periods per operation")
for what in ops:
    for side in sides:
        xs = times[(side, what)]
        print(f"{what if side == 'codec' else '':5}  {side:5} median {statistics.median(xs):8.1f} us"
              f" (min {min(xs):8.1f}, max {max(xs):8.1f})")
    for side in codecs:
        r = ratios[(side, what)]
        print(f"{'':5}  {side} is {statistics.median(r):5.1f}x faster than the peer (median of the"
              f" pairs; middle 80% {decile(r, 1):.1f}..{decile(r, 9):.1f}, lowest {min(r):.1f})")
PY
