#!/usr/bin/env bash
# Times discovery's walk (bench/walk_list, a Release build) against ripgrep's
# single-threaded listing, `rg --files -j1`, on a generated tree of 100,000
# files in 5,000 directories with 36 .gitignore files. Both print every path
# to /dev/null; the cache is warm; runs alternate.
#   usage: bench/walk_bench.sh [REPETITIONS]   (default 7)
set -euo pipefail
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
reps=${1:-7}
build=$repo/build/bench-release
command -v rg >/dev/null || { echo "walk_bench: rg is not installed" >&2; exit 2; }

# Warnings stay warnings here: an optimiser's false alarm elsewhere in the
# program must not stop a timing of the walk.
if ! log=$(cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DHUSHTALLY_TESTS=OFF -DHUSHTALLY_BENCHMARKS=ON -DHUSHTALLY_WERROR=OFF 2>&1 &&
  ninja -C "$build" -j2 walk_list 2>&1); then
  echo "$log" >&2
  exit 2
fi
walk_list=$build/bench/walk_list

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 "$repo/bench/make_tree.py" "$work/tree"
# The same empty user configuration for both listers.
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config
mkdir -p "$HOME"
unset GIT_CONFIG_GLOBAL GIT_DIR GIT_WORK_TREE
cd "$work/tree"

# Both must list the same files, or the timing compares different work.
"$walk_list" . | sed 's|^\./||' | LC_ALL=C sort >"$work/ours"
rg --files -j1 | LC_ALL=C sort >"$work/rg"
if ! cmp -s "$work/ours" "$work/rg"; then
  echo "walk_bench: the listings differ:" >&2
  diff "$work/ours" "$work/rg" | head -20 >&2
  exit 1
fi
echo "tree: $(find . -type f -not -path './.git/*' | wc -l) files," \
  "$(find . -type d -not -path './.git*' | wc -l) directories;" \
  "both list $(wc -l <"$work/ours")"

now_ms() { date +%s%3N; }
ours=() theirs=()
for ((i = 0; i < reps; i++)); do
  start=$(now_ms); "$walk_list" . >/dev/null; ours+=($(($(now_ms) - start)))
  start=$(now_ms); rg --files -j1 >/dev/null; theirs+=($(($(now_ms) - start)))
done
median() { printf '%s\n' "$@" | sort -n | sed -n "$((($# + 1) / 2))p"; }
ours_median=$(median "${ours[@]}")
rg_median=$(median "${theirs[@]}")
echo "walk_list    ms: ${ours[*]}  (median $ours_median)"
echo "rg --files -j1 ms: ${theirs[*]}  (median $rg_median)"
awk -v a="$ours_median" -v b="$rg_median" \
  'BEGIN { printf "ratio walk_list / rg: %.2f\n", (b > 0 ? a / b : 0) }'
