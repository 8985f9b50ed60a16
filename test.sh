#!/usr/bin/env bash
# The whole test suite on a fresh Debian 12 machine: installs what is missing, configures,
# builds and runs every test. Optional argument: the preset (release, debug, asan, libcxx, fuzz).
set -euo pipefail
cd "$(dirname "$0")"
preset=${1:-release}
tools/deps.sh
cmake --preset "$preset"
cmake --build --preset "$preset"
ctest --preset "$preset" -j "$(nproc)"
