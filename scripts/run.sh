#!/usr/bin/env bash
# Builds the app and launches it in a window. Extra arguments go to the app.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPUSHUPS_TESTS=OFF >/dev/null
cmake --build build --target pushups -j"$(nproc)"
exec ./build/pushups "$@"
