#!/usr/bin/env python3
"""Checks the machine-read outputs the end-to-end cases expect.

usage: check_reports.py SARIF_SCHEMA CASES_DIR

Every case whose args pick --format sarif has its expected stdout validated
against the SARIF 2.1.0 schema (formats such as uri-reference included) and
against what code-scanning services rely on beyond it; every --format gitlab
case is checked against the fields GitLab's Code Quality report requires;
every --format rdjsonl case line by line against reviewdog's diagnostic
fields, every --format checkstyle case by an XML parser, every --format
github case against the workflow-command syntax the Actions runner reads,
and every --format json report against the members the README documents.
The cases compare the binary's output byte for byte with these files, so
this checks what the binary writes.
"""
import json
import pathlib
import re
import sys
import xml.etree.ElementTree as ElementTree

try:
    import jsonschema
except ImportError:
    sys.exit("check_reports: python3-jsonschema is missing; run "
             "HUSHTALLY_SETUP_TESTS=1 bash scripts/setup.sh")

HEX = re.compile(r"^[0-9a-f]{32}$")
GITLAB_KEYS = ["description", "check_name", "fingerprint", "severity",
               "location"]
GITLAB_SEVERITIES = {"info", "minor", "major", "critical", "blocker"}
CATEGORIES = {"lint", "type", "security", "coverage", "format"}
JSON_KEYS = ["tool", "category", "scope", "rules", "reason", "path", "line",
             "end_line", "column", "raw", "suppressed"]
VIOLATION_KEYS = ["rule", "message", "suppression", "tool", "path", "line",
                  "column"]


def format_of(case):
    args = (case / "args").read_text().splitlines()
    for i, arg in enumerate(args):
        if arg == "--format" and i + 1 < len(args):
            return args[i + 1]
        if arg.startswith("--format="):
            return arg.split("=", 1)[1]
    return None


def sarif_problems(log, validator):
    for error in validator.iter_errors(log):
        path = "/".join(str(p) for p in error.absolute_path)
        yield f"schema: {path}: {error.message}"
    run = log["runs"][0]
    rules = run["tool"]["driver"]["rules"]
    prints = []
    for n, result in enumerate(run["results"]):
        if rules[result["ruleIndex"]]["id"] != result["ruleId"]:
            yield f"result {n}: ruleIndex does not point at ruleId"
        if len(result["locations"]) != 1:
            yield f"result {n}: not exactly one location"
        if result["locations"][0]["physicalLocation"]["region"]["startLine"] < 1:
            yield f"result {n}: startLine below 1"
        prints.append(tuple(sorted(result["partialFingerprints"].items())))
    if len(set(prints)) != len(prints):
        yield "two results share their fingerprints"
    # A tool's rule is tagged with its category, a policy rule's "policy".
    for rule in rules:
        tags = rule.get("properties", {}).get("tags")
        if not (isinstance(tags, list) and len(tags) == 1 and
                tags[0] in CATEGORIES | {"policy"}):
            yield f"rule {rule['id']}: tags {tags!r}"
    invocation = run["invocations"][0]
    has_errors = bool(invocation.get("toolExecutionNotifications"))
    if invocation["executionSuccessful"] == has_errors:
        yield "executionSuccessful does not follow the notifications"


def gitlab_problems(findings):
    if not isinstance(findings, list):
        yield "not a JSON array"
        return
    for n, finding in enumerate(findings):
        if list(finding) != GITLAB_KEYS:
            yield f"finding {n}: keys {list(finding)}"
            continue
        if not isinstance(finding["description"], str) or not finding["description"]:
            yield f"finding {n}: no description"
        if finding["severity"] not in GITLAB_SEVERITIES:
            yield f"finding {n}: severity {finding['severity']!r}"
        if not HEX.match(finding["fingerprint"]):
            yield f"finding {n}: fingerprint {finding['fingerprint']!r}"
        location = finding["location"]
        if not isinstance(location.get("path"), str) or not location["path"]:
            yield f"finding {n}: no location.path"
        begin = location.get("lines", {}).get("begin")
        if not isinstance(begin, int) or begin < 1:
            yield f"finding {n}: location.lines.begin {begin!r}"
    prints = [f.get("fingerprint") for f in findings]
    if len(set(prints)) != len(prints):
        yield "two findings share a fingerprint"


RD_SEVERITIES = {"ERROR", "WARNING", "INFO"}


def rdjsonl_problems(text):
    for n, line in enumerate(text.splitlines()):
        try:
            diagnostic = json.loads(line)
        except json.JSONDecodeError as error:
            yield f"line {n + 1}: not JSON: {error}"
            continue
        if not isinstance(diagnostic.get("message"), str):
            yield f"line {n + 1}: no message"
        if diagnostic.get("severity") not in RD_SEVERITIES:
            yield f"line {n + 1}: severity {diagnostic.get('severity')!r}"
        if diagnostic.get("source", {}).get("name") != "hushtally":
            yield f"line {n + 1}: source {diagnostic.get('source')!r}"
        location = diagnostic.get("location", {})
        if not isinstance(location.get("path"), str) or not location["path"]:
            yield f"line {n + 1}: no location.path"
        start = location.get("range", {}).get("start")
        if diagnostic.get("severity") != "ERROR":
            if not isinstance(start, dict) or start.get("line", 0) < 1:
                yield f"line {n + 1}: no 1-based start line"
            elif start.get("column", 1) < 1:
                yield f"line {n + 1}: column {start['column']}"


