#!/usr/bin/env python3
"""Builds a git history out of published npm versions, for timing
--history on a real project's history when its repository cannot be
cloned.

usage: make_npm_history.py WORK_DIR [COMMITS]

Every version of `svelte` from 4.0 on and every version of `@sveltejs/kit`
that ships its sources (src/) is fetched with `npm pack` into
WORK_DIR/tarballs (kept, so a second run downloads nothing). Releases of an
older major line after a newer one came out (maintenance branches) are left
out. Ordered by publish time, the last COMMITS (default 1000) become one
commit each of a
two-package repository in WORK_DIR/repo: the commit puts the version's
package content under packages/svelte/ or packages/kit/, as the project's
own monorepo lays them out, with the publish time as author and committer
date and "NAME@VERSION" as message. Bundles the packages build at publish
time (svelte's compiler/index.js) are left out, as the project's
repository does not track them either. The first commit holds the latest
earlier version of the other package too, so both are present from the
start.
"""
import json
import os
import pathlib
import shutil
import subprocess
import sys
import tarfile

PACKAGES = {
    "svelte": "svelte",
    "kit": "@sveltejs/kit",
}
# Generated at publish time and absent from the project's repository.
LEFT_OUT = {"svelte": {"compiler/index.js"}, "kit": set()}


def npm(*args, cwd=None):
    return subprocess.run(["npm", *args], cwd=cwd, check=True,
                          capture_output=True, text=True).stdout


def tarball_name(package, version):
    return package.lstrip("@").replace("/", "-") + "-" + version + ".tgz"


def publish_times(package):
    times = json.loads(npm("view", package, "time", "--json"))
    return {v: t for v, t in times.items() if v not in ("created", "modified")}


def fetch(tarballs, package, versions):
    missing = [v for v in versions
               if not (tarballs / tarball_name(package, v)).exists()]
    for start in range(0, len(missing), 25):
        batch = missing[start:start + 25]
        npm("pack", "--silent", *[f"{package}@{v}" for v in batch],
            cwd=tarballs)
        print(f"fetched {package} {start + len(batch)}/{len(missing)}",
              file=sys.stderr)


def ships_sources(path):
    with tarfile.open(path) as tar:
        return any(m.name.startswith("package/src/") for m in tar)


def unpack(path, dest, left_out):
    if dest.exists():
        shutil.rmtree(dest)
    dest.mkdir(parents=True)
    with tarfile.open(path) as tar:
        for member in tar:
            if not member.isfile():
                continue
            name = member.name.split("/", 1)[1]
            if name in left_out:
                continue
            target = dest / name
            target.parent.mkdir(parents=True, exist_ok=True)
            with tar.extractfile(member) as src, open(target, "wb") as out:
                shutil.copyfileobj(src, out)


def git(repo, *args, env=None):
    subprocess.run(["git", *args], cwd=repo, check=True, env=env,
                   stdout=subprocess.DEVNULL)


def main():
    # An option is never a directory: it would start the download there.
    if not 2 <= len(sys.argv) <= 3 or sys.argv[1].startswith("-"):
        sys.exit("usage: make_npm_history.py WORK_DIR [COMMITS]")
    work = pathlib.Path(sys.argv[1]).resolve()
    commits = int(sys.argv[2]) if len(sys.argv) > 2 else 1000
    tarballs = work / "tarballs"
    tarballs.mkdir(parents=True, exist_ok=True)
    events = []
    for key, package in PACKAGES.items():
        times = publish_times(package)
        versions = sorted(times, key=times.get)
        if key == "svelte":
            versions = [v for v in versions if int(v.split(".")[0]) >= 4]
        fetch(tarballs, package, versions)
        # The main line only: a release of an older major after a newer
        # one came out is from a maintenance branch, which the project's
        # main branch never holds.
        newest_major = 0
        for v in versions:
            major = int(v.split(".")[0])
            if major < newest_major:
                continue
            newest_major = major
            path = tarballs / tarball_name(package, v)
            if key == "kit" and not ships_sources(path):
                continue
            events.append((times[v], key, v, path))
    events.sort()
    chosen = events[-commits:]
    first_time = chosen[0][0]
    # The other package as it stood when the history starts.
    earlier = {}
    for time, key, version, path in events:
        if time < first_time:
            earlier[key] = (time, key, version, path)

    repo = work / "repo"
    if repo.exists():
        shutil.rmtree(repo)
    repo.mkdir()
    env = dict(os.environ, GIT_CONFIG_GLOBAL="/dev/null",
               GIT_CONFIG_NOSYSTEM="1", GIT_AUTHOR_NAME="npm",
               GIT_AUTHOR_EMAIL="npm@registry.invalid",
               GIT_COMMITTER_NAME="npm",
               GIT_COMMITTER_EMAIL="npm@registry.invalid")
    git(repo, "init", "-q", "-b", "main", env=env)
    for index, (time, key, version, path) in enumerate(chosen):
        if index == 0:
            for _, other, other_version, other_path in earlier.values():
                if other != key:
                    unpack(other_path, repo / "packages" / other,
                           LEFT_OUT[other])
        unpack(path, repo / "packages" / key, LEFT_OUT[key])
        git(repo, "add", "-A", env=env)
        dated = dict(env, GIT_AUTHOR_DATE=time, GIT_COMMITTER_DATE=time)
        git(repo, "commit", "-q", "--allow-empty", "-m",
            f"{PACKAGES[key]}@{version}", env=dated)
        if index % 100 == 0:
            print(f"committed {index}/{len(chosen)}", file=sys.stderr)
    git(repo, "gc", "-q", env=env)
    print(f"{len(chosen)} commits in {repo}", file=sys.stderr)


if __name__ == "__main__":
    main()
