#!/usr/bin/env python3
"""Compares hushtally's ShellCheck ranges with the statements shfmt parses.

usage: shfmt_ranges.py HUSHTALLY_JSON ROOT [--show N]

For each next-line directive, the statement that shfmt (from PATH,
`shfmt -tojson`) finds first after the directive's line, the outermost of
those starting on that line, gives the expected range: its first line to
its last, or to the end of the here-document bodies it holds.
"""
import collections
import json
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from judged import print_outcome, show_count  # noqa: E402


def statements(node, out):
    if isinstance(node, dict):
        if "Cmd" in node and "Pos" in node and "End" in node:
            end = node["End"]["Line"]
            stack = [node]
            while stack:  # here-document bodies end where their Hdoc ends
                n = stack.pop()
                if isinstance(n, dict):
                    if n.get("Hdoc"):
                        end = max(end, n["Hdoc"]["End"]["Line"])
                    stack.extend(n.values())
                elif isinstance(n, list):
                    stack.extend(n)
            out.append((node["Pos"]["Line"], end))
        for value in node.values():
            statements(value, out)
    elif isinstance(node, list):
        for value in node:
            statements(value, out)


def main():
    report, root = sys.argv[1], sys.argv[2]
    show = show_count(10)
    records = [r for r in json.load(open(report))["ignores"]
               if r["tool"] == "shellcheck" and r["scope"] == "next-line"]
    parsed = {}
    outcome = collections.Counter()
    examples = collections.defaultdict(list)
    for r in records:
        path = os.path.join(root, r["path"])
        if path not in parsed:
            run = subprocess.run(["shfmt", "-tojson"], stdin=open(path, "rb"),
                                 capture_output=True)
            found = []
            if run.returncode == 0:
                statements(json.loads(run.stdout), found)
            parsed[path] = found if run.returncode == 0 else None
        found = parsed[path]
        if found is None:
            outcome["not parsed by shfmt"] += 1
            continue
        after = [s for s in found if s[0] > r["line"]]
        if not after:
            outcome["no statement after it"] += 1
            continue
        first = min(s[0] for s in after)
        want = (first, max(e for s, e in after if s == first))
        got = (r["suppressed"]["start_line"], r["suppressed"]["end_line"])
        what = "agrees" if got == want else "differs"
        outcome[what] += 1
        if what == "differs":
            examples[what].append(f"{r['path']}:{r['line']}: got {got}, shfmt {want}")
    print_outcome(outcome, examples, show)


if __name__ == "__main__":
    main()
