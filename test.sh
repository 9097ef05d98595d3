#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
#   ./test.sh          the release build with all tests, then the sanitizer build with all tests,
#                      then the save-file reader's fuzzer for a minute
#   ./test.sh --quick  only the release build and its tests
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
quick=0
for a in "$@"; do
  case "$a" in
    --quick) quick=1 ;;
    *) echo "usage: ./test.sh [--quick]" >&2; exit 2 ;;
  esac
done
./scripts/ensure-deps.sh
jobs=$(nproc)

echo "== release build (build/)"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs" --timeout 300

if [ "$quick" = 1 ]; then exit 0; fi

echo "== sanitizer build (build-asan/: AddressSanitizer + UndefinedBehaviorSanitizer)"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVINTREL_SANITIZE=ON \
  -DVINTREL_BUILD_BENCH=OFF >/dev/null
cmake --build build-asan -j"$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure -j"$jobs" --timeout 600

if [ -x scripts/fuzz.sh ]; then
  echo "== fuzzing"
  scripts/fuzz.sh 60
fi
