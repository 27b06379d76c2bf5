#!/usr/bin/env python3
"""What yamllint, markdownlint, SQLFluff and ansible-lint silence, beside what
hushtally says.

  usage: python3 bench/infra_tools.py BINARY [MARKDOWNLINT]

Each probe is a file of lines that break one rule of its linter, with
directives among them. The linter runs on the file as written and on the
file without its directives; the lines whose findings go away are the
ones the directives silence. hushtally runs on the file as
written; the lines its reports cover for that tool must be exactly those,
and a probe whose directive the tool rejects must give no report. Needs
`apt-get install yamllint sqlfluff ansible-lint` and markdownlint-cli from npm
(MARKDOWNLINT: its binary, default /work/tools/node_modules/.bin/markdownlint).
Not part of the test suite: it runs the tools themselves. SQLFluff reads
`/* noqa */` block comments since its 2.0 (Debian 12 ships 1.4.5, which
reads `--` comments only), so no probe here writes one.
"""
import json
import os
import re
import subprocess
import sys
import tempfile

BINARY = sys.argv[1]
MARKDOWNLINT = sys.argv[2] if len(sys.argv) > 2 else \
    "/work/tools/node_modules/.bin/markdownlint"

YAMLLINT_CONFIG = "{extends: default, rules: {document-start: disable, " \
    "line-length: {max: 12}, comments: disable, comments-indentation: disable}}"


def yamllint(path):
    out = subprocess.run(["yamllint", "-f", "parsable", "-d", YAMLLINT_CONFIG,
                          path], capture_output=True, text=True).stdout
    return {(int(m.group(1)), m.group(2))
            for m in re.finditer(r":(\d+):\d+: \[\w+\] .*\((.+)\)", out)}


def markdownlint(path):
    out = subprocess.run([MARKDOWNLINT, "--disable", "MD041", "MD047", "MD012",
                          "MD022", "MD031", "MD032", "MD040", "--", path],
                         capture_output=True, text=True).stderr
    return {(int(m.group(1)), m.group(2)) for m in
            re.finditer(r":(\d+)(?::\d+)? (?:error |warning )?(MD\d+)", out)}


def sqlfluff(path):
    folder = os.path.dirname(path)
    with open(os.path.join(folder, ".sqlfluff"), "w") as config:
        config.write("[sqlfluff]\ndialect = ansi\nrules = L010\n"
                     "[sqlfluff:rules:L010]\ncapitalisation_policy = upper\n")
    out = subprocess.run(["sqlfluff", "lint", "--format", "json", path],
                         capture_output=True, text=True, cwd=folder).stdout
    lines = set()
    for record in json.loads(out or "[]"):
        for violation in record["violations"]:
            lines.add((violation["line_no"], violation["code"]))
    return lines


def ansible_lint(path):
    out = subprocess.run(["ansible-lint", "-p", "--nocolor", path],
                         capture_output=True, text=True,
                         cwd=os.path.dirname(path)).stdout
    return {(int(m.group(1)), m.group(2))
            for m in re.finditer(r"^[^:\n]+:(\d+):(?:\d+:)? ([\w\[\]-]+):",
                                 out, re.M)}


LINTERS = {"yamllint": (".yaml", yamllint), "markdownlint": (".md", markdownlint),
           "sqlfluff": (".sql", sqlfluff), "ansible-lint": (".yml", ansible_lint)}

# tool, name, and the lines: each is code (which breaks a rule, or is
# empty) and a directive written after it (or empty).
LONG_YAML = "key{n}: value long enough"  # a key of its own on each line
LONG_MD = "words " * 16 + "end"
LOW_SQL = "select 1;"
Y, M, S = LONG_YAML, LONG_MD, LOW_SQL
SHELL = "      ansible.builtin.shell: echo hi"
PLAY = [("---", ""), ("- name: Play", ""), ("  hosts: all", ""),
        ("  tasks:", "")]
