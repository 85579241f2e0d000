#!/usr/bin/env bash
# Builds everything with warnings as errors and the sanitizers, then runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
BUILD=${PUSHUPS_TEST_BUILD:-build-test}
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Debug -DPUSHUPS_WERROR=ON -DPUSHUPS_SANITIZE=ON -DPUSHUPS_BENCH=ON >/dev/null
cmake --build "$BUILD" -j"$(nproc)"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions="$PWD/tests/lsan.supp"
ctest --test-dir "$BUILD" --output-on-failure -j"$(nproc)" --timeout 300
