#!/usr/bin/env python3
"""Holds what hushtally says the C family's directives silence against what
the tools themselves silence, on small files: clang-tidy (every version
given, e.g. clang-tidy-14 clang-tidy-16), cppcheck --inline-suppr, GCC and
Clang. Not part of the test run: it needs those tools from Debian.

  usage: bench/cpp_tools_check.py HUSHTALLY [--clang-tidy NAME]...

Each case is a file whose probe lines each draw one diagnostic from the
tool (clang-tidy's google-explicit-constructor, cppcheck's zerodiv, the
compilers' -Wunused-variable). A probe the tool does not report is one it
silences; one hushtally covers lies in the range of a suppression of that
tool naming the diagnostic (or naming none). Every probe where the two
disagree is printed; the expected ones, where hushtally reads a newer tool
or counts whole lines, say why.
"""

import argparse
import fnmatch
import json
import os
import re
import subprocess
import sys
import tempfile

# "@" marks a probe line; the class or function is numbered per line.
TIDY = "class C@ { C@(int); };"
CPPCHECK = "void f@(void) { int a = 1 / 0; (void)a; }"
UNUSED = "void f@(void) { int a@; }"

TIDY_CASES = {
    "same-line": f"""{TIDY}
{TIDY} // NOLINT
{TIDY} // NOLINT(google-explicit-constructor): why
{TIDY} // NOLINT(google-*)
{TIDY} // NOLINT(other-check)
{TIDY} // NOLINT()
{TIDY} // NOLINT(-google-explicit-constructor)
{TIDY} // NOLINT(*,-google-explicit-constructor)
{TIDY} // NOLINT(not-closed
{TIDY} // NOLINT (space-before)
{TIDY} // nolint
{TIDY} // NOLINTXYZ
{TIDY} const char* s@ = "NOLINT";
{TIDY} int NOLINT_X@;
{TIDY} // NOLINTNEXTLINE NOLINT
""",
    "next-line": f"""// NOLINTNEXTLINE
{TIDY}
// NOLINTNEXTLINE

{TIDY}
// NOLINTNEXTLINE(google-explicit-constructor)
{TIDY}
// NOLINTNEXTLINE(other)
{TIDY}
/* NOLINTNEXTLINE */ {TIDY}
{TIDY}
// NOLINTNEXTLINE(unclosed
{TIDY}
#if 0
// NOLINTNEXTLINE
#endif
{TIDY}
""",
    "regions": f"""// NOLINTBEGIN
{TIDY}
{TIDY}
// NOLINTEND
{TIDY}
// NOLINTBEGIN(google-explicit-constructor)
{TIDY}
// NOLINTEND(google-explicit-constructor)
// NOLINTBEGIN(a, b)
{TIDY}
// NOLINTEND( a , b )
// NOLINTBEGIN(google-*)
{TIDY}
// NOLINTEND(other)
{TIDY}
// NOLINTEND(google-*)
{TIDY}
/* NOLINTBEGIN */ {TIDY}
{TIDY} /* NOLINTEND */
/* NOLINTBEGIN */
/* NOLINTEND */ {TIDY}
""",
}

CPPCHECK_CASES = {
    "forms": f"""{CPPCHECK}
{CPPCHECK} // cppcheck-suppress zerodiv
// cppcheck-suppress zerodiv
{CPPCHECK}
// cppcheck-suppress zerodiv

// a comment
/* a block */
{CPPCHECK}
//cppcheck-suppress zerodiv
{CPPCHECK}
/** cppcheck-suppress zerodiv */
{CPPCHECK}
/// cppcheck-suppress zerodiv
{CPPCHECK}
// cppcheck-suppress[zerodiv]
{CPPCHECK}
// cppcheck-suppress [ zerodiv , other ] because
{CPPCHECK}
// cppcheck-suppress zerodiv ; the reason
{CPPCHECK}
// cppcheck-suppress zerodiv some words
{CPPCHECK}
// cppcheck-suppress: zerodiv
{CPPCHECK}
// cppcheck-suppress [zerodiv extra]
{CPPCHECK}
// cppcheck-suppress zerodiv - TODO fix
{CPPCHECK}
// CPPCHECK-SUPPRESS zerodiv
{CPPCHECK}
// note cppcheck-suppress zerodiv
{CPPCHECK}
const char* s = "// cppcheck-suppress zerodiv";
{CPPCHECK}
// cppcheck-suppress other
{CPPCHECK}
// cppcheck-suppress *
{CPPCHECK}
// cppcheck-suppress zero*
{CPPCHECK}
/* x */ // cppcheck-suppress zerodiv
{CPPCHECK}
""",
    "newer-forms": f"""// cppcheck-suppress-begin zerodiv
{CPPCHECK}
// cppcheck-suppress-end zerodiv
{CPPCHECK}
""",
}

