#!/usr/bin/env bash
# Times a whole-tree scan, `hushtally --format json TREE >/dev/null`, against
# three references over the same files: ripgrep searching the directive
# keywords with one thread (`rg -j1`) and with every core (`rg -jN`), and the
# floor, bench/read_floor.cpp, which walks the tree and reads each of those
# files once in one thread and does nothing else. Warm cache (one untimed run
# of each first); the commands alternate within each round; medians over the
# rounds; the ratios are of the medians. Give two binaries to time a "before"
# and an "after" build side by side in the same run.
#   usage: bench/vs_rg.sh [-n ROUNDS] [-t TREE] [-j N] [--no-strace]
#            HUSHTALLY [HUSHTALLY_AFTER] [-- HUSHTALLY_ARGS...]
#   defaults: 5 rounds, TREE /work/corpora/mixed, N = nproc.
# Extra hushtally arguments (e.g. -j1) come after "--" or in $HUSHTALLY_ARGS
# (split on blanks); both binaries get them. Compare a run with -j1 against
# rg -j1 and a run with the default threads against rg -jN.
#
# The file sets: ripgrep gets a file type of the scanned extensions and the
# glob `!.*` for hidden entries; the floor filters by itself; what hushtally
# reads is
# taken from `strace -e openat` (unless --no-strace). All listings are
# compared before timing; ripgrep and the floor must agree, and a binary that
# reads a different set is reported (its ratios then compare unequal work).
set -euo pipefail
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
usage() {
  sed -n '/^#   usage:/,/^#   defaults:/p' "${BASH_SOURCE[0]}" | sed 's/^# *//' >&2
  exit 2
}

rounds=5 tree=/work/corpora/mixed threads=$(nproc) use_strace=1
bins=() extra=()
while (($#)); do
  case $1 in
    -n) rounds=${2:?}; shift 2 ;;
    -t) tree=${2:?}; shift 2 ;;
    -j) threads=${2:?}; shift 2 ;;
    --no-strace) use_strace=0; shift ;;
    --) shift; extra=("$@"); break ;;
    -h | --help) usage ;;
    -*) echo "vs_rg: unknown option $1" >&2; usage ;;
    *) bins+=("$1"); shift ;;
  esac
