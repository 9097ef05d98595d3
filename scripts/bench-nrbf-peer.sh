#!/usr/bin/env bash
# Times the save-file codec against the peer (Mono's BinaryFormatter) on the same file in one
# run and prints how many times faster the codec is, for reading and for writing.
#   scripts/bench-nrbf-peer.sh [BUILD_DIR]     (default build-nrbf)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
build=${1:-build-nrbf}
for t in mcs mono; do
  command -v "$t" >/dev/null || { echo "bench-nrbf-peer.sh: '$t' not found (mono-mcs, mono-runtime)" >&2; exit 2; }
done
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target bench_nrbf >/dev/null
work=$(mktemp -d "${TMPDIR:-/tmp}/nrbf-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
"$build/bench/bench_nrbf" --nrbf-save="$work/bench.sav" --benchmark_format=json \
  --benchmark_min_time=1 >"$work/ours.json"
mcs -out:"$work/peer.exe" scripts/bench-nrbf-peer.cs >/dev/null
mono "$work/peer.exe" "$work/bench.sav" 2 >"$work/peer.txt"
python3 - "$work/ours.json" "$work/peer.txt" "$(stat -c %s "$work/bench.sav")" <<'PY'
import json, sys
ours = {b["name"]: b["real_time"] for b in json.load(open(sys.argv[1]))["benchmarks"]}
peer = dict(line.split() for line in open(sys.argv[2]))
size = int(sys.argv[3])
print(f"save file: 200 entities x 50 names, {size} bytes")
for what, key in (("read", "BM_ReadSave"), ("write", "BM_WriteSave")):
    p = float(peer[what + "_us"]); o = ours[key]
    print(f"{what:5}: codec {o:8.1f} us   peer {p:8.1f} us   codec is {p / o:5.1f}x faster")
PY
