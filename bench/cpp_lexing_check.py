#!/usr/bin/env python3
"""Holds the C family's lexer, and the directives hushtally finds in C, C++
and Objective-C files, against Clang's own tokenizer. Not part of the test
run: it needs Debian's clang-14 and a corpus.

  usage: bench/cpp_lexing_check.py [--list] [-j N] [--limit N]
                                   LEX_DUMP HUSHTALLY TREE

LEX_DUMP is bench/lex_dump from a build with HUSHTALLY_BENCHMARKS=ON. For
every file of TREE with a C-family extension (no hidden path component,
valid UTF-8), `clang-14 -cc1 -dump-raw-tokens` (C++20; Objective-C++ for
.m and .mm) lists the comments as Clang's lexer reads them, and lex_dump
those hushtally's lexer finds; the two lists of starts (line, byte column)
are compared. Raw lexing runs no preprocessor, so two differences are
expected and counted apart: Clang takes `//` in the header name of
`#include <a//b>` for a comment, and lexes the text of `#error` and
`#warning`, which its preprocessor reads as a message. Every other
difference is a fault of one of the two, and listed. A comment right after
a line splice Clang places at the splice's backslash; it is compared where
its `//` or `/*` stands.

Then `HUSHTALLY --format json TREE` is run once and each suppression is held
against the tokens of its file: cppcheck's must start a comment; gcc's,
clang's and msvc's a `#pragma` directive (a `#` that only whitespace and
comments precede on its line, then `pragma`) or a `_Pragma`/`__pragma`
operator; clang-tidy reads raw text, so its are only counted, in comments
and outside them.
"""

import argparse
import collections
import concurrent.futures
import json
import os
import re
import subprocess
import sys

EXTENSIONS = {"c", "h", "cc", "cpp", "cxx", "c++", "hh", "hpp", "hxx", "h++",
              "ipp", "inl", "tpp", "ixx", "cppm", "m", "mm"}
OBJC = {"m", "mm"}


def c_family_files(tree):
    for root, dirs, files in os.walk(tree):
        dirs[:] = sorted(d for d in dirs if not d.startswith("."))
        for name in sorted(files):
            if name.startswith("."):
                continue
            ext = name.rsplit(".", 1)[-1].lower() if "." in name else ""
            if ext in EXTENSIONS:
                path = os.path.join(root, name)
                if os.path.isfile(path) and not os.path.islink(path):
                    yield path


def clang_tokens(path):
    """[(kind, line, column, start_of_line, end)] of Clang's raw lexer, the
    end (line, byte column just after it) given for comments only."""
    ext = path.rsplit(".", 1)[-1].lower()
    language = "objective-c++" if ext in OBJC else "c++"
    run = subprocess.run(
        ["clang-14", "-cc1", "-dump-raw-tokens", "-x", language,
         "-std=c++20" if language == "c++" else "-std=gnu++20", path],
        capture_output=True)
    out = run.stderr.decode("utf-8", "surrogateescape")
    marker = re.compile(r"\tLoc=<" + re.escape(path) + r":(\d+):(\d+)>\n")
    tokens = []
    start = 0
    for match in marker.finditer(out):
        record = out[start:match.start()]
        start = match.end()
        record = record.lstrip("\n")
        kind = record.split(" ", 1)[0]
        cut = record.rfind("'\t")
        line, column = int(match.group(1)), int(match.group(2))
        end = None
        if kind == "comment":
            pieces = record[len(kind) + 2:cut].encode(
                "utf-8", "surrogateescape").split(b"\n")
            end = (line + len(pieces) - 1,
                   (column if len(pieces) == 1 else 1) + len(pieces[-1]))
        tokens.append((kind, line, column, "StartOfLine" in record[cut:], end))
    return tokens


def tokens_of(path):
    return path, clang_tokens(path)


def lexed(lex_dump, paths):
    """{path: {"comment": set, "attribute": set}} of (line, byte column)."""
    found = collections.defaultdict(lambda: collections.defaultdict(set))
    for i in range(0, len(paths), 400):
        run = subprocess.run([lex_dump] + paths[i:i + 400],
                             capture_output=True, check=True)
        for line in run.stdout.decode("utf-8", "surrogateescape").splitlines():
            path, kind, number, column = line.split("\t")
            found[path][kind].add((int(number), int(column)))
    return found


def directive_lines(tokens):
    """The lines whose first token (past comments) is `#` and whose next
    is NAME: {line: NAME}."""
    names = {}
    first = None  # the first token of the current line but comments
    for index, (kind, line, column, start_of_line, _) in enumerate(tokens):
        if start_of_line:
            first = None
        if kind in ("comment", "unknown") and first is None:
            continue
        if first is None:
            first = (kind, line, column)
            if kind == "hash":
                following = [t for t in tokens[index + 1:index + 4]
                             if t[0] not in ("unknown", "comment")]
                if following and following[0][0] == "raw_identifier":
                    names[(line, column)] = True
    return names


def text_name_after(text_lines, line, column):
    rest = text_lines[line - 1][column:].lstrip(" \t")
    match = re.match(r"[A-Za-z_]\w*", rest)
    return match.group(0) if match else ""


