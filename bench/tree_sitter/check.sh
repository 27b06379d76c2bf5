#!/usr/bin/env bash
# Holds hushtally's C# or Swift lexer and scanners against tree-sitter's
# grammar of the language on TREE (default /work/corpora/LANGUAGE): every
# comment it finds and, in C#, every #pragma line and attribute section
# (bench/jvm/compare_lexers.py); in C#, the last line of the declaration
# each section stands on (the R lines); and that every suppression reported
# stands where the grammar finds its comment, pragma or section
# (check_report.py). Needs node and the npm packages csharp.mjs and swift.js
# name, and dump_comments (a build with -DHUSHTALLY_BENCHMARKS=ON); not part
# of the test suite. samples/ holds every string form of each language.
#   usage: bench/tree_sitter/check.sh csharp|swift BUILD_DIR [TREE] [--list]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
language=${1:?usage: check.sh csharp|swift BUILD_DIR [TREE] [--list]}
build=$(realpath "${2:?usage: check.sh csharp|swift BUILD_DIR [TREE] [--list]}")
tree=${3:-/work/corpora/$language}
list=${4:-}
case $language in
  csharp) extension=cs reference=(node "$here/csharp.mjs") ;;
  swift) extension=swift reference=(node "$here/swift.js") ;;
  *) echo "check.sh: no grammar for $language" >&2; exit 2 ;;
esac
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$tree"
# The files hushtally's walk reads: the visible ones.
find . -path '*/.*' -prune -o -name "*.$extension" -type f -print |
  sed 's|^\./||' | LC_ALL=C sort >"$work/files"
"${reference[@]}" <"$work/files" >"$work/reference.tsv"
"$build/bench/dump_comments" <"$work/files" >"$work/hushtally.tsv"
"$build/hushtally" --format json . >"$work/report.json" || true
status=0
echo "== lexemes"
grep -v '^R' "$work/reference.tsv" >"$work/lexemes.tsv" || true
grep -v '^R' "$work/hushtally.tsv" >"$work/ours.tsv" || true
python3 "$here/../jvm/compare_lexers.py" "$work/ours.tsv" "$work/lexemes.tsv" $list || status=1
if [[ $language == csharp ]]; then
  echo "== the declarations sections cover"
  { grep '^R' "$work/hushtally.tsv" || true; } | sort >"$work/ours-ranges"
  { grep '^R' "$work/reference.tsv" || true; } | sort >"$work/reference-ranges"
  echo "sections: hushtally $(wc -l <"$work/ours-ranges"), reference" \
    "$(wc -l <"$work/reference-ranges"), agreeing" \
    "$(comm -12 "$work/ours-ranges" "$work/reference-ranges" | wc -l)"
  if [[ -n $list ]]; then
    diff "$work/ours-ranges" "$work/reference-ranges" |
      sed -n 's/^</  hushtally:/p; s/^>/  reference:/p' || true
  fi
  cmp -s "$work/ours-ranges" "$work/reference-ranges" || status=1
fi
echo "== the suppressions reported"
python3 "$here/check_report.py" "$work/report.json" "$work/reference.tsv" "$work/files" $list || status=1
exit "$status"
