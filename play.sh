#!/usr/bin/env bash
# Installs what is missing, builds, and plays the game.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
# Everything but the game's own output goes to standard error: a headless run's JSON lines are
# all that standard output carries.
./scripts/ensure-deps.sh >&2
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target vintrel >&2
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && build/vintrel --help 2>/dev/null | grep -q '^  play'; then
  exec build/vintrel play "$@"
fi
echo "No display here (or no window in this build): running headless with the autopilot, from the start-up scene." >&2
if build/vintrel --help 2>/dev/null | grep -q '^  simulate'; then
  exec build/vintrel simulate 0 --autopilot --events "$@"
fi
echo "The game cannot be played yet in this build; 'build/vintrel --help' lists what it can do." >&2
build/vintrel --help >&2
