#!/usr/bin/env bash
# Times the review case, `hushtally --format json --diff --diff-base main`
# on a committed change, against `git diff --stat main` of the same change,
# for changes of N files in generated repositories (bench/make_diff_repo.py:
# a mix of edited, added, renamed and deleted files, some adding directives,
# in a base of B other files), and for one file of L lines
# `x = 1  # noqa: E501  # reason K` whose every reason the change rewrites.
# Each hushtally run is capped with timeout(1) and shows as "timeout" when
# cut. The commands alternate within each round; medians over the rounds;
# ratios of the medians. Before timing, a run of each binary must report
# exactly the suppressions the change adds or rewrites, or the script ends
# with status 1 (after the timings).
#   usage: bench/diff_bench.sh [-r ROUNDS] [-n "N..."] [-b B] [-l "L..."]
#            [-T SECONDS] HUSHTALLY [HUSHTALLY_AFTER] [-- HUSHTALLY_ARGS...]
#   defaults: 3 rounds, N "1 100 2000", B 3000, L "80000 160000", 600 s.
# -n "1 100 2000 10000" adds the big change (several minutes with a binary
# that runs git once per changed file); -n "" or -l "" skips a family.
# Extra hushtally arguments come after "--" or in $HUSHTALLY_ARGS.
set -euo pipefail
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
usage() {
  sed -n '/^#   usage:/,/^#   defaults:/p' "${BASH_SOURCE[0]}" | sed 's/^# *//' >&2
  exit 2
}

rounds=3 sizes="1 100 2000" base=3000 lines="80000 160000" limit=600
bins=() extra=()
while (($#)); do
  case $1 in
    -r) rounds=${2:?}; shift 2 ;;
    -n) sizes=$2; shift 2 ;;
    -b) base=${2:?}; shift 2 ;;
    -l) lines=$2; shift 2 ;;
    -T) limit=${2:?}; shift 2 ;;
    --) shift; extra=("$@"); break ;;
    -h | --help) usage ;;
    -*) echo "diff_bench: unknown option $1" >&2; usage ;;
    *) bins+=("$1"); shift ;;
  esac
