#!/usr/bin/env python3
"""Holds hushtally's Go suppressions against Go's own reading of the files.

  usage: bench/go_ast_check.py [--list] HUSHTALLY [TREE]
         (TREE defaults to /work/corpora/go; needs `go` from golang-go)

Runs `hushtally --format json .` in TREE and bench/go_ast_check/main.go
(go/parser and go/ast, as golangci-lint, staticcheck and gosec read a file)
on every .go file of TREE that holds a directive keyword, then checks:
  - every suppression hushtally reports in a .go file lies in a real comment
    whose text holds the suppression's first line;
  - golangci-lint: the lines each //nolint covers, against the ranges
    golangci-lint's nolint filter builds (group lines, stretched over the
    node that begins right below in the group's column);
  - staticcheck: the line each //lint:ignore covers, against the first line
    of the node ast.NewCommentMap attaches it to;
  - gosec: the lines each #nosec covers (that node's and the group's);
and that every directive Go's reading finds is reported. Files that do not
parse are counted and left out. With --list every difference is printed.
"""

import argparse
import collections
import json
import os
import re
import subprocess
import sys

KEYWORDS = re.compile(rb"(?i)nolint|lint:|nosec|gosec:|revive:|nosonar|wordwarden")
TO_END = 1 << 30
HERE = os.path.dirname(os.path.abspath(__file__))


def go_files(tree):
    for directory, dirs, files in os.walk(tree):
        dirs[:] = sorted(d for d in dirs if not d.startswith("."))
        for name in sorted(files):
            if name.startswith(".") or not name.lower().endswith(".go"):
                continue
            path = os.path.join(directory, name)
            if os.path.islink(path) or not os.path.isfile(path):
                continue
            with open(path, "rb") as f:
                if KEYWORDS.search(f.read()):
                    yield os.path.relpath(path, tree)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("hushtally")
    parser.add_argument("tree", nargs="?", default="/work/corpora/go")
    parser.add_argument("--list", action="store_true")
    args = parser.parse_args()
    tree = os.path.abspath(args.tree)

    result = subprocess.run([os.path.abspath(args.hushtally), "--format", "json", "."],
                            cwd=tree, stdout=subprocess.PIPE, check=False)
    report = json.loads(result.stdout)
    ours = collections.defaultdict(list)
    for s in report["ignores"]:
        if s["path"].lower().endswith(".go"):
            ours[s["path"]].append(s)

    files = list(go_files(tree))
    env = dict(os.environ, GOCACHE=os.environ.get("GOCACHE", "/tmp/go-ast-check-cache"),
               GO111MODULE="off")
    go = subprocess.run(["go", "run", os.path.join(HERE, "go_ast_check", "main.go"), "-"],
                        cwd=tree, input="\n".join(files).encode(), stdout=subprocess.PIPE,
                        env=env, check=True)
    comments = collections.defaultdict(list)
    theirs = collections.defaultdict(dict)  # kind -> (path, line) -> record
    unparsed = set()
    for line in go.stdout.decode().splitlines():
        r = json.loads(line)
        if r["kind"] == "parse-error":
            unparsed.add(r["path"])
        elif r["kind"] == "comment":
            comments[r["path"]].append(r)
        else:
            theirs[r["kind"]][(r["path"], r["line"])] = r

    problems = collections.defaultdict(list)
    counts = collections.Counter()
    for path, found in ours.items():
        if path in unparsed:
            continue
        for s in found:
            counts[s["tool"]] += 1
            first = s["raw"].split("\n")[0].strip()
            if not any(c["line"] <= s["line"] <= c["end_line"] and first in c["text"]
                       for c in comments[path]):
                problems["outside a comment"].append(f"{path}:{s['line']}: {first}")
            kind = s["tool"]
            if kind not in theirs:
                continue
            r = theirs[kind].get((path, s["line"]))
            if r is None:
                problems[f"{kind}: not a directive to Go's reading"].append(
                    f"{path}:{s['line']}: {first}")
                continue
            r["seen"] = True
            end = s["suppressed"].get("end_line") or TO_END
            # A file scope is reported over the whole file, as golangci-lint
            # documents it; its range starts at the comment group.
            start = r["from"] if s["scope"] == "file" else s["suppressed"]["start_line"]
            if (start, end) != (r["from"], r["to"]):
                problems[f"{kind}: other lines"].append(
                    f"{path}:{s['line']}: ours {s['suppressed']['start_line']}..{end}, "
                    f"Go {r['from']}..{r['to']}: {first}")
    for kind, records in theirs.items():
        for (path, line), r in sorted(records.items()):
            if not r.get("seen") and path not in unparsed:
                problems[f"{kind}: missed"].append(f"{path}:{line}")

    print(f"tree: {tree}; hushtally status {result.returncode}; "
          f"{len(files)} .go files with a keyword, {len(unparsed)} do not parse")
    for tool, n in sorted(counts.items()):
        print(f"  {tool}: {n} reported")
    for kind in sorted(theirs):
        print(f"  Go's reading, {kind}: {len(theirs[kind])}")
    if not problems:
        print("no differences")
    for name, entries in sorted(problems.items()):
        print(f"{name}: {len(entries)}")
        if args.list:
            for entry in entries:
                print(f"  {entry}")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
