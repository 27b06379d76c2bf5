#!/usr/bin/env bash
# Times --history against git's own work on the same repository, side by
# side: each round runs every command once, in turn, so drift on a shared
# machine hits them alike. Prints the median of each, the two ratios the
# target is stated in, and the peak memory of the history runs.
#   usage: history_bench.sh BINARY REPOSITORY [COMMITS [ROUNDS]]
# For a real project's history, see make_npm_history.py.
set -euo pipefail
bin=$(realpath "$1")
repo=$2
commits=${3:-1000}
rounds=${4:-7}
cache=$(mktemp -d)
times=$(mktemp -d)
trap 'rm -rf "$cache" "$times"' EXIT
cd "$repo"
export GIT_CONFIG_GLOBAL=/dev/null GIT_CONFIG_NOSYSTEM=1

declare -A run=(
  [scan]="$bin --stats"
  [log]="git log --raw -z --no-abbrev --no-renames --first-parent -n $commits HEAD"
  [cold]="$bin --history $commits"
  [cold_cache]="$bin --history $commits --history-cache $cache/cold"
  [warm]="$bin --history $commits --history-cache $cache/warm"
)
order=(scan log cold cold_cache warm)
$bin --history "$commits" --history-cache "$cache/warm" >/dev/null 2>&1 || true

for ((r = 0; r < rounds; r++)); do
  for name in "${order[@]}"; do
    if [[ $name == cold_cache ]]; then rm -rf "$cache/cold"; fi
    # %e is too coarse for runs of tens of milliseconds.
    start=$(date +%s%N)
    /usr/bin/time -f %M -o "$times/$name.rss" ${run[$name]} >/dev/null 2>&1 || true
    end=$(date +%s%N)
    echo $(((end - start) / 1000)) >>"$times/$name"
    cat "$times/$name.rss" >>"$times/$name.rss.all"
  done
done

median() { sort -n "$1" | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
declare -A ms
for name in "${order[@]}"; do
  ms[$name]=$(median "$times/$name")
  printf '%-11s %8.1f ms  %7d KB peak  (%s)\n' "$name" \
    "$(echo "${ms[$name]} / 1000" | bc -l)" \
    "$(sort -n "$times/$name.rss.all" | tail -1)" "${run[$name]}"
done
echo "cold / (scan + log):        $(echo "${ms[cold]} / (${ms[scan]} + ${ms[log]})" | bc -l | cut -c1-5)"
echo "cold, cache written / (scan + log): $(echo "${ms[cold_cache]} / (${ms[scan]} + ${ms[log]})" | bc -l | cut -c1-5)"
echo "warm / log:                 $(echo "${ms[warm]} / ${ms[log]}" | bc -l | cut -c1-5)"
