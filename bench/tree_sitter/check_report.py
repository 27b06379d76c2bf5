#!/usr/bin/env python3
"""Holds hushtally's report on a tree against a parser's listing of it
(bench/tree_sitter/csharp.mjs or swift.js): every
suppression of a comment tool starts where the parser finds a `//`
comment; every C# pragma and attribute section where it finds one; and an
attribute section's range ends on the last line of the node it stands on
(scope file for `[assembly: ...]` and `[module: ...]`).

  usage: bench/tree_sitter/check_report.py REPORT_JSON REFERENCE_TSV FILES [--list]

Only the suppressions in the files FILES lists (one path a line, the files
the parser read) are held against it.

Prints the counts and each suppression that does not agree; exits 1 when
one does not.
"""

import collections
import json
import sys

COMMENT_TOOLS = {"resharper", "swiftlint", "sonarqube", "wordwarden"}


def main():
    report = json.load(open(sys.argv[1], encoding="utf-8"))
    listing = "--list" in sys.argv
    with open(sys.argv[3], encoding="utf-8", errors="replace") as f:
        files = {line.rstrip("\n") for line in f}
    comments, attributes, ends = set(), set(), {}
    with open(sys.argv[2], encoding="utf-8", errors="replace") as f:
        for line in f:
            entry = line.rstrip("\n").split("\t")
            place = (entry[1], int(entry[2]), int(entry[3]))
            if entry[0] == "K":
                comments.add(place + (entry[4],))
            elif entry[0] == "@":
                attributes.add(place)
            elif entry[0] == "R":
                ends[place] = entry[4]
    checked = collections.Counter()
    wrong = []
    for s in report["ignores"]:
        path = s["path"][2:] if s["path"].startswith("./") else s["path"]
        if path not in files:
            continue
        place = (path, s["line"], s["column"])
        tool = s["tool"]
        if tool in COMMENT_TOOLS:
            kind = "line" if s["raw"].startswith("//") else "block"
            ok = place + (kind,) in comments
            what = "in a comment"
        elif s["raw"].startswith("["):
            end = ends.get(place)
            got = "file" if s["scope"] == "file" else str(s["suppressed"]["end_line"])
            ok = place in attributes and end == got
            what = f"a section whose node ends on {end}, reported {got}"
        else:
            ok = place in attributes
            what = "a pragma line"
        checked[(tool, ok)] += 1
        if not ok:
            wrong.append(f"{path}:{s['line']}:{s['column']} {tool}: not {what}: {s['raw'][:120]}")
    for tool in sorted({t for t, _ in checked}):
        print(f"{tool}: {checked[(tool, True)]} agree, {checked[(tool, False)]} do not")
    if listing:
        for entry in wrong:
            print(" ", entry)
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main())
