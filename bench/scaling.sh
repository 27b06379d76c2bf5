#!/usr/bin/env bash
# How a whole-tree scan scales with threads. For each tree and each thread
# count N (1, the powers of two below the machine's cores, and the cores),
# times `hushtally -jN --format json TREE >/dev/null` (and a "before"
# binary, when given, side by side), ripgrep searching the directive
# keywords over the same files with `rg -jN`, and the floor
# (bench/read_floor.cpp -j N: a plain parallel walk that reads every file
# the scan reads, nothing else), alternating within each round, medians over
# the rounds. Prints, per N: the medians, the ratios to ripgrep and to the
# floor, the speedup over N = 1, the peak memory, and the share of a run
# spent outside the parallel walk and scan (the merge of the threads'
# records, filtering and rendering), as the program itself measures it
# (HUSHTALLY_PHASES=1, one run per N).
#   usage: bench/scaling.sh [-n ROUNDS] [-j "1 2 4"] [-t TREE]...
#            HUSHTALLY [HUSHTALLY_BEFORE]
#   defaults: 5 rounds; TREE /work/corpora/mixed and /work/trees/synth1m.
#   bench/scaling.sh --make-tree DIR   builds the 1M-file tree in DIR: ten
#            hard-linked copies of gen-synthetic.py 100000, one git
#            repository with everything the ignore files keep added.
set -euo pipefail
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
usage() {
  sed -n '/^#   usage:/,/^#            repository/p' "${BASH_SOURCE[0]}" | sed 's/^# *//' >&2
  exit 2
}

make_tree() {
  local dir=$1 generator=${GEN_SYNTHETIC:-/work/shared/corpora/gen-synthetic.py}
  [[ ! -e $dir ]] || { echo "scaling: $dir exists" >&2; exit 2; }
  mkdir -p "$dir"
  python3 "$generator" 100000 "$dir/.one" --no-git >/dev/null
  for i in 0 1 2 3 4 5 6 7 8 9; do cp -al "$dir/.one" "$dir/copy$i"; done
  rm -rf "$dir/.one"
  # What git adds is what the ignore files keep, but for the .ignore files,
  # which git does not read: their files stay untracked.
  git -C "$dir" init -q
  git -C "$dir" -c gc.auto=0 add -A
  git -C "$dir" ls-files -z | grep -z '/vendor_ignored/' |
    xargs -0 -r git -C "$dir" rm -q --cached --
  echo "scaling: $(git -C "$dir" ls-files | wc -l) files tracked in $dir"
}

rounds=5 counts= trees=() bins=()
while (($#)); do
  case $1 in
    --make-tree) make_tree "${2:?}"; exit 0 ;;
    -n) rounds=${2:?}; shift 2 ;;
    -j) counts=${2:?}; shift 2 ;;
    -t) trees+=("${2:?}"); shift 2 ;;
    -h | --help) usage ;;
    -*) echo "scaling: unknown option $1" >&2; usage ;;
    *) bins+=("$(realpath "$1")"); shift ;;
  esac
done
((${#bins[@]} == 1 || ${#bins[@]} == 2)) || usage
((${#trees[@]})) || trees=(/work/corpora/mixed /work/trees/synth1m)
cores=$(nproc)
if [[ -z $counts ]]; then
  for ((n = 1; n < cores; n *= 2)); do counts+="$n "; done
  counts+=$cores
fi
command -v rg >/dev/null || { echo "scaling: rg is not installed" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
trap 'exit 130' INT TERM
source "$repo/bench/common.sh"

names=(hushtally before)
now() { local t=${EPOCHREALTIME//[.,]/}; echo $((t / 1000)); }
median() { printf '%s\n' "$@" | sort -n | sed -n "$((($# + 1) / 2))p"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }

# run WHAT N: one timed command, its output and errors gone.
run() {
  case $1 in
    0 | 1) "${bins[$1]}" -j"$2" --format json . >/dev/null 2>&1 || true ;;
    rg) rg -j"$2" "${globs[@]}" -e "$pattern" . >/dev/null || true ;;
    floor) "$floor" -j "$2" . 2>/dev/null || true ;;
  esac
}

for tree in "${trees[@]}"; do
  [[ -d $tree ]] || { echo "scaling: $tree is not a directory" >&2; continue; }
  cd "$tree"
  "$floor" --list . | LC_ALL=C sort >"$work/floor.list"
  rg --files -j1 "${globs[@]}" . | sed 's|^\./||' | LC_ALL=C sort >"$work/rg.list"
  echo "== $tree: files read: floor $(wc -l <"$work/floor.list"), rg $(wc -l <"$work/rg.list")"
  cmp -s "$work/floor.list" "$work/rg.list" ||
    echo "WARNING: the floor and ripgrep read different files"
  echo "load before: $(uptime)"
  whats=("${!bins[@]}" rg floor)
  for what in "${whats[@]}"; do run "$what" "$cores"; done # warm the cache
  declare -A med=()
  for n in $counts; do
    declare -A times=()
    for ((r = 0; r < rounds; r++)); do
      for what in "${whats[@]}"; do
        start=$(now)
        run "$what" "$n"
        times[$what]+="$(($(now) - start)) "
      done
    done
    for what in "${whats[@]}"; do
      # shellcheck disable=SC2086 # the list of times
      med[$what,$n]=$(median ${times[$what]})
    done
    # Peak memory and the phases, from one more run of each binary.
    line="-j$n"
    for i in "${!bins[@]}"; do
      /usr/bin/time -f %M -o "$work/rss" env HUSHTALLY_PHASES=1 \
        "${bins[i]}" -j"$n" --format json . >/dev/null 2>"$work/phases" || true
      parallel=$(awk '/^hushtally: phase walk and scan/ { print $6 }' "$work/phases")
      total=$(awk '/^hushtally: phase total/ { print $4 }' "$work/phases")
      serial=-
      [[ -n $parallel && -n $total ]] &&
        serial=$(awk -v p="$parallel" -v t="$total" 'BEGIN { printf "%.1f%%", 100 * (t - p) / t }')
      line+="  ${names[i]} ${med[$i,$n]} ms (/rg $(ratio "${med[$i,$n]}" "${med[rg,$n]}"),"
      line+=" /floor $(ratio "${med[$i,$n]}" "${med[floor,$n]}"),"
      line+=" x$(ratio "${med[$i,${counts%% *}]}" "${med[$i,$n]}"),"
      line+=" $(($(tail -1 "$work/rss") / 1024)) MB, serial $serial)"
    done
    line+="  rg ${med[rg,$n]} ms  floor ${med[floor,$n]} ms"
    echo "$line"
  done
  echo "load after:  $(uptime)"
done
