#!/usr/bin/env bash
# After a failed ctest run in BUILD_DIR (default build-asan): runs again, once and on their own,
# the tests that failed only because LeakSanitizer's tracer crashed while the process exited.
#
# To look for leaks, LeakSanitizer stops every thread from a tracer of its own when a test
# process ends. Now and then that tracer dies of a segmentation fault ("Tracer caught signal")
# at the exit of a test that passed; it has been seen after a windowed test whose software
# OpenGL ran many threads. The crash is the checker's, not the test's, and says nothing about
# leaks, so such a test gets one more run, leak check included. If any test failed in another
# way, nothing is run again and this exits 1: a real failure stays a failure.
set -euo pipefail
dir=${1:-build-asan}
log="$dir/Testing/Temporary/LastTest.log"
if [ ! -f "$log" ]; then
  echo "rerun-tracer-crashes: no ctest log at $log" >&2
  exit 1
fi

# One line per failed test: "tracer NAME" when its output ends in the tracer's crash after the
# test itself passed, "other NAME" otherwise.
verdicts=$(awk '
  /^[0-9]+\/[0-9]+ Testing: / { name = $0; sub(/^[0-9]+\/[0-9]+ Testing: /, "", name)
                                passed = 0; tracer = 0; gtestPassed = 0; gtestFailed = 0; inside = 1; next }
  inside && /^\[  PASSED  \] / { gtestPassed = 1 }
  inside && /^\[  FAILED  \] / { gtestFailed = 1 }
  inside && /Tracer caught signal/ { tracer = 1 }
  inside && /LeakSanitizer has encountered a fatal error/ { tracer = tracer ? 2 : 0 }
  inside && /^Test Passed\.$/ { passed = 1 }
  inside && /^"[^"]*" end time: / {
    if (!passed) print ((tracer == 2 && gtestPassed && !gtestFailed) ? "tracer " : "other ") name
    inside = 0
  }' "$log")

if [ -z "$verdicts" ]; then
  echo "rerun-tracer-crashes: ctest failed but $log names no failed test" >&2
  exit 1
fi
if grep -q '^other ' <<<"$verdicts"; then
  echo "rerun-tracer-crashes: these tests failed:" >&2
  sed -n 's/^other /  /p' <<<"$verdicts" >&2
  exit 1
fi
echo "== LeakSanitizer's tracer crashed at the exit of these passed tests; running them once more:"
sed 's/^tracer /  /' <<<"$verdicts"
ctest --test-dir "$dir" --rerun-failed --output-on-failure --timeout 600
