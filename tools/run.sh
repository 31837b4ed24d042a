#!/usr/bin/env bash
# Sets up, builds the three programs and their program folder (not the tests
# or the benchmarks; tools/test.sh builds those) and starts the catalogue
# manager on the sample catalogue. The manager starts in its program folder,
# where the sample catalogue's relative addresses (samples/...) lead to the
# sample files.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build}

tools/install-deps.sh
cmake -S . -B "$build_dir" -G Ninja
cmake --build "$build_dir" -j"$(nproc)" --target Vostrel Corvale Tessik program_folder flash_player
cd "$build_dir/Vostrel"
exec ./Vostrel "$@"
