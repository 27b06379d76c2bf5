#!/usr/bin/env python3
"""Compares the lines hushtally says RuboCop's or PHP_CodeSniffer's
directives silence with what the tool itself silences, on real files.

  usage: compare_silenced.py rubocop|phpcs HUSHTALLY TREE [--show N]

The files are those under TREE whose text holds one of the tool's
directives (`rubocop:`, `phpcs:`, `@codingStandards`). The tool runs twice
over them: as it is, and told to ignore every directive (RuboCop's
--ignore-disable-comments, PHPCS's --ignore-annotations). An offense of the
second run that the first lacks was silenced by a directive. Each must lie
in a line hushtally reports silenced, by a suppression of that tool that
names its cop or sniff (or a department, standard or category holding it,
or every rule); that is the "silenced" table. The other way, an offense the
first run still reports on a line a region or line directive of hushtally
names it for is a "reported though silenced" one: the tool did not honour
what hushtally says it does. RuboCop's directive cops (Lint/Redundant*,
Lint/MissingCopEnableDirective) and PHPCS's own notes on annotations are
left out. RuboCop 1.39 (Debian 12) reads disable, enable and todo only;
PHPCS 3.7 all its annotations, legacy ones too. Debian's rubocop and
php-codesniffer are needed; not part of the test suite.
"""

import collections
import functools
import json
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from judged import print_outcome, show_count  # noqa: E402

MARKERS = {"rubocop": ["rubocop:"], "phpcs": ["phpcs:", "@codingStandards"]}
EXTENSIONS = {"rubocop": (".rb", ".rake", ".gemspec"),
              "phpcs": (".php", ".inc", ".phtml")}
LEFT_OUT = ("Lint/RedundantCopDisableDirective", "Lint/RedundantCopEnableDirective",
            "Lint/MissingCopEnableDirective", "Lint/Syntax")


def files_of(tool, tree):
    found = []
    for directory, dirs, names in os.walk(tree):
        dirs[:] = sorted(d for d in dirs if not d.startswith("."))
        for name in sorted(names):
            path = os.path.join(directory, name)
            if not name.endswith(EXTENSIONS[tool]) or os.path.islink(path):
                continue
            with open(path, "rb") as f:
                data = f.read()
            if any(m.encode() in data for m in MARKERS[tool]):
                found.append(path)
    return found


def rubocop(files, ignore):
    offenses = set()
    with tempfile.TemporaryDirectory() as work:
        config = os.path.join(work, "config.yml")
        with open(config, "w") as f:
            f.write("AllCops:\n  NewCops: enable\n  SuggestExtensions: false\n")
        for start in range(0, len(files), 100):
            command = ["rubocop", "--format", "json", "--cache", "false",
                       "--force-exclusion", "-c", config]
            if ignore:
                command.append("--ignore-disable-comments")
            result = subprocess.run(command + files[start:start + 100],
                                    stdout=subprocess.PIPE,
                                    stderr=subprocess.DEVNULL, cwd=work)
            for f in json.loads(result.stdout)["files"]:
                for o in f["offenses"]:
                    if o["cop_name"] not in LEFT_OUT:
                        offenses.add((os.path.abspath(f["path"]),
                                      o["location"]["start_line"], o["cop_name"]))
    return offenses


def phpcs(files, ignore):
    offenses = set()
    for start in range(0, len(files), 200):
        command = ["phpcs", "--report=json", "--standard=PSR12,Squiz",
                   "-q", "--no-cache"]
        if ignore:
            command.append("--ignore-annotations")
        result = subprocess.run(command + files[start:start + 200],
                                stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        for path, report in json.loads(result.stdout)["files"].items():
            for m in report["messages"]:
                if m["source"].startswith("Internal."):
                    continue
                offenses.add((os.path.abspath(path), m["line"], m["source"]))
    return offenses


def names(tool, rule):
    """Whether a suppression naming `rules` (empty: all) covers `rule`."""
    sep = "/" if tool == "rubocop" else "."

    def covers(named):
        if not named:
            return lambda r: True
        return lambda r: any(r == n or r.startswith(n + sep) or
                             (tool == "rubocop" and "/" not in n and
                              r.split("/")[-1] == n) for n in named)
    return covers(rule)


@functools.lru_cache(maxsize=64)
def lines_of(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        return f.read().split("\n")


def annotation_line(path, line):
    text = lines_of(path)[line - 1].strip()
    return text.startswith(("//", "#", "/*", "*")) and (
        "phpcs:" in text.lower() or "@codingStandards" in text)


def main():
    show = show_count(10)
    tool, binary, tree = sys.argv[1], os.path.abspath(sys.argv[2]), sys.argv[3]
    files = [os.path.abspath(p) for p in files_of(tool, tree)]
    run = rubocop if tool == "rubocop" else phpcs
    shown = run(files, ignore=False)
    every = run(files, ignore=True)
    report = json.loads(subprocess.run(
        [binary, "--format", "json", "--tool", tool, *files],
        stdout=subprocess.PIPE).stdout)
    ranges = collections.defaultdict(list)
    for s in report["ignores"]:
        path = os.path.abspath(s["path"])
        end = s["suppressed"]["end_line"] or 10**9
        ranges[path].append((s["suppressed"]["start_line"], end,
                             names(tool, s["rules"]), s["rules"]))
    outcome = collections.Counter()
    examples = collections.defaultdict(list)
    for path, line, rule in sorted(every - shown):
        covered = any(a <= line <= b and covers(rule)
                      for a, b, covers, _ in ranges[path])
        # RuboCop reads a renamed cop's old name (Style/MethodName for
        # Naming/MethodName) as the new one; hushtally keeps names as written.
        renamed = tool == "rubocop" and any(
            a <= line <= b and any(n.split("/")[-1] == rule.split("/")[-1]
                                   for n in named)
            for a, b, _, named in ranges[path])
        # PHPCS leaves out the line of an own-line annotation whole, for
        # every sniff; hushtally lists the sniffs the annotation names.
        own_line = (not covered and not renamed and tool == "phpcs" and
                    annotation_line(path, line))
        what = ("silenced, and hushtally says so" if covered else
                "silenced, hushtally says so under the cop's former name"
                if renamed else
                "silenced on the annotation's own line, every sniff"
                if own_line else "silenced, hushtally misses it")
        outcome[what] += 1
        if not covered:
            examples[what].append(f"{path}:{line}: {rule}")
    for path, line, rule in sorted(shown):
        if any(a <= line <= b and covers(rule)
               for a, b, covers, _ in ranges[path]):
            outcome["reported though hushtally says silenced"] += 1
            examples["reported though hushtally says silenced"].append(
                f"{path}:{line}: {rule}")
    print(f"{tool}: {len(files)} files, {len(every)} offenses when directives "
          f"are ignored, {len(shown)} otherwise; hushtally "
          f"{len(report['ignores'])} suppressions")
    print_outcome(outcome, examples, show)


if __name__ == "__main__":
    main()
