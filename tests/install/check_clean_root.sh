#!/usr/bin/env bash
# Builds hushtally from a clean clone in a minimal Debian 12 root, as a
# newcomer and a bare runner would: the Action's build step, then the
# README's Quick start (scripts/run.sh), which must exit 0 or 1 with no
# error lines. Takes minutes and needs root, debootstrap and Debian's
# archive, so it runs only when asked: HUSHTALLY_CLEAN_ROOT=1.
#   usage: check_clean_root.sh REPOSITORY_ROOT
# Exits 77 (skipped) when not asked or when the root cannot be made.
set -euo pipefail
repo=$1
skip() {
  echo "check_clean_root: skipped: $*"
  exit 77
}
[[ ${HUSHTALLY_CLEAN_ROOT:-0} == 1 ]] ||
  skip "set HUSHTALLY_CLEAN_ROOT=1 to build in a fresh Debian 12 root"
(($(id -u) == 0)) || skip "debootstrap and chroot need root"
command -v debootstrap >/dev/null || skip "debootstrap is not installed"

root=$(mktemp -d /var/tmp/hushtally-root.XXXXXX)
cleanup() {
  umount "$root/proc" 2>/dev/null || true
  # Never delete through a mount left in place.
  if mountpoint -q "$root/proc"; then
    echo "check_clean_root: $root/proc is still mounted; $root is left" >&2
  else
    rm -rf "$root"
  fi
}
trap cleanup EXIT
# debootstrap's own default mirror; the host's keyring checks what it gets.
debootstrap --variant=minbase bookworm "$root" >"$root.log" 2>&1 ||
  skip "debootstrap failed (no archive reachable?): $(tail -3 "$root.log")"
rm -f "$root.log"
cp /etc/resolv.conf "$root/etc/resolv.conf"
mount -t proc proc "$root/proc" 2>/dev/null || true
# The committed state only, as a clone has it.
git clone -q --no-hardlinks "$repo" "$root/src/hushtally"

inside() {
  chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root \
    CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-6}" \
    bash -c "cd /src/hushtally && $1"
}
failed=0
if ! inside 'ACTION_PATH=$PWD bash dist/action/build.sh' >"$root/action.log" 2>&1; then
  echo "check_clean_root: the Action's build step failed:"
  tail -20 "$root/action.log"
  failed=1
fi
status=0
inside 'bash scripts/run.sh' >"$root/out" 2>"$root/err" || status=$?
# Only hushtally's own lines count: apt's notes about the chroot (no
# /dev/pts, no sandbox user) are setup's, and a real machine has neither.
errors=$(grep '^hushtally:' "$root/err" |
  grep -v '^hushtally: [0-9]* ignores\? in [0-9]* files\?$' || true)
if ((status > 1)) || [[ -n $errors ]]; then
  echo "check_clean_root: the Quick start exited $status:"
  cat "$root/err"
  failed=1
fi
if ((failed)); then echo "check_clean_root: failed"; exit 1; fi
echo "check_clean_root: passed ($(wc -l <"$root/out") suppressions listed," \
  "status $status)"
