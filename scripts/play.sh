#!/usr/bin/env bash
# Builds the game and starts it. Arguments go to the program (see `--help`).
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBM_BUILD_TESTS=OFF \
  -DBM_BUILD_BENCH=OFF >/dev/null
cmake --build build/release --target blubbermere
exec build/release/src/app/blubbermere "$@"
