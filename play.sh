#!/usr/bin/env bash
# Plays Petek in a window: installs what is missing, builds what is not built, starts the game.
# Options are passed to the game (./play.sh --help lists them). ./play.sh --web builds the
# browser version instead and serves it on loopback, printing the address.
set -euo pipefail
cd "$(dirname "$0")"
tools/deps.sh
if [ "${1:-}" = "--web" ]; then
  # The browser build, served on this machine's loopback (tools/web/serve.py --help).
  shift
  tools/web/build.sh
  record=()
  if [ -f server/CMakeLists.txt ]; then
    # The record server beside the page, answering the page's origin.
    if [ ! -f build/release/build.ninja ]; then cmake --preset release; fi
    cmake --build --preset release --target petek-record-server
    record=(--record-server "$(find build/release -name petek-record-server -type f | head -1)")
  fi
  exec python3 tools/web/serve.py "${record[@]}" "$@"
fi
if [ ! -f build/release/build.ninja ]; then cmake --preset release; fi
cmake --build --preset release --target petek
exec build/release/src/app/petek "$@"
