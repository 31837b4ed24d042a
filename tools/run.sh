#!/usr/bin/env bash
# Sets up, builds and starts the catalogue manager on the sample catalogue.
# The manager starts in its program folder, where the sample catalogue's
# relative addresses (samples/...) lead to the sample files.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/build.sh
cd "${BUILD_DIR:-build}/Vostrel"
exec ./Vostrel "$@"
