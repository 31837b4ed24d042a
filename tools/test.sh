#!/usr/bin/env bash
# Sets up, builds and runs every test through CTest. Fails when a test fails
# or when no test ran. The build folder is build/ unless BUILD_DIR says
# otherwise.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build}

tools/install-deps.sh
cmake -S . -B "$build_dir" -G Ninja
cmake --build "$build_dir" -j"$(nproc)"
ctest --test-dir "$build_dir" --output-on-failure --no-tests=error -j"$(nproc)"
