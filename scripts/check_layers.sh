#!/usr/bin/env bash
# Checks that the folders of src/ form one direction of dependency: a file
# includes project headers only from its own folder or from a lower layer.
# The layers, lowest first (ARCHITECTURE.md describes each):
#   util < model < comments < tools < configs < scan < policy < diff, report
#   < history < cli
# diff and report share a layer and never include each other.
set -euo pipefail
src=$(cd "$(dirname "${BASH_SOURCE[0]}")/../src" && pwd)

rank() {
  case $1 in
    util) echo 0 ;;
    model) echo 1 ;;
    comments) echo 2 ;;
    tools) echo 3 ;;
    configs) echo 4 ;;
    scan) echo 5 ;;
    policy) echo 6 ;;
    diff | report) echo 7 ;;
    history) echo 8 ;;
    cli) echo 9 ;;
    main.cpp) echo 10 ;;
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
