#!/usr/bin/env python3
"""Builds a git repository holding a change to measure `hushtally --diff` on,
for bench/diff_bench.sh.

  usage: make_diff_repo.py DEST --changed N [--base-files B] [--seed S]
         make_diff_repo.py DEST --big-lines L

--changed: branch `main` holds B files (default 3000) besides the ones the
change edits, renames or deletes; branch `change` (checked out) holds one
commit changing N files: about half edited, a fifth added, the rest renamed
(half of them edited too) or deleted, in Python, JavaScript, TypeScript,
Rust, shell and Markdown. Some edits and added files carry directives, some
do not.
--big-lines: `main` holds one Python file of L lines
`x = 1  # noqa: E501  # reason K`, and `change` rewrites every reason.

Prints one line, `expected=K`: the suppressions on lines the change adds or
rewrites, which `hushtally --diff --diff-base main` must report.
Every line of a generated file carries the file's own identifier, so git
never pairs two different files as a rename.
"""

import argparse
import os
import random
import subprocess

GIT_ENV = dict(os.environ, GIT_CONFIG_GLOBAL="/dev/null", GIT_CONFIG_NOSYSTEM="1")
for variable in ("GIT_DIR", "GIT_WORK_TREE", "GIT_INDEX_FILE"):
    GIT_ENV.pop(variable, None)


def git(dest, *args):
    subprocess.run(["git", "-c", "user.name=t", "-c", "user.email=t@x.invalid",
                    *args], cwd=dest, env=GIT_ENV, check=True,
                   stdout=subprocess.DEVNULL)


def commit_all(dest, message):
    git(dest, "add", "-A")
    git(dest, "commit", "-q", "--no-verify", "-m", message)


# Per language: the extension, a plain line, a directive line (its own line
# or trailing), each formatted with the file's identifier and a counter.
LANGUAGES = [
    ("py", "    v_{u}_{k} = compute_{u}({k}) + {k}",
     "    v_{u}_{k} = compute_{u}({k})  # noqa: E501"),
    ("js", "  const v_{u}_{k} = compute_{u}({k});",
     "  // eslint-disable-next-line no-console -- why {u} {k}"),
    ("ts", "  let v_{u}_{k}: number = compute_{u}({k});",
     "  // @ts-expect-error: legacy {u} {k}"),
    ("rs", "    let v_{u}_{k} = compute_{u}({k});",
     "    #[allow(unused_variables)] let w_{u}_{k} = {k};"),
    ("sh", "v_{u}_{k}=$(compute_{u} {k})",
     "# shellcheck disable=SC2086 # word splitting wanted {u} {k}"),
    ("md", "Line {k} of the notes on {u}.", None),
]
WEIGHTS = [30, 25, 15, 15, 8, 7]


class Source:
    """A generated file: its language and its lines."""

    def __init__(self, rng, uid, with_directives):
        self.uid = uid
        self.language = rng.choices(LANGUAGES, WEIGHTS)[0]
        self.counter = 0
        self.directive_lines = 0
        # Some base files hold a directive now and then, like real code.
        rate = 0.03 if with_directives and rng.random() < 0.4 else 0
        self.lines = [self.line(rng.random() < rate)
                      for _ in range(rng.randint(40, 300))]

    @property
    def directive_capable(self):
        return self.language[2] is not None

    def line(self, directive):
        self.counter += 1
        directive = directive and self.directive_capable
        self.directive_lines += directive
        template = self.language[2] if directive else self.language[1]
        return template.format(u=self.uid, k=self.counter)

    def text(self):
        return "\n".join(self.lines) + "\n"