def past_splices(text_lines, line, column):
    """Where a token Clang places at a backslash-newline (the line splice
    before it) starts after the splices: Clang gives the splice's place."""
    while line - 1 < len(text_lines):
        rest = text_lines[line - 1].encode("utf-8")[column - 1:]
        if rest.rstrip(b"\r") != b"\\":
            break
        line, column = line + 1, 1
    return line, column


def byte_column(text_lines, line, column):
    """The byte column of code-point column `column` on `line`."""
    if line - 1 >= len(text_lines):
        return column
    return len(text_lines[line - 1][:column - 1].encode("utf-8")) + 1


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--list", action="store_true")
    parser.add_argument("-j", type=int, default=6)
    parser.add_argument("--limit", type=int, default=0)
    parser.add_argument("lex_dump")
    parser.add_argument("hushtally")
    parser.add_argument("tree")
    args = parser.parse_args()
    tree = os.path.abspath(args.tree)

    paths = []
    not_utf8 = 0
    for path in c_family_files(tree):
        try:
            with open(path, "rb") as f:
                f.read().decode("utf-8")
        except UnicodeDecodeError:
            not_utf8 += 1
            continue
        paths.append(path)
        if args.limit and len(paths) >= args.limit:
            break
    ours = lexed(args.lex_dump, paths)

    counts = collections.Counter()
    listed = []
    tokens_by_path = {}
    with concurrent.futures.ProcessPoolExecutor(args.j) as pool:
        for path, tokens in pool.map(tokens_of, paths, chunksize=32):
            tokens_by_path[path] = tokens
            with open(path, encoding="utf-8", newline="") as f:
                text_lines = f.read().split("\n")
            theirs = {past_splices(text_lines, t[1], t[2])
                      for t in tokens if t[0] == "comment"}
            mine = ours[path]["comment"]
            counts["clang comments"] += len(theirs)
            counts["hushtally comments"] += len(mine)
            # The directive each line starts, as the text shows it.
            starts = directive_lines(tokens)
            line_directive = {}
            for (line, column) in starts:
                line_directive[line] = text_name_after(text_lines, line, column)
            for line, column in sorted(theirs ^ mine):
                side = "clang only" if (line, column) in theirs else "hushtally only"
                # A directive line's own, or one continued from it.
                name = line_directive.get(line, "")
                if side == "clang only" and name in ("include", "include_next", "import"):
                    reason = "header name of #" + name
                elif side == "clang only" and name in ("error", "warning"):
                    reason = "message of #" + name
                else:
                    reason = "unexplained"
                counts[f"{side}: {reason}"] += 1
                if reason == "unexplained" or args.list:
                    listed.append(f"{os.path.relpath(path, tree)}:{line}:{column}: "
                                  f"{side}: {reason}: "
                                  f"{text_lines[line - 1][:120] if line - 1 < len(text_lines) else ''}")

    print(f"files: {len(paths)} lexed ({not_utf8} not UTF-8, left out)")
    for key in sorted(counts):
        print(f"  {key}: {counts[key]}")

    # The suppressions, held against the tokens.
    run = subprocess.run([os.path.abspath(args.hushtally), "--format", "json", "."], cwd=tree,
                         capture_output=True)
    report = json.loads(run.stdout)
    sites = collections.Counter()
    for s in report["ignores"]:
        tool = s["tool"]
        if tool not in ("clang-tidy", "cppcheck", "gcc", "clang", "msvc"):
            continue
        path = os.path.join(tree, s["path"])
        if path not in tokens_by_path:
            sites[f"{tool}: in a file not checked"] += 1
            continue
        with open(path, encoding="utf-8", newline="") as f:
            text_lines = f.read().split("\n")
        tokens = tokens_by_path[path]
        at = (s["line"], byte_column(text_lines, s["line"], s["column"]))
        # Where each token's text starts, past a line splice before it.
        placed = [(t[0], *past_splices(text_lines, t[1], t[2]), t[3], t[4])
                  for t in tokens]
        comments = [t for t in placed if t[0] == "comment"]
        if tool == "clang-tidy":
            inside = any((t[1], t[2]) <= at < t[4] for t in comments)
            where = "in a comment" if inside else "outside comments (raw text)"
            sites[f"{tool}: {where}"] += 1
            if not inside and args.list:
                listed.append(f"{s['path']}:{s['line']}:{s['column']}: "
                              f"{tool} outside comments: "
                              f"{text_lines[s['line'] - 1].strip()[:100]}")
            continue
        if tool == "cppcheck":
            ok = at in {(t[1], t[2]) for t in comments}
        else:
            token = next((t for t in placed if (t[1], t[2]) == at), None)
            ok = token is not None and (
                (token[0] == "hash" and at in directive_lines(placed)) or
                (token[0] == "raw_identifier" and
                 text_name_after(text_lines, at[0], at[1] - 1) in ("_Pragma", "__pragma")))
        sites[f"{tool}: {'at a real site' if ok else 'NOT at a real site'}"] += 1
        if not ok:
            listed.append(f"{s['path']}:{s['line']}:{s['column']}: {tool} not at a "
                          f"comment or pragma: {s['raw'][:100]}")
    print("suppressions:")
    for key in sorted(sites):
        print(f"  {key}: {sites[key]}")
    if listed:
        print("listed:")
        for line in listed:
            print("  " + line)
    return 0


if __name__ == "__main__":
    sys.exit(main())
