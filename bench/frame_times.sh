#!/usr/bin/env bash
# The game in a window, frame by frame: the main menu, and lvl1 to lvl3 played by their
# recorded solutions on into the next level, and lvl1 left for the main menu with Escape. Each
# run writes the wall-clock time of every frame (blubbermere --frame-times); this prints, per
# run, the median, the 99th percentile and the longest frame, the first frame, and each frame
# that loaded a scene behind the curtain with the frame after it (the new scene's first, which
# starts its components and draws it for the first time).
#
#   bench/frame_times.sh PROGRAM [--check] [--keep DIR]
#   bench/frame_times.sh --from DIR [--check]
#
# PROGRAM is a built blubbermere; --from summarizes the logs that --keep DIR wrote. Without a display the runs go under a virtual one with Mesa's
# software GL (xvfb-run), as scripts/bench.sh runs its GL benchmarks. --check exits with 1 when
# a first frame or a frame of a scene load lasts more than 50 ms. --keep writes the frame logs
# to DIR instead of a temporary folder.
set -euo pipefail
cd "$(dirname "$0")/.."

program=""
from=""
if [ "${1:-}" = --from ]; then
  from=$2
  shift 2
else
  program=$1
  shift
fi
check=0
keep=""
while [ $# -gt 0 ]; do
  case "$1" in
    --check) check=1 ;;
    --keep) keep=$2; shift ;;
    *) echo "frame_times.sh: unknown option $1" >&2; exit 2 ;;
  esac
  shift
done
limit_ms=50

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
logs=${from:-${keep:-$work/logs}}
mkdir -p "$logs"

runner=()
if [ -z "${DISPLAY:-}" ]; then
  if ! command -v xvfb-run >/dev/null; then
    echo "frame_times.sh: no display and no xvfb-run; the window runs are skipped" >&2
    exit 0
  fi
  runner=(xvfb-run -a -s "-screen 0 1280x720x24")
fi
environment=(env LIBGL_ALWAYS_SOFTWARE=1 ALSOFT_DRIVERS=null)

idle='{"dt":0.016666666666666666}'
# A recorded solution, then `extra` frames without input: the win's celebration, the curtain and
# the next level's load come after the last recorded input.
extended() {
  local solution=$1 extra=$2 out=$3
  cp "$solution" "$out"
  for ((i = 0; i < extra; ++i)); do echo "$idle"; done >>"$out"
}
# lvl1 for two seconds, Escape, then the way to the main menu.
escape_to_menu() {
  local out=$1
  head -n 1 content/solutions/lvl1.replay >"$out"
  {
    for ((i = 0; i < 120; ++i)); do echo "$idle"; done
    echo '{"dt":0.016666666666666666,"keys":["Escape"]}'
    echo '{"dt":0.016666666666666666,"keys":[]}'
    for ((i = 0; i < 600; ++i)); do echo "$idle"; done
  } >>"$out"
}

run() {
  local name=$1
  shift
  "${runner[@]}" "${environment[@]}" "$program" --persistent-dir "$work/save-$name" \
    --frame-times "$logs/$name.txt" "$@" >"$work/$name.out" 2>&1 || {
    echo "frame_times.sh: the run '$name' failed:" >&2
    tail -n 5 "$work/$name.out" >&2
    exit 1
  }
}

# Median, p99, max and the first frame, then each load with the frame after it.
summarize() {
  local name=$1 file=$logs/$1.txt
  grep -v '^#' "$file" | awk '{print $2}' | sort -g >"$work/sorted"
  local count median p99 max first
  read -r count median p99 max < <(awk '
    { v[NR] = $1 }
    END {
      p = int(NR * 0.99); if (p < NR * 0.99) p++
      print NR, v[int((NR + 1) / 2)], v[p], v[NR]
    }' "$work/sorted")
  first=$(grep -v '^#' "$file" | awk 'NR == 1 {print $2}')
  printf '%-14s %5d frames  median %6.1f ms  p99 %6.1f  max %6.1f  first frame %6.1f\n' \
    "$name" "$count" "$median" "$p99" "$max" "$first"
  if awk -v v="$first" -v l="$limit_ms" 'BEGIN {exit !(v > l)}'; then missed=1; fi
  grep -v '^#' "$file" | awk -v l="$limit_ms" '
    prev != "" { printf "%-14s   load of %-10s frame %5d %6.1f ms, next frame %6.1f ms%s\n", "", \
                   prevScene, prevFrame, prevMs, $2, (prevMs > l || $2 > l) ? "  OVER" : ""; prev = "" }
    $4 != "-" { prev = 1; prevScene = $4; prevFrame = $1; prevMs = $2 }
    END { if (prev != "") printf "%-14s   load of %-10s frame %5d %6.1f ms%s\n", "", prevScene, \
            prevFrame, prevMs, (prevMs > l) ? "  OVER" : "" }'
  if grep -v '^#' "$file" | awk -v l="$limit_ms" '
       prev != "" { if (prevMs > l || $2 > l) bad = 1; prev = "" }
       $4 != "-" { prev = 1; prevMs = $2 }
       END { if (prev != "" && prevMs > l) bad = 1; exit !bad }'; then
    missed=1
  fi
}

if [ -z "$from" ]; then
  extended content/solutions/lvl1.replay 900 "$work/lvl1.replay"
  extended content/solutions/lvl2.replay 900 "$work/lvl2.replay"
  extended content/solutions/lvl3.replay 900 "$work/lvl3.replay"
  escape_to_menu "$work/lvl1-escape.replay"

  run menu --scene 00_mainMenu --frames 600 --seed 1
  run lvl1 --replay "$work/lvl1.replay"
  run lvl2 --replay "$work/lvl2.replay"
  run lvl3 --replay "$work/lvl3.replay"
  run lvl1-escape --replay "$work/lvl1-escape.replay"
fi

missed=0
echo "Frame times in a window (software GL), first frame and scene loads at most ${limit_ms} ms:"
for name in menu lvl1 lvl2 lvl3 lvl1-escape; do summarize "$name"; done
if [ -n "$keep" ]; then echo "The frame logs are in $keep."; fi
if [ "$check" = 1 ] && [ "$missed" = 1 ]; then
  echo "frame_times.sh: a first frame or a scene load took more than ${limit_ms} ms" >&2
  exit 1
fi
exit 0