def write(dest, path, source):
    full = os.path.join(dest, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w") as f:
        f.write(source.text())


def path_for(index, source):
    return f"pkg{index % 40:02d}/mod{index % 23:02d}/f{index}.{source.language[0]}"


def make_change(dest, changed, base_files, seed):
    rng = random.Random(seed)
    added = changed * 20 // 100
    renamed = changed * 15 // 100
    deleted = changed * 15 // 100
    edited = changed - added - renamed - deleted
    touched = edited + renamed + deleted
    files = {}
    for index in range(base_files + touched):
        source = Source(rng, f"b{index}", with_directives=True)
        files[path_for(index, source)] = source
    for path, source in files.items():
        write(dest, path, source)
    git(dest, "init", "-q", "-b", "main")
    commit_all(dest, "base")
    git(dest, "checkout", "-q", "-b", "change")

    order = sorted(files)
    rng.shuffle(order)
    # Renamed-and-edited files come from those without directives: when
    # there are too many files for git to look for inexact renames, they show
    # as deleted and added, and every line of theirs counts as new.
    moved_edited = [p for p in order if not files[p].directive_lines]
    moved_edited = set(moved_edited[:renamed // 2])
    others = [p for p in order if p not in moved_edited]
    moved_plain = others[:renamed - len(moved_edited)]
    staying = others[len(moved_plain):]
    expected = 0
    for number, path in enumerate(staying[:edited]):
        source = files[path]
        if rng.random() < 0.3:  # a rewritten line as well
            source.lines[rng.randrange(len(source.lines))] = source.line(False)
        new = [source.line(False) for _ in range(rng.randint(1, 4))]
        # The first edit always adds one, so that even N=1 is checked.
        if source.directive_capable and (number == 0 or rng.random() < 0.5):
            new.insert(rng.randrange(len(new) + 1), source.line(True))
            expected += 1
        spot = rng.randrange(len(source.lines) + 1)
        source.lines[spot:spot] = new
        write(dest, path, source)
    for path in sorted(moved_edited) + moved_plain:
        source = files[path]
        target = os.path.join(os.path.dirname(path), "renamed",
                              os.path.basename(path))
        os.makedirs(os.path.join(dest, os.path.dirname(target)), exist_ok=True)
        os.rename(os.path.join(dest, path), os.path.join(dest, target))
        if path in moved_edited:  # one plain line more
            source.lines.insert(rng.randrange(len(source.lines) + 1),
                                source.line(False))
            write(dest, target, source)
    for path in staying[edited:edited + deleted]:
        os.remove(os.path.join(dest, path))
    for index in range(added):
        source = Source(rng, f"n{index}", with_directives=False)
        if rng.random() < 0.5 and source.directive_capable:
            for _ in range(rng.randint(1, 3)):
                source.lines.insert(rng.randrange(len(source.lines) + 1),
                                    source.line(True))
                expected += 1
        write(dest, f"new{index % 17:02d}/n{index}.{source.language[0]}", source)
    commit_all(dest, f"change {changed} files")
    print(f"expected={expected} base_files={len(files)} edited={edited} "
          f"added={added} renamed={renamed} deleted={deleted}")


def make_big(dest, lines):
    path = os.path.join(dest, "big.py")
    with open(path, "w") as f:
        f.writelines(f"x = 1  # noqa: E501  # reason {k}\n" for k in range(lines))
    git(dest, "init", "-q", "-b", "main")
    commit_all(dest, "base")
    git(dest, "checkout", "-q", "-b", "change")
    with open(path, "w") as f:
        f.writelines(f"x = 1  # noqa: E501  # reason {k} edited\n"
                     for k in range(lines))
    commit_all(dest, "edit every reason")
    print(f"expected={lines} base_files=1")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("dest")
    parser.add_argument("--changed", type=int)
    parser.add_argument("--base-files", type=int, default=3000)
    parser.add_argument("--big-lines", type=int)
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    os.makedirs(args.dest, exist_ok=True)
    if args.big_lines is not None:
        make_big(args.dest, args.big_lines)
    elif args.changed is not None:
        make_change(args.dest, args.changed, args.base_files, args.seed)
    else:
        parser.error("give --changed N or --big-lines L")


if __name__ == "__main__":
    main()
