#!/bin/bash
set -eu

# shellcheck disable=SC2086
# the flags are split on purpose

rsync $RSYNC_FLAGS \
  "$src/" "$dest/" &&
  echo $dest |
  tee -a log

# shellcheck disable=SC2029
if [ -n "$host" ]; then
  ssh "$host" "cd $dest && ls"
fi

# shellcheck disable=SC2016
cat <<EOF | sed 's/a/b/'
$HOME stays literal
EOF

# shellcheck disable=SC2046
list=$(
  ls $(dirname "$0")
)
echo "$list"