PROBES = [
    ("ansible-lint", "a task's skip on any of its lines, no bare noqa",
     PLAY + [("    - name: One", "  # noqa: command-instead-of-shell"),
             (SHELL, ""), ("      changed_when: false", ""),
             ("    - name: Two", ""), (SHELL, "  # noqa command-instead-of-shell"),
             ("      changed_when: false", ""), ("    - name: Three", ""),
             (SHELL, "  # noqa"), ("      changed_when: false", "")]),
    ("yamllint", "disable-line-after-code",
     [(Y, "  # yamllint disable-line rule:line-length"), (Y, "")]),
    ("yamllint", "disable-line-own-line-is-the-next",
     [(Y, ""), ("", "# yamllint disable-line rule:line-length"), (Y, ""),
      (Y, "")]),
    ("yamllint", "disable-line-with-a-reason-is-no-directive",
     [("", "# yamllint disable-line rule:line-length because of a URL"),
      (Y, "")]),
    ("yamllint", "region-to-enable",
     [(Y, ""), ("", "# yamllint disable rule:line-length"), (Y, ""), (Y, ""),
      ("", "# yamllint enable rule:line-length"), (Y, "")]),
    ("yamllint", "enable-of-one-rule-keeps-the-blanket",
     [("", "# yamllint disable"), (Y, ""),
      ("", "# yamllint enable rule:truthy"), (Y, "")]),
    ("yamllint", "disable-file-on-the-first-line",
     [("", "#   yamllint disable-file"), (Y, ""), (Y, "")]),
    ("yamllint", "disable-file-below-is-nothing",
     [(Y, ""), ("", "# yamllint disable-file"), (Y, "")]),
    ("yamllint", "two-spaces-is-no-directive",
     [("", "# yamllint  disable"), (Y, "")]),
    ("markdownlint", "disable-line-and-next-line",
     [(M, " <!-- markdownlint-disable-line MD013 -->"), (M, ""),
      ("", "<!-- markdownlint-disable-next-line MD013 -->"), (M, ""), (M, "")]),
    ("markdownlint", "region-any-case",
     [(M, ""), ("", "<!-- MarkdownLint-Disable line-length -->"), (M, ""),
      ("", "<!-- markdownlint-enable MD013 -->"), (M, "")]),
    ("markdownlint", "inside-a-fenced-block",
     [("```text", ""), ("", "<!-- markdownlint-disable-next-line MD013 -->"),
      (M, ""), ("```", ""), (M, "")]),
    ("markdownlint", "capture-restore",
     [(M, ""), ("", "<!-- markdownlint-capture -->"),
      ("", "<!-- markdownlint-disable -->"), (M, ""),
      ("", "<!-- markdownlint-restore -->"), (M, "")]),
    ("markdownlint", "no-closer-on-the-line",
     [("", "<!-- markdownlint-disable-next-line MD013"), ("-->", ""),
      (M, "")]),
    ("markdownlint", "disable-file-anywhere",
     [(M, ""), (M, ""), ("", "<!-- markdownlint-disable-file MD013 -->")]),
    ("markdownlint", "configure-file",
     [(M, ""), ("", "<!-- markdownlint-configure-file { \"MD013\": false } -->")]),
    ("markdownlint", "configure-file-over-lines",
     [(M, ""), ("", "<!-- markdownlint-configure-file"),
      ("", "{ \"line-length\": false }"), ("", "-->")]),
    ("markdownlint", "front-matter-is-read-too",
     [("---", ""), ("", "x: <!-- markdownlint-disable MD013 -->"), ("---", ""),
      (M, "")]),
    ("sqlfluff", "line",
     [(S, " -- noqa: L010"), (S, ""), (S, " -- noqa")]),
    ("sqlfluff", "reason-first",
     [(S, " -- keywords lower on purpose -- noqa: L010"), (S, "")]),
    ("sqlfluff", "reason-last-is-no-directive",
     [(S, " -- noqa: L010 -- keywords lower on purpose"), (S, "")]),
    ("sqlfluff", "region",
     [(S, ""), ("", "-- noqa: disable=L010"), (S, ""), (S, ""),
      ("", "-- noqa: enable=all"), (S, "")]),
    ("sqlfluff", "mysql-hash-comment (read by the default ansi dialect too)",
     [(S, " # noqa: L010"), (S, "")]),
    ("sqlfluff", "blanket-region-needs-a-blanket-enable",
     [("", "-- noqa: disable=all"), (S, ""), ("", "-- noqa: enable=L001"),
      (S, "")]),
]


NEUTRAL = {"yamllint": "# plain", "markdownlint": "<!-- plain -->",
           "sqlfluff": "-- plain", "ansible-lint": "  # plain"}


def silenced(tool, lines, folder):
    extension, run = LINTERS[tool]
    path = os.path.join(folder, "probe" + extension)

    def lint(text_lines):
        with open(path, "w") as out:
            out.write("\n".join(text_lines) + "\n")
        return run(path)

    codes = [code.replace("{n}", str(n)) for n, (code, _) in enumerate(lines)]
    # A directive alone on its line stands where a plain comment stood.
    before = lint([code or (NEUTRAL[tool] if d else "")
                   for code, (_, d) in zip(codes, lines)])
    after = lint([code + d for code, (_, d) in zip(codes, lines)])
    return ({line for line, _ in before},
            sorted({line for line, _ in before - after}), path)


def reported(tool, path, count):
    out = subprocess.run([BINARY, "--tool", tool, "--format", "json", path],
                         capture_output=True, text=True).stdout
    covered = set()
    for s in json.loads(out)["ignores"]:
        start = s["suppressed"]["start_line"]
        end = s["suppressed"]["end_line"] or count
        covered.update(range(start, end + 1))
    return covered


def main():
    failures = 0
    for tool, name, lines in PROBES:
        with tempfile.TemporaryDirectory() as folder:
            before, observed, path = silenced(tool, lines, folder)
            covered = reported(tool, path, len(lines))
        # Only lines that break a rule can show what is silenced.
        claimed = sorted(covered & before)
        verdict = "ok" if claimed == observed else "DIFFERENT"
        failures += verdict != "ok"
        print(f"{verdict:9} {tool:12} {name}: tool silences {observed}, "
              f"hushtally covers {claimed}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
