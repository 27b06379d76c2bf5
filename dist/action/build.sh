#!/usr/bin/env bash
# The Action's build step: reuses the build actions/cache restored when its
# binary runs here, and otherwise installs the build dependencies with apt
# and builds the release binary. Puts the binary's directory on PATH.
#   environment: ACTION_PATH (the action's checkout), GITHUB_PATH
set -euo pipefail
src=$ACTION_PATH
build=$src/build/action
bin=$build/hushtally
if [[ -x $bin ]] && "$bin" --version >/dev/null 2>&1; then
  echo "hushtally: using the cached build ($("$bin" --version))"
else
  sudo=()
  if [[ $(id -u) -ne 0 ]]; then sudo=(sudo); fi
  export DEBIAN_FRONTEND=noninteractive
  mapfile -t packages < <(grep -v '^#' "$src/scripts/build-packages.txt")
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" apt-get install -y -qq --no-install-recommends \
    "${packages[@]}" >/dev/null
  # A newer compiler than the project's may warn where GCC 12 does not; a
  # warning must not stop a user's workflow.
  cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DHUSHTALLY_TESTS=OFF -DHUSHTALLY_WERROR=OFF >/dev/null
  cmake --build "$build" --target hushtally >/dev/null
  "$bin" --version
fi
if [[ -n ${GITHUB_PATH:-} ]]; then echo "$build" >>"$GITHUB_PATH"; fi
