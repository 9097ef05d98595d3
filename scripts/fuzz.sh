#!/usr/bin/env bash
# Fuzzes the save-file reader for SECONDS (default 60), starting from the reference files.
# Builds with clang++ in build-fuzz/; exits non-zero when the fuzzer finds a crash, leaving the
# input that crashed in build-fuzz/fuzz-artifacts/.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
seconds=${1:-60}
case "$seconds" in
  ''|*[!0-9]*) echo "usage: scripts/fuzz.sh [SECONDS]" >&2; exit 2 ;;
esac
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DVINTREL_BUILD_FUZZ=ON -DVINTREL_BUILD_BENCH=OFF -DVINTREL_BUILD_RENDER=OFF >/dev/null
cmake --build build-fuzz --target nrbf_reader_fuzzer
corpus=$(mktemp -d "${TMPDIR:-/tmp}/nrbf-corpus.XXXXXX")
trap 'rm -rf "$corpus"' EXIT
cp tests/data/nrbf/*.sav "$corpus/"
mkdir -p build-fuzz/fuzz-artifacts
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  build-fuzz/fuzz/nrbf_reader_fuzzer -max_total_time="$seconds" -max_len=16384 \
  -rss_limit_mb=2048 -timeout=10 -dict=fuzz/nrbf.dict -print_final_stats=1 \
  -artifact_prefix=build-fuzz/fuzz-artifacts/ "$corpus"
