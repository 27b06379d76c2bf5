#!/usr/bin/env python3
"""Compares hushtally's mypy suppressions with what mypy reads.

usage: compare.py HUSHTALLY_JSON MYPY_TSV [--show N]

MYPY_TSV is what mypy_reads.py prints for the same files (paths as the
report writes them). Agreement is on line, scope and codes.
"""
import collections
import json
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from judged import print_outcome, show_count  # noqa: E402


def main():
    show = show_count(10)
    mine = {}
    for s in json.load(open(sys.argv[1]))["ignores"]:
        if s["tool"] == "mypy":
            mine[(s["path"], s["line"])] = (s["scope"], ",".join(s["rules"]))
    theirs = {}
    for row in open(sys.argv[2], encoding="utf-8"):
        path, line, scope, codes = row.rstrip("\n").split("\t")
        theirs[(path, int(line))] = (scope, codes)
    outcome = collections.Counter()
    examples = collections.defaultdict(list)
    for key in sorted(set(mine) | set(theirs)):
        a, b = mine.get(key), theirs.get(key)
        what = ("agree" if a == b else "only hushtally" if b is None
                else "only mypy" if a is None else "differ")
        outcome[what] += 1
        if what != "agree":
            examples[what].append(f"{key[0]}:{key[1]}: hushtally {a}, mypy {b}")
    print_outcome(outcome, examples, show)


if __name__ == "__main__":
    main()
