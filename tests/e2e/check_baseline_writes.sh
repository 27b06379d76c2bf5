#!/usr/bin/env bash
# What --write-baseline leaves when it is cut off, and what it keeps of the
# file it replaces.
#   usage: check_baseline_writes.sh HUSHTALLY_BINARY
set -euo pipefail
bin=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cd "$tmp"
failed=0
for i in $(seq 1 200); do printf 'x%d = 1  # noqa: E501\n' "$i"; done >app.py
printf '{"version": 1, "entries": []}\n' >base.json

# Killed halfway through the write (a file size limit ends the process as a
# signal it does not catch would): the old file stays, and no temporary one.
status=0
(ulimit -f 8 && exec "$bin" --write-baseline base.json app.py) \
  >/dev/null 2>&1 || status=$?
left=$(find . -mindepth 1 -not -name app.py -not -name base.json)
if ((status == 0)) || [[ -n $left ]] ||
  [[ $(<base.json) != '{"version": 1, "entries": []}' ]]; then
  echo "check_baseline_writes: cut off: status $status, left: ${left:-nothing}"
  failed=1
fi

# As root, the replaced file keeps its owner, group and mode.
if (($(id -u) == 0)); then
  chown 4321:4322 base.json
  chmod 0604 base.json
  "$bin" --write-baseline base.json app.py >/dev/null 2>&1
  kept=$(stat -c '%u:%g %a' base.json)
  if [[ $kept != "4321:4322 604" ]]; then
    echo "check_baseline_writes: the replaced file is now $kept"
    failed=1
  fi
fi

if ((failed)); then echo "check_baseline_writes: failed"; exit 1; fi
echo "check_baseline_writes: passed"
