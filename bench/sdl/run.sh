#!/usr/bin/env bash
# Runs bench_sdl on a private X server (tools/with-display) with the software renderer and no
# sound device, the way CI sees the window. Usage: bench/sdl/run.sh [BUILD_DIR] [ARGS...]
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build=${1:-"$root/build/release"}
shift || true
bench="$build/bench/sdl/bench_sdl"
[ -x "$bench" ] || { echo "run.sh: $bench is not built (cmake --build $build --target bench_sdl)" >&2; exit 1; }
SDL_VIDEODRIVER=x11 SDL_RENDER_DRIVER=${SDL_RENDER_DRIVER:-software} SDL_AUDIODRIVER=dummy \
    "$root/tools/with-display" "$bench" "$@"
