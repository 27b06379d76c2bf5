#!/usr/bin/env bash
# Runs the binary on one case folder and compares what it printed.
#   usage: run_case.sh BINARY CASE_DIR
# A case holds `args` (one argument per line), an optional `tree/` copied to
# a fresh directory (files named dot-gitignore / dot-ignore become
# .gitignore / .ignore, so this repository's git never applies them, and
# NAME.unscanned becomes NAME, so a scan of this repository never reads
# it), an optional `setup.sh` run in that directory first (to build a git history;
# exiting with 77 skips the case, when what it needs cannot be made here),
# an optional `cwd` naming the directory under it to run in (reached as
# spelled, links included; @CWD@ in `args` stands for that spelling), an
# optional `env` of NAME=VALUE lines for the run, the expected `status`,
# `stdout` and, when it matters, `stderr`, where @WORK@ stands for the
# directory the tree was copied to, and an optional `after/` holding the
# expected content of files the run writes, each compared with the file at
# the same path in the run's directory.
# HUSHTALLY_BLESS=1 rewrites status and stdout (and stderr and the files of
# after/ when present).
set -euo pipefail
bin=$1 case_dir=$2
work=$(mktemp -d) out=$(mktemp -d) home=$(mktemp -d)
trap 'rm -rf "$work" "$out" "$home"' EXIT
if [[ -d $case_dir/tree ]]; then cp -R "$case_dir/tree/." "$work/"; fi
find "$work" -name dot-gitignore -execdir mv dot-gitignore .gitignore \;
find "$work" -name dot-ignore -execdir mv dot-ignore .ignore \;
# A fixture a scan of this repository must not meet (bytes that are not
# UTF-8, a block never closed) is stored with the suffix .unscanned.
find "$work" -name '*.unscanned' -exec sh -c 'mv "$1" "${1%.unscanned}"' _ {} \;
# Nothing of the machine's own git or user configuration leaks into a case.
export HOME=$home XDG_CONFIG_HOME=$home/.config
export GIT_CONFIG_GLOBAL=/dev/null GIT_CONFIG_NOSYSTEM=1
export GIT_AUTHOR_NAME=t GIT_AUTHOR_EMAIL=t@x.invalid
export GIT_COMMITTER_NAME=t GIT_COMMITTER_EMAIL=t@x.invalid
unset GIT_DIR GIT_WORK_TREE NO_COLOR GITHUB_SERVER_URL
if [[ -f $case_dir/setup.sh ]]; then
  setup_status=0
  (cd "$work" && bash "$case_dir/setup.sh") >/dev/null || setup_status=$?
  if ((setup_status == 77)); then exit 77; fi
  if ((setup_status != 0)); then exit "$setup_status"; fi
fi
run_dir=$work
if [[ -f $case_dir/cwd ]]; then run_dir=$work/$(<"$case_dir/cwd"); fi
args=()
if [[ -f $case_dir/args ]]; then mapfile -t args <"$case_dir/args"; fi
args=("${args[@]//@CWD@/$run_dir}")
run_env=()
if [[ -f $case_dir/env ]]; then mapfile -t run_env <"$case_dir/env"; fi
status=0
(cd "$run_dir" && env TERM=dumb "${run_env[@]}" "$bin" "${args[@]}") \
  >"$out/stdout" 2>"$out/stderr" || status=$?
echo "$status" >"$out/status"
# The directory differs on every run; messages that name it show @WORK@.
physical=$(cd "$work" && pwd -P)
for dir in "$physical" "$work"; do
  pattern=$(printf '%s' "$dir" | sed 's/[][\\/.*^$]/\\&/g')
  sed -i "s/$pattern/@WORK@/g" "$out/stdout" "$out/stderr"
done
if [[ ${HUSHTALLY_BLESS:-} == 1 ]]; then
  cp "$out/stdout" "$out/status" "$case_dir/"
  if [[ -f $case_dir/stderr ]]; then cp "$out/stderr" "$case_dir/"; fi
  if [[ -d $case_dir/after ]]; then
    (cd "$case_dir/after" && find . -type f -print0) |
      while IFS= read -r -d '' f; do cp "$work/$f" "$case_dir/after/$f"; done
  fi
  exit 0
fi
if [[ ! -f $case_dir/status ]]; then
  echo "run_case: $case_dir has no expected status file" >&2
  exit 1
fi
failed=0
for f in status stdout stderr; do
  if [[ -f $case_dir/$f ]]; then
    diff -u "$case_dir/$f" "$out/$f" || failed=1
  fi
done
if [[ -d $case_dir/after ]]; then
  while IFS= read -r -d '' f; do
    diff -u "$case_dir/after/$f" "$work/$f" || failed=1
  done < <(cd "$case_dir/after" && find . -type f -print0)
fi
exit "$failed"
