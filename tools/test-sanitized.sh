#!/usr/bin/env bash
# Builds the tests (and the programs they need, no benchmarks) with
# AddressSanitizer and UndefinedBehaviorSanitizer into their own build folder
# (build-asan/ unless SAN_BUILD_DIR says otherwise) and runs them. Any
# finding fails the test that met it, and so this script.
#
# Tests that cannot run under the sanitizers are left out in two ways:
# - a whole test folder: put a line "no-sanitizer" in tests/<area>/LABELS;
#   CTest then gives its tests that label and this run excludes it (and the
#   label "webengine" of the tests that start the real browser engine);
# - a single test: QUILLORY_SANITIZED is set to "address,undefined" while
#   the tests run here, so a test can check it and call GTEST_SKIP().
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${SAN_BUILD_DIR:-build-asan}
jobs=${JOBS:-$(nproc)}

tools/install-deps.sh
sanitize="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
cmake -S . -B "$build_dir" -G Ninja \
  -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS="-O1 $sanitize" \
  -DCMAKE_C_FLAGS="-O1 $sanitize" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DQUILLORY_BUILD_BENCH=OFF
cmake --build "$build_dir" -j"$jobs"

export QT_QPA_PLATFORM=offscreen
export QUILLORY_SANITIZED=address,undefined
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tools/lsan.supp:print_suppressions=0}
ctest --test-dir "$build_dir" --output-on-failure --no-tests=error --timeout 600 -j"$jobs" -LE '^(no-sanitizer|webengine)$'
