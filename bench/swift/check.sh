#!/usr/bin/env bash
# Holds hushtally's Swift lexer and SwiftLint scanner against tree-sitter's
# Swift grammar on TREE (default /work/corpora/swift): every comment it finds
# (bench/jvm/compare_lexers.py), and that every suppression reported stands
# where the grammar finds a `//` comment (bench/csharp/check_report.py).
# Needs node and the npm packages tree_sitter.js names, and dump_comments
# (a build with -DHUSHTALLY_BENCHMARKS=ON); not part of the test suite.
#   usage: bench/swift/check.sh BUILD_DIR [TREE] [--list]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=$(realpath "${1:?usage: check.sh BUILD_DIR [TREE] [--list]}")
tree=${2:-/work/corpora/swift}
list=${3:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$tree"
find . -path '*/.*' -prune -o -name '*.swift' -type f -print | sed 's|^\./||' |
  LC_ALL=C sort >"$work/files"
node "$here/tree_sitter.js" <"$work/files" >"$work/reference.tsv"
"$build/bench/dump_comments" <"$work/files" >"$work/hushtally.tsv"
"$build/hushtally" --format json . >"$work/report.json" || true
status=0
echo "== comments"
python3 "$here/../jvm/compare_lexers.py" "$work/hushtally.tsv" "$work/reference.tsv" $list || status=1
echo "== the suppressions reported"
python3 "$here/../csharp/check_report.py" "$work/report.json" "$work/reference.tsv" "$work/files" $list || status=1
exit "$status"
