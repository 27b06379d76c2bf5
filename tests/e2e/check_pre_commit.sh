#!/usr/bin/env bash
# Runs the pre-commit hook through Debian's pre-commit on a throwaway
# repository: a commit, a range (--from-ref/--to-ref) and --all-files, each
# failing on a suppression without a reason and passing without one.
#   usage: check_pre_commit.sh HUSHTALLY_BINARY REPOSITORY_ROOT
# Exits 77 (skipped) where pre-commit is not installed.
set -euo pipefail
bin=$(cd "$(dirname "$1")" && pwd) root=$2
if ! command -v pre-commit >/dev/null; then
  echo "check_pre_commit: skipped, pre-commit is not installed" \
    "(HUSHTALLY_SETUP_TESTS=1 bash scripts/setup.sh)"
  exit 77
fi
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export HOME=$tmp/home PRE_COMMIT_HOME=$tmp/cache PATH=$bin:$PATH
export GIT_CONFIG_GLOBAL=/dev/null GIT_CONFIG_NOSYSTEM=1
export GIT_AUTHOR_NAME=t GIT_AUTHOR_EMAIL=t@x.invalid
export GIT_COMMITTER_NAME=t GIT_COMMITTER_EMAIL=t@x.invalid
unset GIT_DIR GIT_WORK_TREE PRE_COMMIT_FROM_REF PRE_COMMIT_TO_REF
mkdir -p "$HOME"
failed=0

# The hook's repository: this checkout's hook files, as pre-commit clones it.
hooks=$tmp/hooks
mkdir -p "$hooks/dist/pre-commit"
cp "$root/.pre-commit-hooks.yaml" "$hooks/"
cp -p "$root/dist/pre-commit/hook.sh" "$hooks/dist/pre-commit/"
git -C "$hooks" init -q -b main
git -C "$hooks" add .
git -C "$hooks" commit -qm hooks
rev=$(git -C "$hooks" rev-parse HEAD)

repo=$tmp/repo
mkdir "$repo"
cd "$repo"
git init -q -b main
cat >.pre-commit-config.yaml <<YAML
repos:
  - repo: $hooks
    rev: $rev
    hooks:
      - id: hushtally
YAML
# An old unjustified suppression: a commit that only adds justified ones to
# its file passes, a whole-file check does not.
printf 'import os  # noqa: F401\n' >old.py
git add . && git commit -qm base
pre-commit install >/dev/null

# expect STATUS DESCRIPTION COMMAND...: the command's status, and its output
# when it is not the one expected.
expect() {
  local want=$1 what=$2 status=0
  shift 2
  "$@" >"$tmp/out" 2>&1 || status=$?
  if ((status != want)); then
    echo "check_pre_commit: $what: status $status, not $want"
    cat "$tmp/out"
    failed=1
  fi
}

printf 'x = 1  # noqa: E501\n' >new.py
git add new.py
expect 1 "a commit adding an unjustified noqa" git commit -qm new
printf 'x = 1  # noqa: E501  # a long URL\n' >new.py
printf 'y = 2  # type: ignore[attr-defined]  # untyped library\n' >>old.py
git add new.py old.py
expect 0 "a commit adding justified ones" git commit -qm new

git checkout -qb topic
printf 'z = 3  # noqa\n' >>new.py
git commit -qam topic --no-verify
expect 1 "--from-ref main --to-ref HEAD over an unjustified noqa" \
  pre-commit run --from-ref main --to-ref HEAD
expect 1 "--all-files" pre-commit run --all-files
expect 1 "--files old.py" pre-commit run --files old.py
git checkout -q main
expect 0 "--from-ref HEAD~1 --to-ref HEAD over justified ones" \
  pre-commit run --from-ref HEAD~1 --to-ref HEAD
expect 0 "a plain run with nothing staged" pre-commit run

if ((failed)); then echo "check_pre_commit: failed"; exit 1; fi
echo "check_pre_commit: passed"
