#!/usr/bin/env bash
# Runs the browser test against a built site (./web.sh builds it):
#   tests/web/run.sh [SITE]           the test (node's test runner)
#   tests/web/run.sh SITE --screenshot OUT.png
# playwright-core is installed from npm into build-web/browser-test/ on first use.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
site=$(realpath "${1:-$root/build-web/site}")
shift || true
modules=$root/build-web/browser-test
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  echo "error: the browser test needs node and npm" >&2
  exit 1
fi
if ! cmp -s "$here/browser/package-lock.json" "$modules/package-lock.json" 2>/dev/null ||
  [ ! -d "$modules/node_modules/playwright-core" ]; then
  mkdir -p "$modules"
  cp "$here/browser/package.json" "$here/browser/package-lock.json" "$modules/"
  (cd "$modules" && npm ci --no-audit --no-fund --loglevel=error)
fi
# ES modules find packages only in a node_modules folder above them, so the scripts run from
# beside it.
cp "$here"/browser/*.mjs "$modules/"
if [ "${1:-}" = --screenshot ]; then
  exec node "$modules/screenshot.mjs" "$site" "$2"
fi
VINTREL_WEB_SITE=$site exec node --test "$modules/browser.test.mjs"
