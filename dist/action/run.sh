#!/usr/bin/env bash
# The Action's report step: runs hushtally once for the report (annotations
# and the job summary by default) and, when a change is compared, once more
# as the gate that fails the step.
#   environment: INPUT_BASE, INPUT_WHOLE_TREE, INPUT_FORMAT, INPUT_GATE, INPUT_COVERED, INPUT_PATHS,
#   INPUT_OUTPUT, INPUT_SUMMARY, INPUT_MAX_ENTRIES, INPUT_SHA, and what the
#   runner sets: GITHUB_EVENT_NAME, GITHUB_BASE_REF, GITHUB_REPOSITORY,
#   GITHUB_STEP_SUMMARY
set -euo pipefail

base=${INPUT_BASE:-}
# A pull request compares with where it forked from its base branch.
if [[ -z $base && ${GITHUB_EVENT_NAME:-} == pull_request* &&
  -n ${GITHUB_BASE_REF:-} ]]; then
  base=origin/$GITHUB_BASE_REF
fi
change=()
if [[ -n $base && ${INPUT_WHOLE_TREE:-false} != true ]]; then
  change=(--diff --diff-base "$base")
  if [[ ${INPUT_COVERED:-false} == true ]]; then change+=(--diff-covered); fi
fi

# An empty input is what an unset `${{ vars.X }}` gives: the default, which
# is the configuration file's gate when hushtally reads one (for a compared
# change, the base revision's), and unjustified otherwise.
gate_kind=${INPUT_GATE:-}
if [[ -z $gate_kind ]]; then
  settings=$(hushtally "${change[@]}" --print-config --format json) || exit 2
  gate_kind=config
  if grep -q '^  "file": null,$' <<<"$settings"; then gate_kind=unjustified; fi
fi
case $gate_kind in
  none | config) gate=() ;;
  any) gate=(--fail-if-found) ;;
  unjustified | blanket) gate=(--only "$gate_kind" --fail-if-found) ;;
  *)
    echo "::error title=hushtally::the gate input is '${gate_kind}'; it takes config, unjustified, blanket, any or none"
    exit 2
    ;;
esac

paths=()
while IFS= read -r path; do
  if [[ -n $path ]]; then paths+=("$path"); fi
done <<<"${INPUT_PATHS:-.}"
if ((${#paths[@]} == 0)); then paths=(.); fi

report=(--format "${INPUT_FORMAT:-github}"
  --max-entries "${INPUT_MAX_ENTRIES:-20}")
if [[ -n ${GITHUB_REPOSITORY:-} && -n ${INPUT_SHA:-} ]]; then
  report+=(--github-repo "$GITHUB_REPOSITORY" --github-sha "$INPUT_SHA")
fi
if [[ ${INPUT_SUMMARY:-true} != true ]]; then unset GITHUB_STEP_SUMMARY; fi

# The report never fails the step: a configuration's gate exits 1 on a
# broken rule, and the gate below decides.
status=0
if [[ -n ${INPUT_OUTPUT:-} ]]; then
  hushtally "${change[@]}" "${report[@]}" -- "${paths[@]}" >"$INPUT_OUTPUT" ||
    status=$?
else
  hushtally "${change[@]}" "${report[@]}" -- "${paths[@]}" || status=$?
fi
if ((status == 2)); then exit 2; fi

# The gate judges only what a change adds: a whole-tree run reports.
if ((${#change[@]} > 0)) && [[ $gate_kind != none ]]; then
  echo "hushtally: the gate ($gate_kind):"
  hushtally "${change[@]}" "${gate[@]}" --color never -- "${paths[@]}"
fi
