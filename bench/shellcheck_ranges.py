#!/usr/bin/env python3
"""Checks hushtally's ShellCheck ranges against ShellCheck itself.

usage: shellcheck_ranges.py HUSHTALLY_JSON ROOT [-j N] [--show N]

HUSHTALLY_JSON is `hushtally --format json --tool shellcheck` run in ROOT.
For every next-line directive, ShellCheck (from PATH) checks the file as it
is and with that directive's text blanked (line numbers kept); the lines
whose findings of the directive's codes go away are the lines it silences.
A directive agrees when every silenced line lies in hushtally's range;
directives that silence nothing cannot be judged and are counted apart.
"""
import collections
import concurrent.futures
import json
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from judged import print_outcome, show_count  # noqa: E402


def findings(path, text):
    with tempfile.NamedTemporaryFile("w", suffix=os.path.splitext(path)[1],
                                     dir=os.path.dirname(path), delete=False,
                                     encoding="utf-8", errors="surrogateescape") as f:
        f.write(text)
        name = f.name
    try:
        run = subprocess.run(["shellcheck", "-f", "json1", "-S", "style", name],
                             capture_output=True, text=True)
        if not run.stdout.strip():
            return None
        comments = json.loads(run.stdout)["comments"]
        return {(c["line"], c["code"]) for c in comments}
    finally:
        os.unlink(name)


def judge(root, record):
    path = os.path.join(root, record["path"])
    text = open(path, encoding="utf-8", errors="surrogateescape").read()
    lines = text.split("\n")
    line = record["line"] - 1
    column = record["column"] - 1
    blanked = lines[:]
    blanked[line] = lines[line][:column] + "#" + " " * (len(lines[line]) - column - 1)
    with_it = findings(path, text)
    without = findings(path, "\n".join(blanked))
    if with_it is None or without is None:
        return "not checked", None
    codes = {int(r.removeprefix("SC")) for r in record["rules"] if r.removeprefix("SC").isdigit()}
    silenced = sorted({l for (l, c) in without - with_it if not codes or c in codes})
    if not silenced:
        return "silences nothing here", None
    start = record["suppressed"]["start_line"]
    end = record["suppressed"]["end_line"]
    outside = [l for l in silenced if l < start or (end is not None and l > end)]
    if outside:
        return "silences lines outside the range", f"{record['path']}:{record['line']}: range {start}..{end}, ShellCheck silences {silenced}"
    return "agrees", None


def main():
    report, root = sys.argv[1], sys.argv[2]
    jobs = int(sys.argv[sys.argv.index("-j") + 1]) if "-j" in sys.argv else 4
    show = show_count(10)
    records = [r for r in json.load(open(report))["ignores"]
               if r["tool"] == "shellcheck" and r["scope"] == "next-line"]
    outcome = collections.Counter()
    examples = collections.defaultdict(list)
    multi = sum(1 for r in records if r["suppressed"]["end_line"] != r["suppressed"]["start_line"])
    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        for what, example in pool.map(lambda r: judge(root, r), records):
            outcome[what] += 1
            if example:
                examples[what].append(example)
    print(f"{len(records)} next-line directives, {multi} over more than one line")
    print_outcome(outcome, examples, show)


if __name__ == "__main__":
    main()
