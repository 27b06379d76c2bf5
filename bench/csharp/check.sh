#!/usr/bin/env bash
# Holds hushtally's C# lexer and scanners against tree-sitter's C# grammar on
# TREE (default /work/corpora/csharp): every comment, #pragma line and
# attribute section it finds (bench/jvm/compare_lexers.py), the range each
# section's declaration has (the R lines), and that every suppression
# reported stands where the grammar finds its comment, pragma or section
# (check_report.py). Needs node and the npm packages tree_sitter.mjs names,
# and dump_comments (a build with -DHUSHTALLY_BENCHMARKS=ON); not part of
# the test suite.
#   usage: bench/csharp/check.sh BUILD_DIR [TREE] [--list]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=$(realpath "${1:?usage: check.sh BUILD_DIR [TREE] [--list]}")
tree=${2:-/work/corpora/csharp}
list=${3:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$tree"
# The files hushtally's walk reads: the visible ones.
find . -path '*/.*' -prune -o -name '*.cs' -type f -print | sed 's|^\./||' |
  LC_ALL=C sort >"$work/files"
node "$here/tree_sitter.mjs" <"$work/files" >"$work/reference.tsv"
"$build/bench/dump_comments" <"$work/files" >"$work/hushtally.tsv"
"$build/hushtally" --format json . >"$work/report.json" || true
status=0
echo "== lexemes"
grep -v '^R' "$work/reference.tsv" >"$work/lexemes.tsv" || true
grep -v '^R' "$work/hushtally.tsv" >"$work/ours.tsv" || true
python3 "$here/../jvm/compare_lexers.py" "$work/ours.tsv" "$work/lexemes.tsv" $list || status=1
echo "== the declarations sections cover"
sort <(grep '^R' "$work/hushtally.tsv") >"$work/ours-ranges"
sort <(grep '^R' "$work/reference.tsv") >"$work/reference-ranges"
echo "sections: hushtally $(wc -l <"$work/ours-ranges"), reference $(wc -l <"$work/reference-ranges"), agreeing $(comm -12 "$work/ours-ranges" "$work/reference-ranges" | wc -l)"
if [[ -n $list ]]; then
  diff "$work/ours-ranges" "$work/reference-ranges" | sed -n 's/^</  hushtally:/p; s/^>/  reference:/p' || true
fi
cmp -s "$work/ours-ranges" "$work/reference-ranges" || status=1
echo "== the suppressions reported"
python3 "$here/check_report.py" "$work/report.json" "$work/reference.tsv" "$work/files" $list || status=1
exit "$status"
