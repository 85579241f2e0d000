#!/usr/bin/env bash
# Test names must be the same on every run: a parameter without a printer shows
# up in the name as a dump of its bytes, addresses included.
set -euo pipefail
build_dir=$1
dumps=$(ctest --test-dir "$build_dir" -N | grep -E 'byte object <' || true)
if [ -n "$dumps" ]; then
  echo "test names carry raw parameter bytes (give the parameter type a PrintTo):"
  echo "$dumps"
  exit 1
fi