done
# shellcheck disable=SC2206 # split on blanks, as documented
[[ -n ${HUSHTALLY_ARGS:-} ]] && extra=($HUSHTALLY_ARGS "${extra[@]}")
((${#bins[@]} == 1 || ${#bins[@]} == 2)) || usage
[[ $rounds =~ ^[1-9][0-9]*$ ]] || { echo "diff_bench: bad round count $rounds" >&2; exit 2; }
names=(before after)
((${#bins[@]} == 1)) && names=(hushtally)
for i in "${!bins[@]}"; do
  [[ -x ${bins[i]} ]] || { echo "diff_bench: ${bins[i]} is not executable" >&2; exit 2; }
  bins[i]=$(realpath "${bins[i]}")
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A signal must still run the clean-up above (once the running command
# ends): the repositories are large.
trap 'exit 130' INT TERM
# The same git configuration, none, for the repositories, hushtally's git
# runs and the git diff it is compared with.
export HOME=$work/home GIT_CONFIG_GLOBAL=/dev/null GIT_CONFIG_NOSYSTEM=1
mkdir -p "$HOME"
unset GIT_DIR GIT_WORK_TREE GIT_INDEX_FILE

ratio() {
  [[ $1 == timeout || $2 == timeout ]] && { echo -; return; }
  awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'
}
median() { printf '%s\n' "$@" | sort -n | sed -n "$((($# + 1) / 2))p"; }

failed=0
echo "load before: $(uptime)"
header="case base-files reported"
for name in "${names[@]}"; do header+=" $name-ms"; done
header+=" git-ms"
for name in "${names[@]}"; do header+=" $name/git"; done
((${#bins[@]} == 2)) && header+=" after/before"
rows=("$header")

# measure LABEL DIR EXPECTED BASE_FILES: one table row for the repository DIR.
measure() {
  local label=$1 dir=$2 expected=$3 files=$4 i r status start end
  local -a ms cut reported
  cd "$dir"
  for i in "${!bins[@]}"; do
    # The check run doubles as the warm-up.
    status=0
    timeout "$limit" "${bins[i]}" --format json --diff --diff-base main \
      "${extra[@]}" >"$work/out.json" 2>"$work/err" || status=$?
    cut[i]=0 ms[i]=
    if ((status == 124)); then
      cut[i]=1 reported[i]=timeout
      continue
    fi
    reported[i]=$(python3 -c 'import json,sys; print(len(json.load(open(sys.argv[1]))["ignores"]))' \
      "$work/out.json" 2>/dev/null) || reported[i]="no-report(status-$status)"
    if [[ ${reported[i]} != "$expected" ]]; then
      echo "diff_bench: $label: ${names[i]} reported ${reported[i]} suppressions, the change has $expected" >&2
      head -3 "$work/err" >&2
      failed=1
    fi
  done
  git diff --stat main >/dev/null
  local git_ms=
  for ((r = 0; r < rounds; r++)); do
    for i in "${!bins[@]}"; do
      ((cut[i])) && continue
      start=${EPOCHREALTIME//[.,]/}
      status=0
      timeout "$limit" "${bins[i]}" --format json --diff --diff-base main \
        "${extra[@]}" >/dev/null 2>&1 || status=$?
      end=${EPOCHREALTIME//[.,]/}
      if ((status == 124)); then cut[i]=1; else ms[i]+="$(((end - start) / 1000)) "; fi
    done
    start=${EPOCHREALTIME//[.,]/}
    git diff --stat main >/dev/null
    end=${EPOCHREALTIME//[.,]/}
    git_ms+="$(((end - start) / 1000)) "
  done
  cd "$work"
  local row meds=() g
  row="$label $files $(IFS=,; echo "${reported[*]}")"
  # shellcheck disable=SC2086 # lists of times
  g=$(median $git_ms)
  for i in "${!bins[@]}"; do
    # shellcheck disable=SC2086
    if ((cut[i])); then meds[i]=timeout; else meds[i]=$(median ${ms[i]}); fi
    row+=" ${meds[i]}"
    if ((cut[i])); then
      echo "  $label ${names[i]} ms: ${ms[i]:-}(timeout after ${limit}s)" >&2
    else
      echo "  $label ${names[i]} ms: ${ms[i]}" >&2
    fi
  done
  echo "  $label git diff --stat ms: $git_ms" >&2
  row+=" $g"
  for i in "${!bins[@]}"; do row+=" $(ratio "${meds[i]}" "$g")"; done
  ((${#bins[@]} == 2)) && row+=" $(ratio "${meds[1]}" "${meds[0]}")"
  rows+=("$row")
}

# make ARGS...: a fresh repository; sets $made (directory) and $expected,
# $files from the generator's summary.
make_repo() {
  made=$work/repo
  rm -rf "$made"
  local summary
  summary=$(python3 "$repo/bench/make_diff_repo.py" "$made" "$@")
  expected=$(sed -n 's/.*expected=\([0-9]*\).*/\1/p' <<<"$summary")
  files=$(sed -n 's/.*base_files=\([0-9]*\).*/\1/p' <<<"$summary")
  echo "  $* -> $summary" >&2
}

for n in $sizes; do
  make_repo --changed "$n" --base-files "$base"
  measure "N=$n" "$made" "$expected" "$files"
done
for l in $lines; do
  make_repo --big-lines "$l"
  measure "lines=$l" "$made" "$expected" "$files"
done
echo "load after:  $(uptime)"
echo "rounds: $rounds; hushtally arguments: --format json --diff --diff-base main${extra[*]:+ ${extra[*]}}"
printf '%s\n' "${rows[@]}" | column -t
exit "$failed"
