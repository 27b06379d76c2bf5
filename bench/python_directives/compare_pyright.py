#!/usr/bin/env python3
"""Compares hushtally's Pyright suppressions with what Pyright reads.

usage: compare_pyright.py HUSHTALLY_JSON PYRIGHT_TSV [--show N]

HUSHTALLY_JSON holds the mypy and Pyright suppressions of the files that
PYRIGHT_TSV (pyright_reads.js) lists. A `pyright: ignore` Pyright reads must
be hushtally's Pyright suppression of that line, with its rules; a
`type: ignore` Pyright reads is mypy's where mypy reads one on that line,
else Pyright's (every rule, on the line or, above every token, the file).
Pyright's settings comments are not compared.
"""
import collections
import json
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from judged import print_outcome, show_count  # noqa: E402


def main():
    show = show_count(10)
    mypy, pyright = set(), {}
    for s in json.load(open(sys.argv[1]))["ignores"]:
        key = (s["path"], s["line"])
        if s["tool"] == "mypy":
            mypy.add(key)
        elif s["tool"] == "pyright" and "ignore" in s["raw"]:
            kind = "pyright-ignore" if "pyright" in s["raw"].split("ignore")[0] else (
                "type-ignore-file" if s["scope"] == "file" else "type-ignore")
            pyright[key + (kind,)] = ",".join(s["rules"])
    outcome = collections.Counter()
    examples = collections.defaultdict(list)
    seen = set()
    for row in open(sys.argv[2], encoding="utf-8"):
        path, line, kind, rules = row.rstrip("\n").split("\t")
        key = (path, int(line), kind)
        if kind != "pyright-ignore" and (path, int(line)) in mypy:
            outcome["type: ignore, mypy's"] += 1
            continue
        seen.add(key)
        want = rules if kind == "pyright-ignore" else ""
        if pyright.get(key) == want:
            outcome["agree"] += 1
        else:
            outcome["Pyright reads it, hushtally differs"] += 1
            examples["Pyright reads it, hushtally differs"].append(
                f"{path}:{line}: {kind} [{rules}], hushtally {pyright.get(key)}")
    for key in set(pyright) - seen:
        outcome["hushtally only"] += 1
        examples["hushtally only"].append(f"{key[0]}:{key[1]}: {key[2]}")
    print_outcome(outcome, examples, show)


if __name__ == "__main__":
    main()
