#!/usr/bin/env bash
# Builds the libFuzzer targets (clang 14, ASan and UBSan) and runs each one,
# one after another, for SECONDS seconds from its corpus in fuzz/corpus/.
#   usage: fuzz/run.sh SECONDS [TARGET...]     (default: every target)
# New inputs go to a scratch corpus (HUSHTALLY_FUZZ_WORK=DIR keeps it in
# DIR/<target> instead); fuzz/corpus/ is only read. A crash, a leak, a
# timeout or a broken check fails the run and leaves the input in
# build/fuzz/artifacts/; copy it into fuzz/corpus/<target>/ once fixed, and
# the test suite replays it from then on.
set -euo pipefail
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
seconds=${1:?usage: fuzz/run.sh SECONDS [TARGET...]}
shift
targets=("$@")
if [[ ${#targets[@]} -eq 0 ]]; then
  targets=(scan change_list hunk_headers ignore config history)
fi

build=$repo/build/fuzz
# Optimised for speed, with the standard library's own checks kept on.
cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++-14 \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS=-D_GLIBCXX_ASSERTIONS \
  -DHUSHTALLY_FUZZ=ON -DHUSHTALLY_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target "${targets[@]/#/fuzz_}"

artifacts=$build/artifacts
mkdir -p "$artifacts"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:symbolize=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

failed=()
for target in "${targets[@]}"; do
  work=${HUSHTALLY_FUZZ_WORK:-$scratch}/$target
  mkdir -p "$work"
  options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048
    -max_len=8192 -print_final_stats=1 -artifact_prefix="$artifacts/$target-")
  if [[ -f $repo/fuzz/$target.dict ]]; then
    options+=(-dict="$repo/fuzz/$target.dict")
  fi
  log=$build/$target.log
  echo "fuzz: $target for ${seconds}s" >&2
  if "$build/fuzz/fuzz_$target" "${options[@]}" "$work" \
      "$repo/fuzz/corpus/$target" >"$log" 2>&1; then
    grep -E '^stat::number_of_executed_units|^Done' "$log" >&2 || true
  else
    tail -n 60 "$log" >&2
    failed+=("$target")
  fi
done
if [[ ${#failed[@]} -gt 0 ]]; then
  echo "fuzz: failed: ${failed[*]} (inputs in $artifacts)" >&2
  exit 1
fi
echo "fuzz: no failure in ${targets[*]}" >&2
