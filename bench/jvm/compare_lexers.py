#!/usr/bin/env python3
"""Compares two lists of comments and annotations in dump_comments' form
(K path line column kind / @ path line column): hushtally's and a language's
own lexer's. Prints the counts and the entries only one side has.

  usage: bench/jvm/compare_lexers.py HUSHTALLY_TSV REFERENCE_TSV [--list]
         [--root TREE]

With --root (the tree the paths are relative to), an annotation only the
reference has is told apart as a Kotlin label (`return@label`, where a name
stands right before the `@`).
"""

import os
import sys


def read(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        return {tuple(line.rstrip("\n").split("\t")) for line in f if line.strip()}


def main():
    ours, theirs = read(sys.argv[1]), read(sys.argv[2])
    listing = "--list" in sys.argv
    for kind, name in (("K", "comments"), ("@", "annotations")):
        a = {e for e in ours if e[0] == kind}
        b = {e for e in theirs if e[0] == kind}
        print(f"{name}: hushtally {len(a)}, reference {len(b)}, both {len(a & b)}, "
              f"only hushtally {len(a - b)}, only reference {len(b - a)}")
        if listing:
            for e in sorted(a - b)[:50]:
                print("  only hushtally:", *e[1:])
            for e in sorted(b - a)[:50]:
                print("  only reference:", *e[1:])
    # An annotation only the reference has may lie inside the arguments of
    # one hushtally records whole (`@A(@B(x))`, `@A(v = @B)`).
    spans = {}
    for e in ours:
        if e[0] == "A":
            spans.setdefault(e[1], []).append(tuple(map(int, e[2:6])))
    root = sys.argv[sys.argv.index("--root") + 1] if "--root" in sys.argv else None
    inside = labels = 0
    for e in theirs - ours:
        if e[0] != "@":
            continue
        at = (int(e[2]), int(e[3]))
        if any((s[0], s[1]) < at < (s[2], s[3]) for s in spans.get(e[1], [])):
            inside += 1
        elif root:
            with open(os.path.join(root, e[1]), encoding="utf-8") as f:
                line = f.read().split("\n")[at[0] - 1]
            before = line[:at[1] - 1]
            if before and (before[-1].isalnum() or before[-1] == "_"):
                labels += 1
    print(f"annotations only the reference has that lie inside one hushtally "
          f"records: {inside}; that are labels: {labels}")
    ours = {e for e in ours if e[0] != "A"}
    return 0 if ours == theirs else 1


if __name__ == "__main__":
    sys.exit(main())