done
# shellcheck disable=SC2206 # split on blanks, as documented
[[ -n ${HUSHTALLY_ARGS:-} ]] && extra=($HUSHTALLY_ARGS "${extra[@]}")
((${#bins[@]} == 1 || ${#bins[@]} == 2)) || usage
[[ $rounds =~ ^[1-9][0-9]*$ ]] || { echo "vs_rg: bad round count $rounds" >&2; exit 2; }
names=(before after)
((${#bins[@]} == 1)) && names=(hushtally)
for i in "${!bins[@]}"; do
  [[ -x ${bins[i]} ]] || { echo "vs_rg: ${bins[i]} is not executable" >&2; exit 2; }
  bins[i]=$(realpath "${bins[i]}")
done
[[ -d $tree ]] || { echo "vs_rg: $tree is not a directory" >&2; exit 2; }
command -v rg >/dev/null || { echo "vs_rg: rg is not installed" >&2; exit 2; }
if ((use_strace)) && ! command -v strace >/dev/null; then
  echo "vs_rg: strace is not installed; hushtally's file set is not checked" >&2
  use_strace=0
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A signal must still run the clean-up above.
trap 'exit 130' INT TERM
# The floor, ripgrep's file set and pattern, and no user configuration.
source "$repo/bench/common.sh"
cd "$tree"

# --- the file sets -----------------------------------------------------------
"$floor" --list . | LC_ALL=C sort >"$work/floor.list"
rg --files -j1 "${globs[@]}" . | sed 's|^\./||' | LC_ALL=C sort >"$work/rg.list"
echo "tree: $tree"
echo "files read: floor $(wc -l <"$work/floor.list"), rg $(wc -l <"$work/rg.list")"
if ! cmp -s "$work/floor.list" "$work/rg.list"; then
  echo "vs_rg: the floor and ripgrep read different files (< floor, > rg):" >&2
  diff "$work/floor.list" "$work/rg.list" | head -20 >&2
  exit 1
fi
mismatch=0 statuses=()
for i in "${!bins[@]}"; do
  # A dry run that must produce a report: a binary that rejects the extra
  # arguments would otherwise be timed failing fast.
  status=0
  "${bins[i]}" --format json "${extra[@]}" . >"$work/out.json" 2>"$work/err" || status=$?
  if ! python3 -c 'import json,sys; r=json.load(open(sys.argv[1])); print(len(r["ignores"]), len(r["errors"]))' \
    "$work/out.json" >"$work/counts" 2>/dev/null; then
    echo "vs_rg: ${bins[i]} ${extra[*]} gave no JSON report (status $status):" >&2
    head -5 "$work/err" >&2
    exit 1
  fi
  read -r found errors <"$work/counts"
  statuses[i]=$status
  line="${names[i]}: status $status, $found ignores, $errors errors"
  if ((use_strace)); then
    strace -f -qq -y -e trace=openat,open -e status=successful -o "$work/trace" \
      "${bins[i]}" --format json "${extra[@]}" . >/dev/null 2>&1 || true
    # Files opened for reading below the tree, less the ignore files and
    # anything in .git: the files it scanned.
    # (A binary that reads no file of the tree leaves every grep empty.)
    { grep -v -e O_DIRECTORY -e O_PATH "$work/trace" || true; } |
      sed -n 's/.*= [0-9]*<\(.*\)>$/\1/p' |
      awk -v p="$PWD/" 'index($0, p) == 1 { print substr($0, length(p) + 1) }' |
      { grep -v -E '(^|/)\.(git|ignore|gitignore)(/|$)' || true; } |
      LC_ALL=C sort -u >"$work/h.list"
    line+=", reads $(wc -l <"$work/h.list") files"
    if cmp -s "$work/floor.list" "$work/h.list"; then
      line+=" (the same set)"
    else
      line+=" (NOT the floor's set: < floor, > ${names[i]})"
      mismatch=1
    fi
  fi
  echo "$line"
  if ((use_strace)) && ! cmp -s "$work/floor.list" "$work/h.list"; then
    diff "$work/floor.list" "$work/h.list" | grep '^[<>]' | head -10 || true
  fi
done
((mismatch)) && echo "WARNING: a binary reads another file set; its ratios compare unequal work"

# --- timing ------------------------------------------------------------------
labels=() commands=()
for i in "${!bins[@]}"; do
  labels+=("${names[i]}")
  commands+=("hushtally $i")
done
labels+=("rg -j1" "rg -j$threads" floor)
commands+=("rg 1" "rg $threads" "floor")

# run KIND ARG: one command; its output and errors go nowhere.
run() {
  case $1 in
    hushtally)
      local status=0
      "${bins[$2]}" --format json "${extra[@]}" . >/dev/null 2>&1 || status=$?
      if ((status != statuses[$2])); then
        echo "vs_rg: ${bins[$2]} exited $status, $((statuses[$2])) before" >&2
        exit 1
      fi
      ;;
    rg) rg -j"$2" "${globs[@]}" -e "$pattern" . >/dev/null || (($? == 1)) ;;
    floor) "$floor" . 2>/dev/null ;;
  esac
}

echo "load before: $(uptime)"
for c in "${!commands[@]}"; do run ${commands[c]}; done # warm the cache
declare -A times
for ((r = 0; r < rounds; r++)); do
  for c in "${!commands[@]}"; do
    start=${EPOCHREALTIME//[.,]/}
    run ${commands[c]}
    end=${EPOCHREALTIME//[.,]/}
    times[$c]+="$(((end - start) / 1000)) "
  done
done
echo "load after:  $(uptime)"

median() { printf '%s\n' "$@" | sort -n | sed -n "$((($# + 1) / 2))p"; }
declare -A med
echo "rounds: $rounds; hushtally arguments: --format json${extra[*]:+ ${extra[*]}} ."
for c in "${!commands[@]}"; do
  # shellcheck disable=SC2086 # the list of times
  med[$c]=$(median ${times[$c]})
  printf '%-12s median %6d ms   runs: %s\n' "${labels[c]}" "${med[$c]}" "${times[$c]}"
done
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }
n=${#bins[@]}
for i in "${!bins[@]}"; do
  echo "${names[i]}: /rg-j1 $(ratio "${med[$i]}" "${med[$n]}")" \
    " /rg-j$threads $(ratio "${med[$i]}" "${med[$((n + 1))]}")" \
    " /floor $(ratio "${med[$i]}" "${med[$((n + 2))]}")"
done
((n == 2)) && echo "after/before: $(ratio "${med[1]}" "${med[0]}")"
exit 0
