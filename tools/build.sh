#!/usr/bin/env bash
# Installs what the project needs and builds everything into the build
# folder (build/ unless BUILD_DIR says otherwise).
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build}

tools/install-deps.sh
cmake -S . -B "$build_dir" -G Ninja
cmake --build "$build_dir" -j"$(nproc)"
