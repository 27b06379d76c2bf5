#!/usr/bin/env python3
"""The Markdown lexer's HTML comments beside those cmark parses, file by file.

  usage: python3 bench/markdown_comments.py COMMENT_DUMP [--list] TREE...

COMMENT_DUMP is build/bench/bench/comment_dump (a -DHUSHTALLY_BENCHMARKS=ON build).
For each .md and .markdown file under the trees (hidden paths skipped), the
comments the lexer finds are compared, as a multiset of their raw texts, with
those of the CommonMark reference parser, `cmark --to xml` (Debian's cmark,
which reads CommonMark 0.30): every `<!-- ... -->` inside an html_block, and
every html_inline that is a comment. Files that differ are counted, and
listed with --list: a comment that only one side has is a fault of the lexer,
or one of the differences the lexer's header documents (it follows block
structure only as far as hiding comments needs; CommonMark 0.31's `<!-->`;
what a `<div>` block holds). Not part of the test suite: it runs cmark.
"""
import collections
import os
import re
import subprocess
import sys
import xml.etree.ElementTree as ET

COMMENT = re.compile(r"<!--.*?-->", re.S)


def cmark_comments(path):
    out = subprocess.run(["cmark", "--to", "xml", path], capture_output=True,
                         text=True).stdout
    root = ET.fromstring(out.replace(' xmlns="http://commonmark.org/xml/1.0"',
                                     ""))
    found = collections.Counter()
    for node in root.iter():
        tag = node.tag.split("}")[-1]
        literal = node.text or ""
        if tag == "html_block":
            found.update(COMMENT.findall(literal))
            # An unclosed comment block runs to the end of the document.
            rest = COMMENT.sub("", literal)
            if "<!--" in rest and rest.strip().startswith("<!--"):
                found[rest.strip()] += 1
        elif tag == "html_inline" and literal.startswith("<!--"):
            found[literal] += 1
    return found


def lexer_comments(comment_dump, paths):
    found = collections.defaultdict(collections.Counter)
    out = subprocess.run([comment_dump, *paths], capture_output=True,
                         text=True).stdout
    for line in out.splitlines():
        path, _, _, _, _, raw = line.split("\t", 5)
        raw = raw.replace("\\n", "\n").replace("\\\\", "\\")
        found[path][raw.strip()] += 1
    return found


def markdown_files(trees):
    for tree in trees:
        for directory, dirs, files in os.walk(tree):
            dirs[:] = sorted(d for d in dirs if not d.startswith("."))
            for name in sorted(files):
                if name.startswith("."):
                    continue
                if name.lower().endswith((".md", ".markdown")):
                    path = os.path.join(directory, name)
                    if os.path.isfile(path) and not os.path.islink(path):
                        yield path


def main():
    args = sys.argv[1:]
    show = "--list" in args
    args = [a for a in args if a != "--list"]
    comment_dump, trees = args[0], args[1:]
    paths = list(markdown_files(trees))
    lexed = {}
    for start in range(0, len(paths), 200):
        lexed.update(lexer_comments(comment_dump, paths[start:start + 200]))
    differing = 0
    total_cmark = total_lexer = 0
    for path in paths:
        theirs = cmark_comments(path)
        ours = collections.Counter({k.strip(): v for k, v in
                                    lexed.get(path, {}).items()})
        theirs = collections.Counter({k.strip(): v for k, v in theirs.items()})
        total_cmark += sum(theirs.values())
        total_lexer += sum(ours.values())
        if ours == theirs:
            continue
        differing += 1
        if show:
            print(f"== {path}")
            for text in sorted((theirs - ours).elements()):
                print(f"   only cmark: {text[:120]!r}")
            for text in sorted((ours - theirs).elements()):
                print(f"   only lexer: {text[:120]!r}")
    print(f"{len(paths)} Markdown files, {total_cmark} comments by cmark, "
          f"{total_lexer} by the lexer; {differing} files differ")
    return 0


if __name__ == "__main__":
    sys.exit(main())
