#!/usr/bin/env bash
# Installs whatever the build and the test suite need that this Debian
# machine lacks. Runs apt-get directly as root, through sudo otherwise.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# The build's own list, then git (for --diff and the tests) and the test
# and benchmark libraries.
mapfile -t packages < <(grep -v '^#' "$here/build-packages.txt")
packages+=(git libgtest-dev libgmock-dev libbenchmark-dev)
if [[ ${HUSHTALLY_SETUP_TESTS:-0} == 1 ]]; then
  # The sanitizer build and the fuzz targets use clang 14 and its runtimes.
  packages+=(clang-14 libclang-rt-14-dev clang-format-14 python3)
  # The check of the SARIF and GitLab outputs against the SARIF schema.
  packages+=(python3-jsonschema python3-rfc3987)
  # The Action's and the pre-commit hook's YAML files are parsed by a test.
  packages+=(python3-yaml)
  # The pre-commit hook is run through pre-commit itself.
  packages+=(pre-commit)
  # The install test: cpack's .deb (dpkg-shlibdeps, file), the manual page
  # (groff), the zsh and fish completions, which the shells load, and
  # lintian, which checks the .deb.
  packages+=(dpkg-dev file groff-base zsh fish lintian)
fi

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null |
      grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "setup: installing ${missing[*]}" >&2
if [[ $(id -u) -eq 0 ]]; then
  apt_get=(apt-get)
elif command -v sudo >/dev/null; then
  apt_get=(sudo apt-get)
else
  echo "setup: missing packages and no root or sudo: ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${apt_get[@]}" update -qq
"${apt_get[@]}" install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
