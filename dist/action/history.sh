#!/usr/bin/env bash
# The Action's history step: appends to the job summary a chart of the
# suppressions over the last N commits of the base branch (of the checked-out
# commit outside a pull request). The chart is context, not a gate: a
# history it cannot read (a shallow checkout) is a warning, and the step
# passes.
#   environment: INPUT_HISTORY, INPUT_PATHS, and what the runner sets:
#   GITHUB_EVENT_NAME, GITHUB_BASE_REF, GITHUB_STEP_SUMMARY
set -euo pipefail

count=${INPUT_HISTORY:-}
if [[ -z $count || $count == 0 ]]; then exit 0; fi
if [[ ! $count =~ ^[1-9][0-9]*$ ]]; then
  echo "::error title=hushtally::the history input is '${count}'; it takes a number of commits"
  exit 2
fi
if [[ -z ${GITHUB_STEP_SUMMARY:-} ]]; then
  echo "hushtally: GITHUB_STEP_SUMMARY is not set: no job summary to chart in"
  exit 0
fi

ref=HEAD
if [[ ${GITHUB_EVENT_NAME:-} == pull_request* && -n ${GITHUB_BASE_REF:-} ]]; then
  ref=origin/$GITHUB_BASE_REF
fi

paths=()
while IFS= read -r path; do
  if [[ -n $path ]]; then paths+=("$path"); fi
done <<<"${INPUT_PATHS:-.}"
if ((${#paths[@]} == 0)); then paths=(.); fi

chart=$(mktemp)
errors=$(mktemp)
trap 'rm -f "$chart" "$errors"' EXIT
status=0
hushtally --history "$count@$ref" --format markdown -- "${paths[@]}" \
  >"$chart" 2>"$errors" || status=$?
cat "$errors" >&2
if [[ -s $chart ]]; then
  cat "$chart" >>"$GITHUB_STEP_SUMMARY"
  echo "hushtally: the job summary charts the suppressions over at most $count commits of $ref"
fi
if ((status != 0)); then
  # The first line says why; the workflow command takes one line.
  reason=$(head -n 1 "$errors" | sed 's/^hushtally: //')
  reason=${reason//%/%25}
  echo "::warning title=hushtally history::${reason:-the history could not be read}"
fi
