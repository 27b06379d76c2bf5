#!/usr/bin/env python3
"""Compares hushtally's Rust suppressions with the item spans syn gives.

usage: compare.py HUSHTALLY_JSON SYN_TSV [--show N]

HUSHTALLY_JSON is `hushtally --format json --tool rust TREE`; SYN_TSV what
rust_items prints for the same files. An inner attribute of the file itself
silences the whole file; any other inner attribute the node it stands in,
from its first line to its last; an outer attribute from its own line to
the end of the node it stands on. Prints the counts of agreements and of
each kind of difference, and the first N differences of each kind.
"""
import collections
import json
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from judged import print_outcome, show_count  # noqa: E402


def main():
    report, spans = sys.argv[1], sys.argv[2]
    show = show_count(5)
    judged = {}
    for row in open(spans, encoding="utf-8"):
        path, line, column, style, kind, start, end = row.rstrip("\n").split("\t")
        judged[(path, int(line), int(column))] = (style, kind, int(start), int(end))
    outcome = collections.Counter()
    examples = collections.defaultdict(list)
    for s in json.load(open(report, encoding="utf-8"))["ignores"]:
        if s["tool"] != "rust":
            continue
        key = (s["path"], s["line"], s["column"])
        if key not in judged:
            outcome["not seen by syn (macro bodies)"] += 1
            continue
        style, kind, start, end = judged[key]
        got = (s["scope"], s["suppressed"]["start_line"], s["suppressed"]["end_line"])
        if style == "inner" and kind == "file":
            want = ("file", 1, None)
        elif style == "inner":
            want = ("block", start, end)
        else:
            want = ("next-line", s["line"], end)
        if got == want:
            outcome["agree"] += 1
            continue
        if style == "inner":
            what = "inner attribute in a " + kind
        elif got[2] is None or (want[2] is not None and got[2] > want[2]):
            what = "outer: runs on past the " + kind
        else:
            what = "outer: stops before the end of the " + kind
        outcome[what] += 1
        examples[what].append(f"{s['path']}:{s['line']}: got {got}, syn {want}")
    print_outcome(outcome, examples, show)


if __name__ == "__main__":
    main()