def checkstyle_problems(text):
    try:
        root = ElementTree.fromstring(text.encode("utf-8"))
    except ElementTree.ParseError as error:
        yield f"not well-formed XML: {error}"
        return
    if not text.startswith('<?xml version="1.0" encoding="UTF-8"?>\n'):
        yield "no XML declaration"
    if root.tag != "checkstyle" or root.get("version") != "4.3":
        yield f"root {root.tag} {root.attrib}"
    for file in root:
        if file.tag != "file" or not file.get("name"):
            yield f"child {file.tag} {file.attrib}"
        for error in file:
            if error.tag != "error" or error.get("severity") not in \
                    {"error", "warning", "info"} or not error.get("message"):
                yield f"entry {error.tag} {error.attrib}"
            for position in ("line", "column"):
                value = error.get(position)
                if value is not None and not (value.isdigit() and int(value) > 0):
                    yield f"{position}={value!r} in {file.get('name')!r}"


def json_problems(report):
    # A --stats run writes totals instead; the stats tests check those.
    if "ignores" not in report:
        return
    members = ["version", "ignores", "errors"]
    if "violations" in report:
        members.append("violations")
    if list(report) != members:
        yield f"members {list(report)}"
    for n, violation in enumerate(report.get("violations", [])):
        if list(violation) != VIOLATION_KEYS:
            yield f"violation {n}: members {list(violation)}"
            continue
        index = violation["suppression"]
        if not 0 <= index < len(report["ignores"]):
            yield f"violation {n}: no suppression {index}"
            continue
        entry = report["ignores"][index]
        if [entry[k] for k in ("tool", "path", "line", "column")] != \
                [violation[k] for k in ("tool", "path", "line", "column")]:
            yield f"violation {n}: not where suppression {index} is"
    for n, entry in enumerate(report["ignores"]):
        keys = list(entry)
        extra = []
        config = entry.get("scope") == "config"
        if "cell" in entry:
            extra.append("cell")
            if list(entry["cell"]) != ["number", "line", "column"] or not all(
                    isinstance(v, int) and v > 0 for v in entry["cell"].values()):
                yield f"suppression {n}: cell {entry['cell']!r}"
        if "change" in entry:
            extra.append("change")
            if entry["change"] in ("widened", "covers-added-lines") and \
                    not config:
                extra.append("newly_silenced")
        expected = JSON_KEYS + extra
        # Only a configuration setting names the files it covers.
        if config and "files" in entry:
            expected = expected[:5] + ["files"] + expected[5:]
        if keys != expected:
            yield f"suppression {n}: members {keys}"
        elif entry["category"] not in CATEGORIES:
            yield f"suppression {n}: category {entry['category']!r}"
    for n, error in enumerate(report["errors"]):
        if list(error) != ["path", "message"]:
            yield f"error {n}: members {list(error)}"


# ::LEVEL PROPERTIES::MESSAGE, properties name=value joined by commas, no
# raw ':' or ',' inside a value, no line break anywhere.
GITHUB_COMMAND = re.compile(
    r"^::(warning|notice|error)( [a-zA-Z]+=[^:,\r\n]*(,[a-zA-Z]+=[^:,\r\n]*)*)?"
    r"::[^\r\n]*$")


def github_problems(text):
    for n, line in enumerate(text.split("\n")[:-1]):
        if not GITHUB_COMMAND.match(line):
            yield f"line {n + 1} is not one workflow command: {line!r}"
        if "\x1b" in line:
            yield f"line {n + 1} holds an escape character"
    if text and not text.endswith("\n"):
        yield "the last command has no line end"


def main():
    schema = json.loads(pathlib.Path(sys.argv[1]).read_text())
    validator = jsonschema.Draft4Validator(
        schema, format_checker=jsonschema.FormatChecker())
    checked = {"sarif": 0, "gitlab": 0, "rdjsonl": 0, "checkstyle": 0,
               "github": 0, "json": 0}
    failed = 0
    for case in sorted(pathlib.Path(sys.argv[2]).iterdir()):
        kind = format_of(case) if (case / "args").is_file() else None
        if kind not in checked:
            continue
        text = (case / "stdout").read_text(encoding="utf-8")
        # A command line refused before any report is written (--stats with
        # these formats) leaves nothing to check.
        if not text:
            continue
        if kind == "sarif":
            check = sarif_problems(json.loads(text), validator)
        elif kind == "gitlab":
            check = gitlab_problems(json.loads(text))
        elif kind == "rdjsonl":
            check = rdjsonl_problems(text)
        elif kind == "checkstyle":
            check = checkstyle_problems(text)
        elif kind == "json":
            check = json_problems(json.loads(text))
        else:
            check = github_problems(text)
        problems = list(check)
        for problem in problems:
            print(f"{case.name}: {problem}")
        failed += bool(problems)
        checked[kind] += 1
    for kind, count in checked.items():
        if count == 0:
            print(f"check_reports: no --format {kind} case to check")
            failed += 1
    print(f"{sum(checked.values()) - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
