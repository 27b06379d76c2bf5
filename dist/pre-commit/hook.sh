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
# A repository with a configuration file (hushtally.toml) is judged by its
# rules and gate instead, as a run of hushtally there reads it (for a
# change, from the commit the change starts at). Needs hushtally on PATH.
set -euo pipefail
# The gate, for a run with the options given.
gate_for() {
  gate=()
  local settings
  if settings=$(hushtally "$@" --print-config --format json) &&
    grep -q '^  "file": null,$' <<<"$settings"; then
    gate=(--only unjustified --fail-if-found)
  fi
}
from=${PRE_COMMIT_FROM_REF:-} to=${PRE_COMMIT_TO_REF:-}
if [[ -n $from && -n $to ]]; then
  # pre-commit names the files of `git diff FROM...TO`: the same change.
  gate_for --diff --diff-base "$from...$to"
  exec hushtally --diff --diff-base "$from...$to" "${gate[@]}" -- "${@:-.}"
fi
if (($# == 0)); then
  gate_for --diff
  exec hushtally --diff "${gate[@]}"
fi
declare -A staged=()
while IFS= read -r -d '' path; do staged[$path]=1; done < <(
  git diff --staged --name-only --no-ext-diff --no-renames -z \
    --diff-filter=ACMRTUXB)
for path in "$@"; do
  if [[ -z ${staged[$path]:-} ]]; then
    gate_for
    exec hushtally "${gate[@]}" -- "$@"
  fi
done
gate_for --diff
exec hushtally --diff "${gate[@]}" -- "$@"
