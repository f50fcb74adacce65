#!/usr/bin/env bash
# Builds the benchmarks optimised and runs them. Arguments go to every benchmark program.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DBM_BUILD_TESTS=OFF >/dev/null
cmake --build build/bench
for program in build/bench/bench/*_bench; do
  echo "== $program"
  "$program" "$@"
done
