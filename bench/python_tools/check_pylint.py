#!/usr/bin/env python3
"""Compares the ranges hushtally gives pylint's pragmas with the lines pylint
itself disables through each, on every Python file under TREE that holds
`pylint:`. Needs Debian's pylint (`apt-get install pylint`); not part of the
test suite.

  usage: bench/python_tools/check_pylint.py HUSHTALLY [TREE] [--list]
"""
import argparse
import collections
import json
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))


def files_with(tree, word):
    out = subprocess.run(["rg", "-l", "--no-config", "-F", word, "-g", "*.py",
                          "-g", "*.pyi", "."], cwd=tree, capture_output=True,
                         text=True).stdout
    return sorted(p[2:] if p.startswith("./") else p for p in out.split())


def oracle(tree, files):
    result = {}
    for i in range(0, len(files), 200):
        out = subprocess.run(["/usr/bin/python3",
                              os.path.join(HERE, "pylint_oracle.py"),
                              *files[i:i + 200]], cwd=tree,
                             capture_output=True, text=True)
        result.update(json.loads(out.stdout or "{}"))
    return result


def reported(binary, tree, files):
    out = subprocess.run([binary, "--tool", "pylint", "--format", "json",
                          *files], cwd=tree, capture_output=True, text=True)
    by_path = collections.defaultdict(list)
    for s in json.loads(out.stdout)["ignores"]:
        by_path[s["path"]].append(s)
    return by_path


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("hushtally")
    parser.add_argument("tree", nargs="?", default="/work/corpora/python")
    parser.add_argument("--list", action="store_true")
    args = parser.parse_args()
    tree = os.path.abspath(args.tree)
    files = files_with(tree, "pylint:")
    truth = oracle(tree, files)
    ours = reported(os.path.abspath(args.hushtally), tree, files)
    tally = collections.Counter()
    listing = []
    for path, found in sorted(truth.items()):
        mine = ours.get(path, [])
        if found["ignored"]:
            ok = any(s["scope"] == "file" for s in mine)
            tally["skip-file agrees" if ok else "skip-file differs"] += 1
            if not ok:
                listing.append(f"{path}: pylint skips the file")
            continue
        by_origin = found["ranges"]
        for s in mine:
            if s["scope"] == "file":
                tally["file scope, pylint reads the file"] += 1
                listing.append(f"{path}:{s['line']}: {s['raw']} (file)")
                continue
            if str(s["line"]) not in by_origin:
                tally["pylint applies nothing (unknown message or no node)"] += 1
                continue
            first, last = by_origin[str(s["line"])]
            first = max(first, 1)  # pylint's module starts at line 0
            start = s["suppressed"]["start_line"]
            end = s["suppressed"]["end_line"]
            if end is None:
                end = max(found["last"], last)
            if (start, end) == (first, last):
                tally["same range"] += 1
            else:
                tally["range differs"] += 1
                listing.append(f"{path}:{s['line']}: {s['raw']}: "
                               f"hushtally {start}..{end}, pylint {first}..{last}")
    for key, count in sorted(tally.items()):
        print(f"{count:6}  {key}")
    if args.list:
        print("\n".join(listing))


main()
