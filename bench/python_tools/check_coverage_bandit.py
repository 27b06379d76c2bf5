#!/usr/bin/env python3
"""Compares what hushtally reports for coverage.py and bandit with what the
tools themselves read, on every Python file under TREE holding `pragma` or
`nosec`: coverage.py's excluded statements (its PythonParser, with the
default exclusion and partial-branch patterns) against the statements inside
hushtally's `no cover` ranges, and bandit's nosec lines (Debian's 1.6.2
takes a COMMENT token holding `#nosec` or `# nosec`) against hushtally's
bandit lines. Needs Debian's python3-coverage and bandit; not part of the
test suite.

  usage: bench/python_tools/check_coverage_bandit.py HUSHTALLY [TREE] [--list]
"""
import argparse
import collections
import json
import os
import subprocess
import sys

ORACLE = r'''
import io, json, sys, tokenize
from coverage.parser import PythonParser
out = {}
for path in sys.argv[1:]:
    try:
        text = open(path, encoding="utf-8").read()
    except (OSError, UnicodeDecodeError):
        continue
    entry = {}
    if "pragma" in text or "PRAGMA" in text:
        try:
            p = PythonParser(text=text, filename=path,
                             exclude=r"#\s*(pragma|PRAGMA)[:\s]?\s*(no|NO)\s*(cover|COVER)")
            p.parse_source()
            statements = p.first_lines(p.raw_statements)
            entry["statements"] = sorted(statements)
            entry["excluded"] = sorted(p.excluded & statements)
        except Exception as e:
            entry["error"] = repr(e)
    if "nosec" in text:
        try:
            toks = tokenize.generate_tokens(io.StringIO(text).readline)
            entry["nosec"] = sorted({t.start[0] for t in toks
                                     if t.type == tokenize.COMMENT and
                                     ("#nosec" in t.string or "# nosec" in t.string)})
        except Exception as e:
            entry["nosec_error"] = repr(e)
    out[path] = entry
json.dump(out, sys.stdout)
'''


def files_with(tree, words):
    args = ["rg", "-l", "--no-config", "-g", "*.py", "-g", "*.pyi"]
    for word in words:
        args += ["-e", word]
    out = subprocess.run(args + ["."], cwd=tree, capture_output=True,
                         text=True).stdout
    return sorted(p[2:] if p.startswith("./") else p for p in out.split())


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("hushtally")
    parser.add_argument("tree", nargs="?", default="/work/corpora/python")
    parser.add_argument("--list", action="store_true")
    args = parser.parse_args()
    tree = os.path.abspath(args.tree)
    files = files_with(tree, ["pragma", "PRAGMA", "nosec"])
    truth = {}
    for i in range(0, len(files), 300):
        out = subprocess.run(["/usr/bin/python3", "-c", ORACLE, *files[i:i + 300]],
                             cwd=tree, capture_output=True, text=True)
        truth.update(json.loads(out.stdout or "{}"))
    report = json.loads(subprocess.run(
        [os.path.abspath(args.hushtally), "--tool", "coverage", "--tool",
         "bandit", "--format", "json", *files], cwd=tree, capture_output=True,
        text=True).stdout)
    ours = collections.defaultdict(list)
    for s in report["ignores"]:
        ours[s["path"]].append(s)
    tally = collections.Counter()
    listing = []
    for path, entry in sorted(truth.items()):
        mine = ours.get(path, [])
        if "excluded" in entry:
            statements = entry["statements"]
            excluded = set(entry["excluded"])
            covered = set()
            for s in mine:
                if s["tool"] != "coverage" or s["rules"]:
                    continue
                start = s["suppressed"]["start_line"]
                end = s["suppressed"]["end_line"] or 10**9
                covered |= {n for n in statements if start <= n <= end}
            tally["statements excluded by both"] += len(excluded & covered)
            for n in sorted(excluded - covered):
                tally["excluded by coverage.py only"] += 1
                listing.append(f"{path}:{n}: coverage.py excludes it")
            for n in sorted(covered - excluded):
                tally["excluded by hushtally only"] += 1
                listing.append(f"{path}:{n}: hushtally excludes it")
        if "nosec" in entry:
            theirs = set(entry["nosec"])
            lines = {s["line"] for s in mine if s["tool"] == "bandit"}
            tally["nosec lines both"] += len(theirs & lines)
            for n in sorted(theirs - lines):
                tally["nosec: bandit 1.6 only"] += 1
                listing.append(f"{path}:{n}: bandit 1.6 reads a nosec")
            for n in sorted(lines - theirs):
                tally["nosec: hushtally only"] += 1
                listing.append(f"{path}:{n}: hushtally reads a nosec")
    for key, count in sorted(tally.items()):
        print(f"{count:7}  {key}")
    if args.list:
        print("\n".join(listing))


main()
