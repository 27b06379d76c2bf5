#!/usr/bin/env bash
# Sets up what is missing, checks the formatting and the layering of the
# source folders, then runs the whole test suite twice: an optimised GCC
# build with warnings as errors, and a clang debug build under
# AddressSanitizer and UndefinedBehaviorSanitizer; then the threaded scan
# under ThreadSanitizer; then each fuzz target for a short while
# (HUSHTALLY_FUZZ_SECONDS, 20 by default), where any finding fails.
set -euo pipefail
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
HUSHTALLY_SETUP_TESTS=1 bash "$repo/scripts/setup.sh"
jobs=$(nproc)

step() { printf '\n== %s\n' "$*" >&2; }

# The unit tests run in one process per core (gtest's shards): under the
# sanitizers, starting a process for each of a thousand tests costs more
# than the tests. Everything else (the end-to-end cases) runs under ctest.
# Further arguments are gtest options, such as --gtest_filter.
unit_tests() {
  local dir=$1
  shift
  local pids=() failed=0 shard
  for ((shard = 0; shard < jobs; shard++)); do
    GTEST_TOTAL_SHARDS=$jobs GTEST_SHARD_INDEX=$shard \
      "$dir/tests/hushtally_tests" --gtest_brief=1 "$@" \
      >"$dir/unit-$shard.log" 2>&1 &
    pids+=($!)
  done
  for ((shard = 0; shard < jobs; shard++)); do
    if ! wait "${pids[$shard]}"; then
      cat "$dir/unit-$shard.log" >&2
      failed=1
    fi
  done
  ((failed == 0)) && echo "unit tests: every shard passed" >&2
  return "$failed"
}

build_and_test() {
  local dir=$1
  shift
  cmake -S "$repo" -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  unit_tests "$dir"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs" -LE unit
}

step "formatting"
(cd "$repo" && git ls-files -z '*.h' '*.cpp' |
  xargs -0 clang-format-14 --dry-run --Werror)

step "layers: every include points down (ARCHITECTURE.md)"
bash "$repo/scripts/check_layers.sh"

# The GCC build is the optimised one scripts/run.sh makes, so the tests run
# on what users get and its warnings at -O3 are checked; the clang build
# below keeps the debug checks.
step "GCC release build, warnings as errors"
CXX=g++ build_and_test "$repo/build/gcc" -DCMAKE_BUILD_TYPE=Release \
  -DHUSHTALLY_WERROR=ON

step "clang, AddressSanitizer and UndefinedBehaviorSanitizer"
CXX=clang++-14 build_and_test "$repo/build/asan" -DCMAKE_BUILD_TYPE=Debug \
  -DHUSHTALLY_SANITIZE=ON

# The parallel scan under ThreadSanitizer: the tests that run workers (the
# only ones this build compiles), the binary's report compared across
# thread counts, and
step "clang, ThreadSanitizer"
CXX=clang++-14 cmake -S "$repo" -B "$repo/build/tsan" -G Ninja \
  -DCMAKE_BUILD_TYPE=Debug -DHUSHTALLY_TSAN=ON >/dev/null
cmake --build "$repo/build/tsan" -j "$jobs" --target hushtally hushtally_tests
# the end-to-end --diff and --history runs, which scan through workers too.
export TSAN_OPTIONS=halt_on_error=1
unit_tests "$repo/build/tsan"
ctest --test-dir "$repo/build/tsan" --output-on-failure -j "$jobs" \
  -R 'e2e\..*(diff|history)'
unset TSAN_OPTIONS

step "fuzz targets, ${HUSHTALLY_FUZZ_SECONDS:-20}s each, under ASan and UBSan"
bash "$repo/fuzz/run.sh" "${HUSHTALLY_FUZZ_SECONDS:-20}"

step "all tests passed"
