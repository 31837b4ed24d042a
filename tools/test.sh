#!/usr/bin/env bash
# Sets up, builds and runs every test through CTest. Fails when a test fails
# or when no test ran. The build folder is build/ unless BUILD_DIR says
# otherwise.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/build.sh
ctest --test-dir "${BUILD_DIR:-build}" --output-on-failure --no-tests=error --timeout 300 -j"$(nproc)"