PRAGMA_CASES = {
    "gcc": f"""{UNUSED}
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-variable"
{UNUSED}
#pragma GCC diagnostic pop
{UNUSED}
#pragma GCC diagnostic ignored "-Wunused-variable"
{UNUSED}
#pragma GCC diagnostic warning "-Wunused-variable"
{UNUSED}
#pragma GCC diagnostic ignored "-Wunused-variable"
{UNUSED}
#pragma GCC diagnostic pop
{UNUSED}
_Pragma("GCC diagnostic ignored \\"-Wunused-variable\\"") {UNUSED}
#pragma GCC diagnostic warning "-Wunused-variable"
#  pragma   GCC  diagnostic /* c */ ignored \\
  "-Wunused-variable"
{UNUSED}
#pragma GCC diagnostic error "-Wunused-variable"
#pragma GCC diagnostic warning "-Wunused-variable"
// #pragma GCC diagnostic ignored "-Wunused-variable"
{UNUSED}
#define QUIET _Pragma("GCC diagnostic ignored \\"-Wunused-variable\\"")
{UNUSED}
#pragma clang diagnostic ignored "-Wunused-variable"
{UNUSED}
""",
    "clang": f"""{UNUSED}
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wunused-variable"
{UNUSED}
#pragma clang diagnostic pop
{UNUSED}
#pragma GCC diagnostic push
#pragma clang diagnostic ignored "-Wunused-variable"
{UNUSED}
#pragma GCC diagnostic pop
{UNUSED}
#pragma clang diagnostic ignored "-Wunused-variable"
{UNUSED}
#pragma clang diagnostic pop
{UNUSED}
#pragma GCC diagnostic warning "-Wunused-variable"
{UNUSED}
#pragma clang diagnostic ignored "-Weverything"
{UNUSED}
#pragma clang diagnostic warning "-Wunused-variable"
{UNUSED}
""",
}


def numbered(text):
    """The case with each probe's `@` made the line number, and the probe
    lines."""
    lines = text.split("\n")
    probes = []
    for i, line in enumerate(lines):
        if "@" in line:
            lines[i] = line.replace("@", str(i + 1))
            probes.append(i + 1)
    return "\n".join(lines), probes


def covered(report, path, tool_names, diagnostic, line):
    for s in report["ignores"]:
        if s["path"] != path or s["tool"] not in tool_names:
            continue
        rules = s["rules"]
        # clang-tidy takes globs; cppcheck only `*`; the compilers names
        # and -Weverything.
        if rules and not any(
                r == diagnostic or r in ("*", "-Weverything") or
                ("clang-tidy" in tool_names and fnmatch.fnmatchcase(diagnostic, r))
                for r in rules):
            continue
        start = s["suppressed"]["start_line"]
        end = s["suppressed"]["end_line"]
        if start <= line and (end is None or line <= end):
            return True
    return False


def compare(label, text_lines, probes, reported, report, path, tools,
            diagnostic, expected):
    bad = 0
    for line in probes:
        silenced = line not in reported
        hushed = covered(report, path, tools, diagnostic, line)
        if silenced != hushed:
            why = expected.get(line, "")
            mark = "expected" if why else "MISMATCH"
            bad += 0 if why else 1
            print(f"  {label} line {line}: tool "
                  f"{'silences' if silenced else 'reports'}, hushtally "
                  f"{'covers' if hushed else 'does not cover'} [{mark}"
                  f"{': ' + why if why else ''}]: {text_lines[line - 1]}")
    return bad


