#!/usr/bin/env bash
# Runs bench/sdl/window_bench.py on a private X server (tools/with-display): the real game's
# start-up, memory, idle processor time and animation frame rate with each renderer. A fresh
# home folder takes whatever the session bus and the keyring write.
# Usage: bench/sdl/window.sh [BUILD_DIR] [ARGS...]   (ARGS go to window_bench.py)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build=${1:-"$root/build/release"}
shift || true
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
HOME="$home" XDG_RUNTIME_DIR="$home" "$root/tools/with-display" \
    python3 "$root/bench/sdl/window_bench.py" --build "$build" "$@"
