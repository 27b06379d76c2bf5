#!/usr/bin/env bash
# The HCL lexer's comments beside those HCL's own scanner finds (hclsyntax,
# from Debian's golang-github-hashicorp-hcl-v2-dev), for every .tf, .tfvars
# and .hcl file under the trees given: position and raw text of each.
#   usage: bench/hcl_comments.sh COMMENT_DUMP TREE...
# COMMENT_DUMP is build/bench/bench/comment_dump (-DHUSHTALLY_BENCHMARKS=ON). Prints
# the differing lines (< hclsyntax, > lexer) and a count; not part of the
# test suite.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
comment_dump=$1
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
find "$@" -type f \( -name '*.tf' -o -name '*.tfvars' -o -name '*.hcl' \) \
  -not -path '*/.*' -print0 | sort -z >"$work/files"
(cd "$here/hcl_comments" && GO111MODULE=off GOPATH=/usr/share/gocode \
  GOCACHE=$work/cache go build -o "$work/hcl_comments" .)
xargs -0 "$work/hcl_comments" <"$work/files" >"$work/hcl.tsv"
# The lexer's lines without their end positions, which hclsyntax gives as
# the start of the next token.
xargs -0 "$comment_dump" <"$work/files" | cut -f1-3,6 >"$work/lexer.tsv"
files=$(tr -cd '\0' <"$work/files" | wc -c)
if diff "$work/hcl.tsv" "$work/lexer.tsv"; then
  echo "$files files, $(wc -l <"$work/hcl.tsv") comments: the same"
else
  echo "$files files, $(wc -l <"$work/hcl.tsv") comments by hclsyntax," \
    "$(wc -l <"$work/lexer.tsv") by the lexer: they differ (< hclsyntax, > lexer;" \
    "hclsyntax counts columns in grapheme clusters, the lexer in code points)"
  exit 1
fi
