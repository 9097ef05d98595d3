#!/usr/bin/env bash
# Fuzzes the save-file reader and the scene-file checker and loader for SECONDS each (default
# 60), starting from the reference save files and the game's scenes and templates. Builds with
# clang++ in build-fuzz/; exits non-zero when a fuzzer finds a crash, leaving the input that
# crashed in build-fuzz/fuzz-artifacts/.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
seconds=${1:-60}
case "$seconds" in
  ''|*[!0-9]*) echo "usage: scripts/fuzz.sh [SECONDS]" >&2; exit 2 ;;
esac
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_C_COMPILER=clang -DVINTREL_BUILD_FUZZ=ON -DVINTREL_BUILD_BENCH=OFF \
  -DVINTREL_BUILD_RENDER=OFF -DVINTREL_BUILD_TESTS=OFF >/dev/null
cmake --build build-fuzz --target nrbf_reader_fuzzer scene_file_fuzzer
work=$(mktemp -d "${TMPDIR:-/tmp}/vintrel-fuzz.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/nrbf" "$work/scenes" build-fuzz/fuzz-artifacts
cp tests/data/nrbf/*.sav "$work/nrbf/"
# A scene and a template may share a file name (edge-gap.json): each seed is named after its folder too.
for dir in content/scenes content/templates tests/data/fuzz/scenes; do
  for f in "$dir"/*.json; do
    [ -e "$f" ] || continue
    cp "$f" "$work/scenes/${dir//\//-}-$(basename "$f")"
  done
done

echo "== save-file reader"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  build-fuzz/fuzz/nrbf_reader_fuzzer -max_total_time="$seconds" -max_len=16384 \
  -rss_limit_mb=2048 -timeout=10 -dict=fuzz/nrbf.dict -print_final_stats=1 \
  -artifact_prefix=build-fuzz/fuzz-artifacts/ "$work/nrbf"

echo "== scene files"
ASAN_OPTIONS=detect_leaks=1 \
  build-fuzz/fuzz/scene_file_fuzzer -max_total_time="$seconds" -max_len=65536 \
  -rss_limit_mb=2048 -timeout=20 -print_final_stats=1 \
  -artifact_prefix=build-fuzz/fuzz-artifacts/ "$work/scenes"
