#!/usr/bin/env bash
# Plays Petek in a window: installs what is missing, builds what is not built, starts the game.
# Options are passed to the game (./play.sh --help lists them).
set -euo pipefail
cd "$(dirname "$0")"
tools/deps.sh
if [ ! -f build/release/build.ninja ]; then cmake --preset release; fi
cmake --build --preset release --target petek
exec build/release/src/app/petek "$@"
