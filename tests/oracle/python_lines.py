#!/usr/bin/env python3
"""Compares the `# type: ignore` comments CPython's parser reports with
hushtally's mypy suppressions, on files that break lines at CR, CR LF and
LF. CPython ends a line at each of them, as mypy (which reads the comments
through the same parser) does; hushtally numbers lines by line feeds.

usage: python_lines.py --bin HUSHTALLY [FILE.py...]

Without files it runs its own cases. Exits 1 when anything differs.
"""

import argparse
import ast
import json
import os
import pathlib
import re
import subprocess
import sys
import tempfile

CASES = {
    "cr-after-a-comment": "x = 1  # note\ry = 2  # type: ignore\n",
    "cr-lf": "x = 1  # note\r\ny = 2  # type: ignore[attr-defined]\r\n",
    "cr-in-a-block": "def f():  # note\r    return g()  # type: ignore[a, b]\r",
    "cr-then-lf-lines": "a = 1  # one\rb = 2\nc = 3  # type: ignore\rd = 4  # type: ignore\n",
    "line-separator-is-no-break": "x = 1  # a\u2028y = 2  # type: ignore\n",
}


def lf_line(text, offset):
    return text.count("\n", 0, offset) + 1


def line_starts(text):
    """Offsets where CPython's lines start: after LF, CR LF or a lone CR."""
    starts = [0]
    for m in re.finditer(r"\r\n|\r|\n", text):
        starts.append(m.end())
    return starts


def cpython_answer(text):
    """(LF line, codes) of every `# type: ignore` CPython reads."""
    try:
        module = ast.parse(text, type_comments=True)
    except SyntaxError:
        return None
    starts = line_starts(text)
    found = []
    for ignore in module.type_ignores:
        codes = ignore.tag.strip()
        rules = [c.strip() for c in codes[1:-1].split(",") if c.strip()] if codes.startswith("[") else []
        found.append((lf_line(text, starts[ignore.lineno - 1]), rules))
    return sorted(found)


def hushtally_answer(binary, root):
    out = subprocess.run([binary, "--format", "json", "--tool", "mypy", "."],
                         cwd=root, check=True, capture_output=True).stdout
    by_file = {}
    for s in json.loads(out)["ignores"]:
        # A whole-file ignore before the first statement is mypy's too, but
        # its line stands for the file; compare the line comments only.
        if s["scope"] != "line":
            continue
        by_file.setdefault(os.path.normpath(s["path"]), []).append((s["line"], s["rules"]))
    return {k: sorted(v) for k, v in by_file.items()}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", required=True)
    parser.add_argument("files", nargs="*")
    args = parser.parse_args()
    binary = os.path.abspath(args.bin)
    with tempfile.TemporaryDirectory() as root:
        texts = {}
        if args.files:
            for f in args.files:
                data = pathlib.Path(f).read_bytes().decode("utf-8", "replace")
                name = f"{len(texts)}-{pathlib.Path(f).name}"
                texts[name] = (f, data)
        else:
            for name, text in CASES.items():
                texts[name + ".py"] = (name, text)
        for name, (_, text) in texts.items():
            with open(os.path.join(root, name), "w", newline="", encoding="utf-8") as out:
                out.write(text)
        reported = hushtally_answer(binary, root)
        failed = 0
        for name, (label, text) in texts.items():
            expected = cpython_answer(text)
            if expected is None:
                print(f"skip {label}: CPython cannot parse it")
                continue
            actual = reported.get(name, [])
            ok = expected == actual
            failed += not ok
            print(f"{'ok  ' if ok else 'FAIL'} {label}")
            if not ok:
                print(f"       CPython reads {expected}, hushtally reports {actual}")
        print(f"{len(texts) - failed} of {len(texts)} agree")
        return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
