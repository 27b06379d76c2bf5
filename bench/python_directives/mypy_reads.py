#!/usr/bin/python3
"""Prints the suppressions mypy reads in Python files, one per line.

usage: /usr/bin/python3 mypy_reads.py FILE...   (Debian's python3-mypy)

For each file, mypy's own parser gives its type-ignore lines (with the
codes each names) and whether a type-ignore above the first statement
silences the whole module; its inline-configuration reader gives what the
`# mypy:` lines set of ignore_errors and disable_error_code, line by line
as mypy applies them (each line's options replace the earlier ones').
Output: PATH<TAB>LINE<TAB>SCOPE<TAB>CODES, SCOPE `line` or `file`.
"""
import sys

from mypy import errorcodes as codes, errors, fastparse, options
from mypy.config_parser import parse_mypy_comments
from mypy.util import decode_python_encoding, get_mypy_comments


def main():
    for path in sys.argv[1:]:
        try:
            source = decode_python_encoding(open(path, "rb").read())
        except Exception:
            continue
        opts = options.Options()
        errs = errors.Errors(options=opts)
        errs.set_file(path, None, opts)
        try:
            tree = fastparse.parse(source, path, None, errors=errs, options=opts)
        except Exception:
            continue
        whole = {line for line, used in errs.used_ignored_lines[path].items()
                 if codes.FILE.code in used}
        for line, ignored in sorted(tree.ignored_lines.items()):
            if line in whole:
                print(f"{path}\t{line}\tfile\t")
            elif any(ignored) or not ignored:
                print(f"{path}\t{line}\tline\t{','.join(c for c in ignored if c)}")
        comments = get_mypy_comments(source)
        for k, (line, text) in enumerate(comments):
            sections, _ = parse_mypy_comments([(line, text)], opts)
            later = [parse_mypy_comments([c], opts)[0] for c in comments[k + 1:]]
            ignores = sections.get("ignore_errors") is True and all(
                s.get("ignore_errors", True) for s in later)
            disabled = sections.get("disable_error_code") if k + 1 == len(comments) else []
            if ignores:
                print(f"{path}\t{line}\tfile\t")
            elif disabled:
                print(f"{path}\t{line}\tfile\t{','.join(disabled)}")


if __name__ == "__main__":
    main()
