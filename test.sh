#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
#   ./test.sh           the formatting check, the release build with all tests, then the
#                       sanitizer build with all tests, then the fuzzers for a minute each, then
#                       the browser build (./web.sh) and its test in headless Chromium
#   ./test.sh --quick   only the formatting check, the release build and its tests
#   ./test.sh --no-web  everything but the browser build and its test
#   ./test.sh --web     only the browser build and its test
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
quick=0
web=1
native=1
for a in "$@"; do
  case "$a" in
    --quick) quick=1 ;;
    --no-web) web=0 ;;
    --web) native=0 ;;
    *) echo "usage: ./test.sh [--quick | --no-web | --web]" >&2; exit 2 ;;
  esac
done
if [ "$native" = 0 ]; then
  exec ./web.sh --test
fi
# The browser build's packages (its compiler, Chromium) are installed with the others.
if [ "$web" = 1 ] && [ "$quick" = 0 ]; then
  ./scripts/ensure-deps.sh deps/debian-packages.txt deps/web-packages.txt
else
  ./scripts/ensure-deps.sh
fi
jobs=$(nproc)

echo "== formatting (clang-format, dry run: every C++ file as .clang-format lays it out)"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git ls-files -z -- '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror
else
  find . -path ./build\* -prune -o \( -name '*.cpp' -o -name '*.h' \) -print0 |
    xargs -0 clang-format --dry-run --Werror
fi

echo "== release build (build/)"
# The test builds carry line tables only (-g1): enough for backtraces and sanitizer reports,
# and about a fifth quicker to compile than full debug information.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" >/dev/null
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs" --timeout 300

if [ "$quick" = 1 ]; then exit 0; fi

echo "== sanitizer build (build-asan/: AddressSanitizer + UndefinedBehaviorSanitizer)"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVINTREL_SANITIZE=ON \
  -DVINTREL_BUILD_BENCH=OFF -DCMAKE_CXX_FLAGS_DEBUG=-g1 >/dev/null
cmake --build build-asan -j"$jobs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# A test that passed but whose exit crashed LeakSanitizer's own tracer gets one more run (the
# script says why); any other failure fails here.
ctest --test-dir build-asan --output-on-failure -j"$jobs" --timeout 600 ||
  scripts/rerun-tracer-crashes.sh build-asan
unset ASAN_OPTIONS UBSAN_OPTIONS

if [ -x scripts/fuzz.sh ]; then
  echo "== fuzzing"
  scripts/fuzz.sh 60
fi

if [ "$web" = 1 ]; then
  echo "== browser build (build-web/) and its test in headless Chromium"
  ./web.sh --test
fi
