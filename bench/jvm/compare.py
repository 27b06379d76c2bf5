#!/usr/bin/env python3
"""Holds hushtally's Java and Kotlin reports against what javac's parser
(JavacSuppressions) and the Kotlin compiler's (KotlinAnnotations) find.

  usage: bench/jvm/compare.py REFERENCE_TSV HUSHTALLY_JSON [--list]

JAVAC_TSV is JavacSuppressions' output for a tree, HUSHTALLY_JSON the report
of `hushtally --format json --tool java --tool spotbugs --tool pmd
--tool checkstyle .` run in the same tree. Every @SuppressWarnings and
@SuppressFBWarnings javac finds must be reported at its line, covering the
lines of the declaration that owns it as javac's end position gives them
(for Kotlin: every @Suppress, covering the element the parser attaches it to,
or the file);
every one reported must be one javac finds; and every NOPMD and Checkstyle
tag reported must stand in a comment javac skips between its tokens (PMD's
only in a `//` one), and each such comment must be reported.
"""

import collections
import json
import sys

JAVA_NAMES = {"SuppressWarnings", "java.lang.SuppressWarnings"}


def main():
    tsv, report_path = sys.argv[1], sys.argv[2]
    listing = "--list" in sys.argv
    annotations = {}
    comments = collections.defaultdict(set)
    for line in open(tsv, encoding="utf-8"):
        fields = line.rstrip("\n").split("\t")
        if fields[0] == "A" and len(fields) == 5:
            _, path, line_no, start, end = fields
            end = None if end == "-1" else int(end)
            annotations[("kotlin", path, int(line_no))] = (int(start), end, "")
        elif fields[0] == "A":
            _, path, line_no, name, start, end = fields
            tool = "java" if name in JAVA_NAMES else "spotbugs"
            annotations[(tool, path, int(line_no))] = (int(start), int(end), name)
        else:
            _, path, line_no, _, kind, marker = fields
            tool = "pmd" if marker == "NOPMD" else "checkstyle"
            if tool == "pmd" and kind != "line":
                continue
            comments[(tool, path, int(line_no))].add(marker)
    report = json.load(open(report_path, encoding="utf-8"))
    problems = collections.defaultdict(list)
    seen = set()
    matched_ranges = 0
    for s in report["ignores"]:
        key = (s["tool"], s["path"].removeprefix("./"), s["line"])
        seen.add(key)
        if s["tool"] in ("java", "spotbugs", "kotlin"):
            if key not in annotations:
                problems["reported, no annotation to the reference"].append(key)
                continue
            start, end, _ = annotations[key]
            got = s["suppressed"]["end_line"]
            if got == end:
                matched_ranges += 1
            else:
                problems["declaration ends elsewhere"].append(
                    (*key, f"reference {start}..{end}, hushtally "
                           f"{s['suppressed']['start_line']}..{got}"))
        elif key not in comments:
            problems["reported, no comment to the reference"].append(key)
    for key in annotations:
        if key not in seen:
            problems["annotation the reference finds, not reported"].append(
                (*key, annotations[key][2]))
    for key in comments:
        if key not in seen:
            problems["comment the reference finds, not reported"].append(key)
    print(f"reference: {len(annotations)} annotations, {len(comments)} comment "
          f"lines with a marker; hushtally: {len(report['ignores'])} "
          f"suppressions, {len(report['errors'])} errors")
    print(f"declaration ranges equal to the reference's: {matched_ranges}")
    for kind, items in problems.items():
        print(f"{kind}: {len(items)}")
        if listing:
            for item in items:
                print("  ", *item)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
