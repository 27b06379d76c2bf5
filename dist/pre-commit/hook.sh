#!/usr/bin/env bash
# The pre-commit hook: fails when what pre-commit checks holds a suppression
# that gives no reason. pre-commit runs it from the repository's top with the
# files it checks as arguments, and says what it checks:
#   - a range (--from-ref/--to-ref, and the pre-push stage): the suppressions
#     the range adds, in the files it names;
#   - the staged change (a commit, or a plain `pre-commit run`), whose files
#     are all staged: the suppressions it adds (unstaged edits are stashed,
#     so the work tree is the staged change);
#   - any other files (--all-files, --files): every suppression in them.
# Needs hushtally on PATH.
set -euo pipefail
gate=(--only unjustified --fail-if-found)
from=${PRE_COMMIT_FROM_REF:-} to=${PRE_COMMIT_TO_REF:-}
if [[ -n $from && -n $to ]]; then
  # pre-commit names the files of `git diff FROM...TO`: the same change.
  exec hushtally --diff --diff-base "$from...$to" "${gate[@]}" -- "${@:-.}"
fi
if (($# == 0)); then
  exec hushtally --diff "${gate[@]}"
fi
declare -A staged=()
while IFS= read -r -d '' path; do staged[$path]=1; done < <(
  git diff --staged --name-only --no-ext-diff --no-renames -z \
    --diff-filter=ACMRTUXB)
for path in "$@"; do
  if [[ -z ${staged[$path]:-} ]]; then
    exec hushtally "${gate[@]}" -- "$@"
  fi
done
exec hushtally --diff "${gate[@]}" -- "$@"
