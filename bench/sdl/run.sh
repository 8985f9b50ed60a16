#!/usr/bin/env bash
# Runs bench_sdl on a private Xvfb (first free display from :90 to :140) with the software
# renderer and no sound device, the way CI sees the window. Usage: run.sh [BUILD_DIR] [ARGS...]
set -euo pipefail
build=${1:-"$(cd "$(dirname "$0")/../.." && pwd)/build/release"}
shift || true
bench="$build/bench/sdl/bench_sdl"
[ -x "$bench" ] || { echo "run.sh: $bench is not built (cmake --build $build --target bench_sdl)" >&2; exit 1; }

fifo=$(mktemp -u)
mkfifo "$fifo"
xpid=
cleanup() {
    [ -n "$xpid" ] && kill "$xpid" 2>/dev/null && wait "$xpid" 2>/dev/null
    rm -f "$fifo"
}
trap cleanup EXIT
for n in $(seq 90 140); do
    [ -e "/tmp/.X$n-lock" ] && continue
    # -displayfd tells when the server is ready; -noreset keeps it up between clients.
    Xvfb ":$n" -screen 0 1280x2048x24 -nolisten tcp -noreset -displayfd 3 3>"$fifo" >/dev/null 2>&1 &
    xpid=$!
    if read -r -t 15 ready <"$fifo" && [ "$ready" = "$n" ]; then
        display=":$n"
        break
    fi
    kill "$xpid" 2>/dev/null || true
    wait "$xpid" 2>/dev/null || true
    xpid=
done
[ -n "${display:-}" ] || { echo "run.sh: no free X display" >&2; exit 1; }

run=()
command -v dbus-run-session >/dev/null && run=(dbus-run-session --)
DISPLAY=$display SDL_VIDEODRIVER=x11 SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy \
    "${run[@]}" "$bench" "$@"
