#!/bin/sh
# Builds the release archive.
# shellcheck disable=SC2034,SC1091 # variables are read by the sourced file

# shellcheck source=lib/common.sh
. "$(dirname "$0")/lib/common.sh"
VERSION=1.2.3

count=$#   # $# is not a comment start
for f in "$@"; do
    # shellcheck disable=SC2086 # word splitting is wanted here
    cp $f "$OUT"
    echo "$f" # shellcheck disable=SC2154
done
echo "
# shellcheck disable=SC1000
"
  #shellcheck disable=all
rm -rf build