def scan(hushtally, directory):
    run = subprocess.run([hushtally, "--format", "json", "."], cwd=directory,
                         capture_output=True, text=True)
    return json.loads(run.stdout)


def lines_reported(output, name, pattern):
    return {int(m.group(1)) for m in
            re.finditer(re.escape(name) + r":(\d+):\d+: (?:warning|error): .*"
                        + pattern, output)}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("hushtally")
    parser.add_argument("--clang-tidy", action="append", default=[])
    args = parser.parse_args()
    hushtally = os.path.abspath(args.hushtally)
    tidies = args.clang_tidy or ["clang-tidy-14"]
    failures = 0
    with tempfile.TemporaryDirectory() as work:
        for name, case in TIDY_CASES.items():
            text, probes = numbered(case)
            path = f"tidy-{name}.cpp"
            with open(os.path.join(work, path), "w") as f:
                f.write(text)
            report = scan(hushtally, work)
            for tidy in tidies:
                run = subprocess.run(
                    [tidy, "--checks=-*,google-explicit-constructor", path,
                     "--", "-std=c++17"], cwd=work, capture_output=True,
                    text=True)
                reported = lines_reported(run.stdout, path,
                                          r"\[google-explicit-constructor\]")
                print(f"{tidy} {path}: {len(probes)} probes")
                expected = {}
                if name == "regions":
                    expected = {len(probes) and probes[-1]:
                                "ranges are whole lines: a region that ends "
                                "mid-line covers its last line"}
                failures += compare(tidy, text.split("\n"), probes, reported,
                                    report, path, {"clang-tidy"},
                                    "google-explicit-constructor", expected)
        for name, case in CPPCHECK_CASES.items():
            text, probes = numbered(case)
            path = f"cppcheck-{name}.c"
            with open(os.path.join(work, path), "w") as f:
                f.write(text)
            report = scan(hushtally, work)
            run = subprocess.run(
                ["cppcheck", "--inline-suppr", "--quiet",
                 "--template={file}:{line}:{column}: warning: {id}", path],
                cwd=work, capture_output=True, text=True)
            reported = lines_reported(run.stderr, path, r"zerodiv")
            version = subprocess.run(["cppcheck", "--version"],
                                     capture_output=True, text=True).stdout
            print(f"{version.strip()} {path}: {len(probes)} probes")
            expected = {}
            if name == "newer-forms":
                expected = {2: "-begin and -end came after cppcheck 2.10"}
            failures += compare("cppcheck", text.split("\n"), probes, reported,
                                report, path, {"cppcheck"}, "zerodiv",
                                expected)
        for name, case in PRAGMA_CASES.items():
            text, probes = numbered(case)
            path = f"pragma-{name}.c"
            with open(os.path.join(work, path), "w") as f:
                f.write(text)
            report = scan(hushtally, work)
            compiler = "gcc-12" if name == "gcc" else "clang-14"
            run = subprocess.run([compiler, "-fsyntax-only", "-Wall", path],
                                 cwd=work, capture_output=True, text=True)
            reported = lines_reported(run.stderr, path,
                                      r"\[-Wunused-variable\]")
            print(f"{compiler} {path}: {len(probes)} probes")
            expected = {}
            if name == "clang":
                expected = {probes[-1]: "-Weverything stays off but for the "
                            "one warning turned back on; the region names "
                            "every warning"}
            failures += compare(compiler, text.split("\n"), probes, reported,
                                report, path, {name}, "-Wunused-variable",
                                expected)
            if name == "clang":
                # clang-tidy reports Clang's warnings as clang-diagnostic-*,
                # and the same pragmas silence them.
                run = subprocess.run(
                    [tidies[0], "-checks=-*,clang-diagnostic-*,"
                     "misc-unused-alias-decls", path, "--", "-Wall"],
                    cwd=work, capture_output=True, text=True)
                reported = lines_reported(
                    run.stdout, path, r"\[clang-diagnostic-unused-variable\]")
                print(f"{tidies[0]} {path}: {len(probes)} probes")
                failures += compare(tidies[0], text.split("\n"), probes,
                                    reported, report, path, {name},
                                    "-Wunused-variable", expected)
    print("mismatches:", failures)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
