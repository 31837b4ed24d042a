#!/usr/bin/env bash
# Sets up, builds and starts the catalogue manager on the sample catalogue.
# The manager starts in its program folder, where the sample catalogue's
# relative addresses (samples/...) lead to the sample files.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build}

tools/install-deps.sh
cmake -S . -B "$build_dir" -G Ninja
cmake --build "$build_dir" -j"$(nproc)"
cd "$build_dir/Vostrel"
exec ./Vostrel "$@"
