#!/usr/bin/env bash
# Compares the comments the lexer finds in the Ruby and PHP files of a tree
# with those Ruby's own lexer (Ripper) and PHP's tokenizer (token_get_all)
# find, position by position, and checks that each Ruby or PHP suppression
# hushtally reports (but Sorbet's, read in the raw text) lies in a comment
# they find. Files the language's own tools reject (a syntax error, not
# UTF-8) are named and left out. Needs Debian's ruby and php-cli and a build
# with -DHUSHTALLY_BENCHMARKS=ON (for bench/comment_list); not part of the
# test suite.
#   usage: bench/ruby_php/compare_comments.sh BUILD_DIR TREE
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=$(cd "${1:?usage: compare_comments.sh BUILD_DIR TREE}" && pwd)
tree=$(cd "${2:?usage: compare_comments.sh BUILD_DIR TREE}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

find "$tree" -type f -not -path '*/.*' \( -name '*.rb' -o -name '*.rbi' \
  -o -name '*.rake' -o -name '*.gemspec' -o -name '*.ru' -o -name '*.jbuilder' \
  -o -name '*.podspec' -o -name '*.thor' -o -name Rakefile -o -name Gemfile \) \
  >"$work/ruby.list"
# Scripts without an extension, by their shebang.
find "$tree" -type f -not -path '*/.*' -not -name '*.*' -print0 |
  while IFS= read -r -d '' path; do
    head -c 128 "$path" | head -n 1 | grep -qaE '^#!.*[/ ](j?ruby[0-9.]*|php[0-9.]*)( |$)' || continue
    case $(head -c 128 "$path" | head -n 1) in
      *php*) echo "$path" >>"$work/php.scripts" ;;
      *) echo "$path" >>"$work/ruby.list" ;;
    esac
  done
LC_ALL=C sort -o "$work/ruby.list" "$work/ruby.list"
find "$tree" -type f -not -path '*/.*' \( -name '*.php' -o -name '*.phtml' \
  -o -name '*.php[3-8]' -o -name '*.phps' -o -name '*.inc' \) \
  >"$work/php.list"
[[ -f $work/php.scripts ]] && cat "$work/php.scripts" >>"$work/php.list"
LC_ALL=C sort -o "$work/php.list" "$work/php.list"
ruby "$here/ruby_comments.rb" <"$work/ruby.list" >"$work/ruby.theirs" 2>"$work/ruby.rejected" || true
php "$here/php_comments.php" <"$work/php.list" >"$work/php.theirs" 2>"$work/php.rejected" || true
status=0
for language in ruby php; do
  cut -d: -f1 "$work/$language.rejected" >"$work/$language.skip"
  grep -v -x -F -f "$work/$language.skip" "$work/$language.list" >"$work/$language.kept" || true
  "$build/bench/comment_list" <"$work/$language.kept" | LC_ALL=C sort >"$work/$language.mine"
  LC_ALL=C sort "$work/$language.theirs" >"$work/$language.sorted"
  echo "$language: $(wc -l <"$work/$language.kept") files, $(wc -l <"$work/$language.sorted") comments" \
    "by the language's own lexer, $(wc -l <"$work/$language.mine") by hushtally's;" \
    "$(wc -l <"$work/$language.skip") files it rejects left out"
  if ! diff "$work/$language.sorted" "$work/$language.mine" >"$work/$language.diff"; then
    echo "  differ (< theirs, > hushtally's):"
    head -20 "$work/$language.diff"
    status=1
  fi
done
# Every suppression lies on a line of a comment their lexers find.
"$build/hushtally" --format json --tool rubocop --tool standard --tool phpcs \
  --tool phpstan --tool psalm "$tree" >"$work/report.json" || true
python3 - "$work" "$tree" <<'PY' || status=1
import json, os, sys
work, tree = sys.argv[1], sys.argv[2]
lines = {}
for language in ("ruby", "php"):
    for row in open(os.path.join(work, f"{language}.theirs"), encoding="utf-8"):
        path, line, _, end = row.rstrip("\n").split("\t")
        for n in range(int(line), int(end) + 1):
            lines.setdefault(path, set()).add(n)
skipped = set()
for language in ("ruby", "php"):
    skipped |= {l.rstrip("\n") for l in open(os.path.join(work, f"{language}.skip"))}
outside, left_out = [], 0
report = json.load(open(os.path.join(work, "report.json")))
for s in report["ignores"]:
    path = os.path.join(tree, s["path"])
    if path in skipped:
        left_out += 1
    elif s["line"] not in lines.get(path, ()):
        outside.append(f"{s['path']}:{s['line']}: {s['raw'][:100]}")
print(f"suppressions: {len(report['ignores'])}, outside every comment: "
      f"{len(outside)}, in files their lexers reject: {left_out}")
for entry in outside[:20]:
    print("  " + entry)
sys.exit(1 if outside else 0)
PY
exit "$status"
