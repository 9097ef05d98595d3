#!/usr/bin/env bash
# Times the save-file codec against the peer (Mono's BinaryFormatter) on the same file and
# prints how many times faster the codec is, for reading and for writing.
#   scripts/bench-nrbf-peer.sh [BUILD_DIR [ROUNDS]]     (defaults build-nrbf, 7)
# The peer's time swings with the machine's load, so one pair of runs says little. Each round
# runs the codec's benchmark and then the peer, both pinned to the same CPU (NRBF_BENCH_CPU,
# default the last one this shell may use), each timing REPEATS periods after a warm-up; the
# figures are medians over all periods of all rounds, with their spread, and the ratio of each
# round's medians shows how steady the comparison is.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
build=${1:-build-nrbf}
rounds=${2:-7}
repeats=${NRBF_BENCH_REPEATS:-3}
seconds=${NRBF_BENCH_SECONDS:-0.5}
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
"$build/bench/bench_nrbf" --nrbf-save="$work/bench.sav" --benchmark_filter=NONE >/dev/null
mcs -out:"$work/peer.exe" scripts/bench-nrbf-peer.cs >/dev/null
for ((r = 1; r <= rounds; r++)); do
  taskset -c "$cpu" "$build/bench/bench_nrbf" --benchmark_format=json \
    --benchmark_min_time="$seconds" --benchmark_repetitions="$repeats" \
    >"$work/ours.$r.json"
  taskset -c "$cpu" mono "$work/peer.exe" "$work/bench.sav" "$seconds" "$repeats" >"$work/peer.$r.txt"
done
python3 - "$work" "$rounds" "$(stat -c %s "$work/bench.sav")" "$cpu" <<'PY'
import json, statistics, sys
work, rounds, size, cpu = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
names = {"read": "BM_ReadSave", "write": "BM_WriteSave"}
ours = {w: [] for w in names}
peer = {w: [] for w in names}
ratios = {w: [] for w in names}
for r in range(1, rounds + 1):
    runs = json.load(open(f"{work}/ours.{r}.json"))["benchmarks"]
    lines = [line.split() for line in open(f"{work}/peer.{r}.txt")]
    for what, name in names.items():
        o = [b["real_time"] for b in runs
             if b["run_name"] == name and b.get("run_type") == "iteration"]
        p = [float(v) for k, v in lines if k == what + "_us"]
        ours[what] += o
        peer[what] += p
        ratios[what].append(statistics.median(p) / statistics.median(o))
print(f"save file: 200 entities x 50 names, {size} bytes; {rounds} rounds on cpu {cpu}, "
      f"{len(ours['read'])} timed periods per side")
def spread(xs):
    return f"median {statistics.median(xs):8.1f} us (min {min(xs):8.1f}, max {max(xs):8.1f})"
for what in names:
    o, p = statistics.median(ours[what]), statistics.median(peer[what])
    print(f"{what:5}: codec {spread(ours[what])}")
    print(f"{'':5}  peer  {spread(peer[what])}")
    print(f"{'':5}  codec is {p / o:5.1f}x faster (each round: "
          + " ".join(f"{x:.1f}" for x in ratios[what]) + ")")
PY
