#!/usr/bin/env bash
# The whole test suite on a fresh Debian 12 machine: installs what is missing, configures,
# builds and runs every test. Optional argument: the preset (release, debug, asan, libcxx, fuzz),
# or web for the browser build.
set -euo pipefail
cd "$(dirname "$0")"
preset=${1:-release}
tools/deps.sh
if [ "$preset" = web ]; then
  # The browser build: its libraries once into build/web-deps, the page and petek-sim for node
  # into build/web; then the golden scenarios under node and the page in headless chromium.
  tools/web/build.sh
  ctest --test-dir build/web -j "$(nproc)" --output-on-failure
  exit
fi
cmake --preset "$preset"
cmake --build --preset "$preset"
ctest --preset "$preset" -j "$(nproc)"
