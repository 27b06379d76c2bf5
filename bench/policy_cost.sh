#!/usr/bin/env bash
# Times what a ten-rule policy (bench/policy.toml) costs a whole-tree scan:
# `hushtally --format json TREE` with --no-config and with --config
# bench/policy.toml, alternating within each round, warm cache, medians
# over the rounds, and their ratio. Both runs read the same files (the
# policy leaves nothing out), so the difference is reading the file,
# judging every suppression by ten rules, and writing the violations. On a
# loaded machine the wall times drift more than the policy costs, so the
# script also reads the run's own phase times (HUSHTALLY_PHASES): the
# configuration's and the policy's share of the whole run, which the other
# processes on the machine change much less.
#   usage: bench/policy_cost.sh [-n ROUNDS] [-t TREE] HUSHTALLY [-- ARGS...]
#   defaults: 9 rounds, TREE /work/corpora/mixed.
set -euo pipefail
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
rounds=9 tree=/work/corpora/mixed extra=()
while (($#)); do
  case $1 in
    -n) rounds=${2:?}; shift 2 ;;
    -t) tree=${2:?}; shift 2 ;;
    --) shift; extra=("$@"); break ;;
    -*) sed -n 's/^#   //p' "${BASH_SOURCE[0]}" >&2; exit 2 ;;
    *) bin=$(realpath "$1"); shift ;;
  esac
done
[[ -x ${bin:-} ]] || { sed -n 's/^#   //p' "${BASH_SOURCE[0]}" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
trap 'exit 130' INT TERM
# The policy's paths are taken from its file's directory, which the tree is
# reached from.
cp "$repo/bench/policy.toml" "$work/policy.toml"
ln -s "$(realpath "$tree")" "$work/tree"
cd "$work"
export HOME=$work/home
mkdir -p "$HOME"
unset HUSHTALLY_PHASES

runs=(--no-config "--config=policy.toml")
for i in 0 1; do
  status=0
  "$bin" --format json "${runs[i]}" "${extra[@]}" tree >"$work/out.json" 2>/dev/null || status=$?
  python3 -c 'import json,sys; r=json.load(open(sys.argv[1])); print(sys.argv[2], "status", sys.argv[3], len(r["ignores"]), "ignores,", len(r.get("violations", [])), "violations")' \
    "$work/out.json" "${runs[i]}" "$status"
done

run() { "$bin" --format json "${runs[$1]}" "${extra[@]}" tree >/dev/null 2>&1 || true; }
echo "load before: $(uptime)"
run 0; run 1
declare -A times
for ((r = 0; r < rounds; r++)); do
  for i in 0 1; do
    start=${EPOCHREALTIME//[.,]/}
    run "$i"
    end=${EPOCHREALTIME//[.,]/}
    times[$i]+="$(((end - start) / 100)) "
  done
done
echo "load after:  $(uptime)"
median() { printf '%s\n' "$@" | sort -n | sed -n "$((($# + 1) / 2))p"; }
for i in 0 1; do
  # shellcheck disable=SC2086 # the list of times
  m[$i]=$(median ${times[$i]})
  printf '%-22s median %6.1f ms   runs (0.1 ms): %s\n' "${runs[i]}" \
    "$(awk -v t="${m[$i]}" 'BEGIN { print t / 10 }')" "${times[$i]}"
done
minimum() { printf '%s\n' "$@" | sort -n | head -1; }
# shellcheck disable=SC2086 # the lists of times
low0=$(minimum ${times[0]}) low1=$(minimum ${times[1]})
awk -v a="${m[1]}" -v b="${m[0]}" -v c="$low1" -v d="$low0" \
  'BEGIN { printf "policy/none: %.3f (medians), %.3f (fastest runs)\n", a / b, c / d }'

# The phases of the policy's run: what reading the file and judging cost,
# against the whole run, medians over the rounds.
shares=() costs=()
for ((r = 0; r < rounds; r++)); do
  HUSHTALLY_PHASES=1 "$bin" --format json "${runs[1]}" "${extra[@]}" tree \
    2>"$work/phases" >/dev/null || true
  read -r cost total < <(awk '/phase (configuration|policy) / { c += $4 }
    / phase total / { t = $4 } END { print c, t }' "$work/phases")
  costs+=("$cost")
  shares+=("$(awk -v c="$cost" -v t="$total" 'BEGIN { printf "%.4f", c / t }')")
done
median_real() { printf '%s\n' "$@" | sort -g | sed -n "$((($# + 1) / 2))p"; }
echo "phases configuration + policy: median $(median_real "${costs[@]}") ms," \
  "$(awk -v s="$(median_real "${shares[@]}")" 'BEGIN { printf "%.1f%%", s * 100 }') of the run"
