#!/usr/bin/env bash
# Builds the benchmarks at the optimisation level play.sh ships the game with, and runs them:
# the benchmark programs, then the game itself in a window frame by frame (bench/frame_times.sh).
# Arguments go to every benchmark program, except --check: with it, every program that has goals
# checks its figures against them, and the script exits with 1 when any goal was missed (after
# running everything).
# The programs that draw with OpenGL need a display; without one they run under a virtual
# display with Mesa's software GL (xvfb-run), and without that they skip.
set -euo pipefail
cd "$(dirname "$0")/.."

gl_programs=(liquid_pass_bench blur_bench)
# The programs that know --check.
checked_programs=(physics_step_bench food_forces_bench crowd_load_bench)

check=0
args=()
for arg in "$@"; do
  if [ "$arg" = --check ]; then check=1; else args+=("$arg"); fi
done

./scripts/install-deps.sh
# play.sh's build type: the figures are those of the game players get.
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBM_BUILD_TESTS=OFF >/dev/null
cmake --build build/bench

missed=0
for program in build/bench/bench/*_bench; do
  name=$(basename "$program")
  echo "== $program"
  runner=()
  if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null &&
    [[ " ${gl_programs[*]} " == *" $name "* ]]; then
    runner=(xvfb-run -a -s "-screen 0 1280x720x24" env LIBGL_ALWAYS_SOFTWARE=1)
  fi
  extra=()
  if [ "$check" = 1 ] && [[ " ${checked_programs[*]} " == *" $name "* ]]; then extra=(--check); fi
  "${runner[@]}" "$program" "${args[@]}" "${extra[@]}" || missed=1
done

echo "== bench/frame_times.sh"
frame_check=()
if [ "$check" = 1 ]; then frame_check=(--check); fi
bench/frame_times.sh build/bench/src/app/blubbermere "${frame_check[@]}" || missed=1

if [ "$check" = 1 ] && [ "$missed" = 1 ]; then
  echo "bench.sh: a goal was missed (see MISSED and OVER above)" >&2
  exit 1
fi
exit "$missed"
