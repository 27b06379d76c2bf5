#!/usr/bin/env bash
# Checks that the folders of src/ form one direction of dependency: a file
# includes project headers only from its own folder or from a lower layer.
# The layers, lowest first (ARCHITECTURE.md describes each):
#   util < model < comments < tools < scan < policy < diff, report < history
#   < cli
# diff and report share a layer and never include each other.
set -euo pipefail
src=$(cd "$(dirname "${BASH_SOURCE[0]}")/../src" && pwd)

rank() {
  case $1 in
    util) echo 0 ;;
    model) echo 1 ;;
    comments) echo 2 ;;
    tools) echo 3 ;;
    scan) echo 4 ;;
    policy) echo 5 ;;
    diff | report) echo 6 ;;
    history) echo 7 ;;
    cli) echo 8 ;;
    main.cpp) echo 9 ;;
    *) echo unknown ;;
  esac
}

status=0
while IFS= read -r -d '' file; do
  relative=${file#"$src"/}
  folder=${relative%%/*}
  own=$(rank "$folder")
  if [[ $own == unknown ]]; then
    echo "check_layers: $relative: src/$folder is not a known layer" >&2
    status=1
    continue
  fi
  while IFS= read -r included; do
    target=${included%%/*}
    [[ $target == "$folder" ]] && continue
    theirs=$(rank "$target")
    if [[ $theirs == unknown || $theirs -ge $own ]]; then
      echo "check_layers: $relative includes \"$included\"," \
        "which is not below src/$folder" >&2
      status=1
    fi
  done < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file")
done < <(find "$src" -type f \( -name '*.h' -o -name '*.cpp' \) -print0)
exit "$status"
