#!/usr/bin/env bash
# Sets up what is missing, builds a release binary and runs it in the
# current directory; every argument is passed on (none: scan ".").
set -euo pipefail
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$repo/scripts/setup.sh"
build=$repo/build/release
if [[ ! -f $build/build.ninja ]]; then
  cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DHUSHTALLY_TESTS=OFF >/dev/null
fi
cmake --build "$build" --target hushtally hushtally_docs >/dev/null
exec "$build/hushtally" "$@"
