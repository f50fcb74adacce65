#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer, compiler warnings as
# errors, and runs the test suites. Safe to run on a fresh machine: it installs what it needs.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh
# As in every CTest entry (cmake/BmTargets.cmake): system libraries' own leaks are not the
# game's, and sound goes to OpenAL's silent device.
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export ALSOFT_DRIVERS=null
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBM_SANITIZE=ON -DBM_WERROR=ON
cmake --build build/test

# The fuzzers of the readers of outside input (fuzz/), in a build of their own with clang, each
# for a bounded time seeded from the game's real files: the saves (Mono's reference files),
# scenes and templates, replays (the recorded solutions), the art and sounds the build made,
# the fonts, an achievements file, the account server's answers. BM_FUZZ_SECONDS is their
# combined budget (default 160 s; they run two at a time, so on 2 cores the step, build
# included, takes about three minutes: some 95 s of building and 85 s of fuzzing); 0 skips
# them. A crash fails the run and leaves its input in build/fuzz/. They run before the
# suites so that their summary closes the output.
fuzz_seconds="${BM_FUZZ_SECONDS:-160}"
if [ "$fuzz_seconds" -gt 0 ]; then
  fuzz_started=$SECONDS
  cmake -S fuzz -B build/fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE= >/dev/null
  cmake --build build/fuzz
  echo "fuzz: built in $((SECONDS - fuzz_started)) s"
  generated=build/test/content
  # name, share of the budget (of 32), options and seed folders
  fuzzers=(
    "nrbf 6 -dict=fuzz/nrbf.dict tests/peer/vectors"
    "scene 5 content/scenes content/templates fuzz/seeds/scenes"
    "font 5 $generated/fonts tests/fixtures/fonts"
    "replay 4 content/solutions"
    "image 4 $generated/art"
    "sound 3 $generated/sounds"
    "achievements 3 fuzz/seeds/achievements"
    "account 2 fuzz/seeds/account"
  )
  run_fuzzer() {
    local name=$1 share=$2
    shift 2
    local seconds=$((fuzz_seconds * share / 32))
    [ "$seconds" -ge 1 ] || seconds=1
    mkdir -p "build/fuzz/corpus/$name"
    if "build/fuzz/${name}_fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="build/fuzz/${name}-" -print_final_stats=1 "build/fuzz/corpus/$name" \
        "$@" >"build/fuzz/$name.log" 2>&1; then
      echo "fuzz: $name: $(grep -o 'Done [0-9]* runs in [0-9]* second(s)' "build/fuzz/$name.log"), no crash"
    else
      tail -n 60 "build/fuzz/$name.log"
      echo "fuzz: $name: the fuzzer found a crash; its input is in build/fuzz/ (see build/fuzz/$name.log)"
      return 1
    fi
  }
  # Two at a time, the next starting as one ends; each reports on its own line when it ends.
  fuzz_failed=0
  running=0
  for entry in "${fuzzers[@]}"; do
    if [ "$running" -ge 2 ]; then
      wait -n || fuzz_failed=1
      running=$((running - 1))
    fi
    # shellcheck disable=SC2086  # the entry is its words
    run_fuzzer $entry &
    running=$((running + 1))
  done
  while [ "$running" -gt 0 ]; do
    wait -n || fuzz_failed=1
    running=$((running - 1))
  done
  echo "fuzz: the whole step took $((SECONDS - fuzz_started)) s"
  [ "$fuzz_failed" -eq 0 ] || exit 1
fi

ctest --test-dir build/test --output-on-failure -j "$(nproc)" "$@"
