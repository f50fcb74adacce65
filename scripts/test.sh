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

# The fuzzer of the save-file reader (fuzz/), in a build of its own with clang, for a bounded
# time seeded with Mono's reference files. A crash fails the run and leaves its input in
# build/fuzz/. BM_FUZZ_SECONDS=0 skips it. It runs before the suites so that their summary
# closes the output.
fuzz_seconds="${BM_FUZZ_SECONDS:-60}"
if [ "$fuzz_seconds" -gt 0 ]; then
  cmake -S fuzz -B build/fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug >/dev/null
  cmake --build build/fuzz
  mkdir -p build/fuzz/corpus
  if build/fuzz/nrbf_fuzzer -max_total_time="$fuzz_seconds" -timeout=10 -rss_limit_mb=2048 \
      -dict=fuzz/nrbf.dict -artifact_prefix=build/fuzz/ -print_final_stats=1 \
      build/fuzz/corpus tests/peer/vectors >build/fuzz/fuzz.log 2>&1; then
    echo "fuzz: $(grep -o 'Done [0-9]* runs in [0-9]* second(s)' build/fuzz/fuzz.log), no crash"
  else
    tail -n 60 build/fuzz/fuzz.log
    echo "fuzz: the reader's fuzzer found a crash; its input is in build/fuzz/ (see fuzz.log)"
    exit 1
  fi
fi

ctest --test-dir build/test --output-on-failure -j "$(nproc)" "$@"
