#!/usr/bin/env bash
# Builds the benchmarks optimised and runs them. Arguments go to every benchmark program.
# The programs that draw with OpenGL need a display; without one they run under a virtual
# display with Mesa's software GL (xvfb-run), and without that they skip.
set -euo pipefail
cd "$(dirname "$0")/.."

gl_programs=(liquid_pass_bench blur_bench)

./scripts/install-deps.sh
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DBM_BUILD_TESTS=OFF >/dev/null
cmake --build build/bench
for program in build/bench/bench/*_bench; do
  echo "== $program"
  runner=()
  if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null &&
    [[ " ${gl_programs[*]} " == *" $(basename "$program") "* ]]; then
    runner=(xvfb-run -a -s "-screen 0 1280x720x24" env LIBGL_ALWAYS_SOFTWARE=1)
  fi
  "${runner[@]}" "$program" "$@"
done
