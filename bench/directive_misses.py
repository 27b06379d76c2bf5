#!/usr/bin/env python3
"""Counts the own-line directives a plain line match finds but hushtally does
not report: a differential against the simplest scanner there is.

  usage: bench/directive_misses.py [--list] [--tool NAME] HUSHTALLY [TREE]
         (TREE defaults to /work/corpora/mixed)

The candidates are the lines that, stripped, start with a comment marker
(`#`, `//`, `/*`, `--`, `<!--` as the language writes them, and `*` on a
line of a PHP doc comment) followed by a
directive of a tool that reads that language; for a tool that reads raw
text (Semgrep, the secret detectors, Checkov, Trivy, tfsec, markdownlint),
every line holding its marker anywhere;
and, in Rust, the attributes `#[allow(`, `#![expect(` ... and the `cfg_attr`
attributes whose first line names allow( or expect(; in C, C++ and
Objective-C, every line holding clang-tidy's NOLINT, NOLINTNEXTLINE or
NOLINTBEGIN (it reads raw text), and the lines that start with a GCC, Clang
or MSVC pragma that silences (`#pragma GCC diagnostic ignored`,
`system_header`, `#pragma warning(disable`, `suppress`, `push, 0`, and the
`_Pragma("` and `__pragma(` operators). The files searched are
every regular file under TREE whose path has no hidden component, which is:
  - a file with an extension hushtally scans, or
  - a file with one of the whole names that give a language (Rakefile), or
  - a file with no extension whose first line is a shebang naming sh, bash,
    dash, zsh, ksh, python, ruby or php.
Ignore files are not honoured: a directive in an ignored file is a miss too.
A candidate is reported when hushtally, run as `hushtally --format json .`
from TREE, reports a suppression of that tool at that path whose lines
(`line` to `end_line`) hold that line.
Files that are not valid UTF-8 are counted apart: hushtally reports them as
errors and scans nothing in them.

Prettier is reported only when asked for: pass every category
(--hushtally-arg=--category --hushtally-arg=lint, and so on for type,
security, coverage and format) to count its directives too.

With --list the missed lines follow the table, as path:line: text, to be
sorted out by hand: a directive inside a string, a docstring or test
fixture text is rightly not reported; anything else is a fault.
"""

import argparse
import collections
import json
import os
import re
import signal
import subprocess
import sys

EXTENSIONS = {
    "py": "python", "pyi": "python", "pyw": "python",
    "rs": "rust",
    "js": "js", "jsx": "js", "mjs": "js", "cjs": "js",
    "ts": "js", "tsx": "js", "mts": "js", "cts": "js",
    "sh": "shell", "bash": "shell", "zsh": "shell", "ksh": "shell",
    "yml": "yaml", "yaml": "yaml", "toml": "toml",
    "java": "java", "kt": "kotlin", "kts": "kotlin", "scala": "scala",
    **{ext: "c" for ext in ("c", "h", "cc", "cpp", "cxx", "c++", "hh", "hpp",
                            "hxx", "h++", "ipp", "inl", "tpp", "ixx", "cppm",
                            "m", "mm")},
    "go": "go",
    "css": "css", "scss": "scss", "less": "scss", "sass": "scss",
    "vue": "component", "svelte": "component", "astro": "component",
    "rb": "ruby", "rbi": "ruby", "rake": "ruby", "gemspec": "ruby",
    "ru": "ruby", "jbuilder": "ruby", "podspec": "ruby", "thor": "ruby",
    "php": "php", "phtml": "php", "php3": "php", "php4": "php", "php5": "php",
    "php7": "php", "php8": "php", "phps": "php", "inc": "php",
    "dockerfile": "dockerfile", "containerfile": "dockerfile",
    "tf": "hcl", "tfvars": "hcl", "hcl": "hcl",
    "md": "markdown", "markdown": "markdown", "sql": "sql",
    "cs": "csharp", "swift": "swift",
}
# Whole names that give a language.
NAMES = {name: "ruby" for name in (
    "Rakefile", "Gemfile", "Guardfile", "Podfile", "Vagrantfile", "Capfile",
    "Brewfile", "Dangerfile", "Fastfile", "Berksfile")}
NAMES.update({"Dockerfile": "dockerfile", "dockerfile": "dockerfile",
              "Containerfile": "dockerfile"})
# Name patterns for an extension no language claims.
NAME_PREFIXES = {"Dockerfile.": "dockerfile", "Containerfile.": "dockerfile"}

# Directives by tool, each written as what follows the comment marker.
DIRECTIVES = {
    "eslint": r"eslint-disable(?:-next-line|-line)?\b",
    "typescript": r"@ts-(?:ignore|expect-error|nocheck)\b",
    # biome-ignore-end closes a range reported where it starts.
    "biome": r"biome-ignore(?!-end)",
    "ruff": r"(?:noqa\b|ruff:[ \t]*noqa\b|flake8:[ \t]*noqa\b)",
    "mypy": r"(?:type:[ \t]*ignore\b|mypy:)",
    "pyright": r"pyright:[ \t]*(?:ignore\b|report\w+[ \t]*=[ \t]*(?:false|none)\b)",
    "ty": r"ty:[ \t]*ignore\b",
    "pylint": r"pylint:[ \t]*(?:disable|enable-msg|disable-msg|skip-file|disable-all)",
    "bandit": r"nosec",
    "coverage": r"(?:pragma|PRAGMA)[:\s]?\s*(?:no|NO)\s*(?:cover|COVER|branch|BRANCH)",
    "pyre": r"(?i:pyre-(?:ignore|fixme))",
    "shellcheck": r"shellcheck[ \t][^\n]*\bdisable=",
    # ignore-end closes a block reported where it starts.
    "wordwarden": r"wordwarden:[ \t]*ignore(?!-end)",
    # -end closes a block reported where it starts.
    "cppcheck": r"cppcheck-suppress(?!-end)",
    "golangci-lint": r"/*[ \t]*nolint\b",
    "staticcheck": r"lint:(?:ignore|file-ignore)\b",
    "gosec": r"(?:#nosec|gosec:disable)",
    # revive:enable ends a region reported where it starts.
    "revive": r"revive:disable",
    "sonarqube": r"[^\n]*NOSONAR",
    "oxlint": r"oxlint-disable(?:-next-line|-line)?\b",
    "deno": r"deno-lint-ignore(?:-file)?\b",
    # the enable forms end regions reported where they start.
    "tslint": r"tslint:disable\b",
    "istanbul": r"istanbul[ \t]+ignore\b",
    "prettier": r"prettier-ignore\b",
    "stylelint": r"stylelint-disable(?:-next-line|-line)?\b",
    "svelte": r"svelte-ignore\b",
    # enable and pop end regions, and push with no `-` disables nothing.
    "rubocop": r"rubocop[ \t]*:[ \t]*(?:disable|todo)\b",
    "standard": r"standard[ \t]*:[ \t]*(?:disable|todo)\b",
    "sorbet": r"typed:[ ]*ignore(?=[ \r\n]|$)",
    "phpcs": r"(?:@?(?i:phpcs):(?i:ignore|disable)|"
             r"@codingStandardsIgnore(?:Start|Line|File))",
    "phpstan": r"@phpstan-ignore",
    "psalm": r"@psalm-suppress\b",
    "hadolint": r"hadolint[ \t]+(?:global[ \t]+|stage[ \t]+)?ignore[ \t]*=",
    "tflint": r"tflint-ignore(?:-file)?: ",
    # enable closes a region reported where it starts.
    "yamllint": r"yamllint disable",
    "ansible-lint": r"noqa[ \t:]",
    "sqlfluff": r"(?:[^\n]*--[ \t]*)?noqa\b(?![ \t]*:[ \t]*enable)",
}

# The C family's tools whose candidates are no comment: clang-tidy's NOLINT
# anywhere on a line (it reads raw text; an END closes a region reported at
# its BEGIN), and the compilers' pragma lines and operators. Their group
# names, which must be identifiers, are the tool's with `_` for `-`.
PRAGMA = r"(?:#[ \t]*pragma[ \t]+|_Pragma[ \t]*\([ \t]*\"|__pragma[ \t]*\()"
C_LINE_DIRECTIVES = {
    "clang-tidy": r"[^\n]*?NOLINT(?:NEXTLINE|BEGIN)?(?![A-Za-z])",
    "gcc": PRAGMA + r"GCC[ \t]+(?:diagnostic[ \t]+ignored|system_header)",
    "clang": PRAGMA + r"clang[ \t]+(?:diagnostic[ \t]+ignored|system_header)",
    "msvc": PRAGMA + r"warning[ \t]*\([ \t]*(?:disable|suppress|push[ \t]*,"
            r"[ \t]*0)",
}

# The tools that read raw text: their markers anywhere on a line, in any
# file of their languages (one candidate per line).
RAW_DIRECTIVES = {
    "semgrep": r"(?i) nosem",
    "gitleaks": r"gitleaks:allow",
    "trufflehog": r"trufflehog:ignore",
    "detect-secrets": r"pragma: ?(?:allow|white)list[ -](?:nextline[ -])?secret",
    "checkov": r"(?:checkov|bridgecrew|cortex):skip=[A-Za-z_\d-]",
    "trivy": r"(?:^|[ \t])[#/*]*trivy:ignore:",
    "tfsec": r"(?:^|[ \t])[#/*]*tfsec:ignore:",
    "markdownlint": r"(?i)<!--\s*markdownlint-(?:disable(?:-line|-next-line"
                    r"|-file)?|configure-file)(?:\s|-->)",
}
EVERY_LANGUAGE = ["checkov", "semgrep", "gitleaks", "detect-secrets",
                  "trufflehog"]
RAW_BY_LANGUAGE = {
    "dockerfile": ["tfsec", "trivy"], "hcl": ["tfsec", "trivy"],
    "yaml": ["tfsec", "trivy"], "markdown": ["markdownlint"],
}

TOOLS_BY_LANGUAGE = {
    "js": ["eslint", "typescript", "biome", "oxlint", "deno", "tslint",
           "istanbul", "prettier", "sonarqube", "wordwarden"],
    "css": ["stylelint", "prettier", "sonarqube", "wordwarden"],
    "scss": ["stylelint", "prettier", "sonarqube", "wordwarden"],
    "component": ["eslint", "typescript", "biome", "oxlint", "stylelint",
                  "svelte", "prettier", "sonarqube", "wordwarden"],
    "python": ["ruff", "mypy", "pyright", "ty", "pylint", "bandit", "coverage",
               "pyre", "sonarqube", "wordwarden"],
    "shell": ["shellcheck", "sonarqube", "wordwarden"],
    "rust": ["sonarqube", "wordwarden"],
    "yaml": ["yamllint", "ansible-lint", "sonarqube", "wordwarden"],
    "toml": ["sonarqube", "wordwarden"],
    "java": ["sonarqube", "wordwarden"],
    "kotlin": ["sonarqube", "wordwarden"],
    "scala": ["sonarqube", "wordwarden"],
    "c": ["cppcheck", "sonarqube", "wordwarden"],
    "go": ["golangci-lint", "staticcheck", "gosec", "revive", "sonarqube",
           "wordwarden"],
    "ruby": ["rubocop", "standard", "sorbet", "sonarqube", "wordwarden"],
    "php": ["phpcs", "phpstan", "psalm", "sonarqube", "wordwarden"],
    "dockerfile": ["hadolint", "sonarqube", "wordwarden"],
    "hcl": ["tflint", "sonarqube", "wordwarden"],
    "markdown": ["sonarqube", "wordwarden"],
    "sql": ["sqlfluff", "sonarqube", "wordwarden"],
    "csharp": ["sonarqube", "wordwarden"],
    "swift": ["sonarqube", "wordwarden"],
}
MARKERS = {
    "js": r"(?://|/\*)",
    "css": r"/\*",
    "scss": r"(?://|/\*)",
    "component": r"(?://|/\*|<!--)",
    "rust": r"(?://|/\*)",
    "python": r"#",
    "shell": r"#",
    "yaml": r"#",
    "toml": r"#",
    "java": r"(?://|/\*)",
    "kotlin": r"(?://|/\*)",
    "scala": r"(?://|/\*)",
    "c": r"(?://|/\*)",
    "go": r"(?://|/\*)",
    "ruby": r"#",
    # A doc comment's lines start with `*`.
    "php": r"(?://|#|/\*|\*)",
    "dockerfile": r"#",
    "hcl": r"(?:#|//|/\*)",
    "markdown": r"<!--",
    "sql": r"(?:--|/\*)",
    "csharp": r"(?://|/\*)",
    "swift": r"(?://|/\*)",
}
ALL_TOOLS = ["eslint", "typescript", "biome", "oxlint", "deno", "tslint",
             "istanbul", "c8", "prettier", "stylelint", "svelte",
             "ruff", "mypy", "pyright", "ty", "pylint", "bandit", "coverage",
             "pyre",
             "shellcheck", "rust", "java", "spotbugs", "pmd", "checkstyle",
             "kotlin", "clang-tidy", "cppcheck", "gcc", "clang", "msvc",
             "golangci-lint", "staticcheck", "gosec", "revive", "sonarqube",
             "rubocop", "standard", "sorbet", "phpcs", "phpstan", "psalm",
             "hadolint", "tflint", "yamllint", "ansible-lint", "sqlfluff",
             "wordwarden", *RAW_DIRECTIVES]
             "kotlin", "csharp", "resharper", "swiftlint", "clang-tidy",
             "cppcheck", "gcc", "clang", "msvc", "golangci-lint",
             "staticcheck", "gosec", "revive", "sonarqube", "rubocop",
             "standard", "sorbet", "phpcs", "phpstan", "psalm", "wordwarden"]

# The start of a line as "stripped" sees it (and a byte order mark).
LINE_START = r"^\ufeff?[ \t\f\v]*"
# Own-line Rust attributes; cfg_attr only when its first line allows.
RUST_ATTRIBUTE = (r"#!?\[[ \t]*(?:(?:allow|expect)[ \t]*\(|"
                  r"cfg_attr[ \t]*\([^\n]*\b(?:allow|expect)[ \t]*\()")


# C#'s SuppressMessage attribute under each of its names, up to its `(`.
SUPPRESS_MESSAGE = (r"(?:global::)?(?:[\w.]+\.)?(?:Unconditional)?"
                    r"SuppressMessage(?:Attribute)?[ \t]*\(")

# Annotations and trailing markers, found anywhere in a line (annotations
# stand before parameters and after modifiers, NOPMD trails code).
ANYWHERE = {
    # c8 reads raw lines, after code too; stop and enable end regions
    # reported where they start.
    "js": {
        "c8": r"/\* (?:[cv|]8 ignore (?:next|start)|"
              r"(?:c8|v8|node:coverage) ignore next|node:coverage disable)",
    },
    "java": {
        "java": r"@[ \t]*(?:java\.lang\.)?SuppressWarnings[ \t\r\n]*\(",
        "spotbugs": r"@[ \t]*(?:[\w.]+\.)?(?:\w*SuppressFBWarnings\b|"
                    r"(?!java\.lang\.)[\w.]+\.SuppressWarnings\b)",
        "pmd": r"//[^\n]*NOPMD",
        "checkstyle": r"(?://|/\*)[^\n]*(?:CHECKSTYLE:OFF|SUPPRESS CHECKSTYLE "
                      r"\w|CHECKSTYLE IGNORE \w)",
    },
    "kotlin": {
        "kotlin": r"(?<![\w@])@(?:\w+:)?(?:kotlin\.)?Suppress(?:Warnings)?"
                  r"[ \t]*\(",
    },
    # A pragma line, and SuppressMessage in an attribute section (its
    # ReSharper category is ReSharper's, as its comments are).
    "csharp": {
        "csharp": r"(?:#[ \t]*pragma[ \t]+warning[ \t]+disable\b|"
                  r"[\[,][ \t]*(?:\w+[ \t]*:[ \t]*)?" + SUPPRESS_MESSAGE +
                  r"(?![ \t]*\"ReSharper\"))",
        "resharper": r"(?://[ \t]*ReSharper[ \t]+disable\b|"
                     r"[\[,][ \t]*" + SUPPRESS_MESSAGE +
                     r"(?=[ \t]*\"ReSharper\"))",
    },
    # Only `//` comments count, and not `///` ones.
    "swift": {
        "swiftlint": r"(?<!/)//(?:(?!/)|//)[^\n]*?swiftlint:disable",
    },
}


def group_of(tool):
    """The regex group name of a tool: no '-' in it."""
    return tool.replace("-", "_")


def language_pattern(language):
    """One regex finding every candidate line of a language; the group name
    is the tool."""
    marker = MARKERS[language]
    alternatives = [
        f"(?P<{group_of(tool)}>{marker}[ \\t]*(?:\\*[ \\t]*)?{DIRECTIVES[tool]})"
        for tool in TOOLS_BY_LANGUAGE[language]
    ]
    if language == "rust":
        alternatives.append(f"(?P<rust>{RUST_ATTRIBUTE})")
    if language == "c":
        alternatives += [f"(?P<{tool.replace('-', '_')}>{pattern})"
                         for tool, pattern in C_LINE_DIRECTIVES.items()]
    # A line match of an annotation or trailing marker: the line's start,
    # then anything but a line feed, lazily, as far as the first of them.
    anywhere = [f"(?P<{tool}>{pattern})"
                for tool, pattern in ANYWHERE.get(language, {}).items()]
    if anywhere:
        alternatives.append("[^\n]*?(?:" + "|".join(anywhere) + ")")
    return re.compile(LINE_START + "(?:" + "|".join(alternatives) + ")",
                      re.MULTILINE)


PATTERNS = {language: language_pattern(language) for language in MARKERS}
RAW_PATTERNS = {tool: re.compile(pattern, re.MULTILINE)
                for tool, pattern in RAW_DIRECTIVES.items()}


def raw_matches(text, language):
    """(tool, start offset) of the first raw-text marker of each tool on each
    line, in text order."""
    found = []
    for tool in RAW_BY_LANGUAGE.get(language, []) + EVERY_LANGUAGE:
        last_line_start = -1
        for match in RAW_PATTERNS[tool].finditer(text):
            line_start = text.rfind("\n", 0, match.start()) + 1
            if line_start != last_line_start:
                found.append((tool, match.start()))
                last_line_start = line_start
    found.sort(key=lambda pair: pair[1])
    return found

SHEBANG = re.compile(rb"#![ \t]*(\S+)([^\n]*)")
SHELLS = re.compile(r"(?:sh|bash|dash|zsh|ksh)")
PYTHONS = re.compile(r"python(?:[0-9][0-9.]*)?")
RUBIES = re.compile(r"(?:ruby(?:[0-9][0-9.]*)?|jruby)")
PHPS = re.compile(r"php(?:[0-9][0-9.]*)?")


def shebang_language(first_bytes):
    """The language a shebang names (env and its options skipped), or None."""
    match = SHEBANG.match(first_bytes)
    if not match:
        return None
    words = [match.group(1).decode("utf-8", "replace")]
    words += match.group(2).decode("utf-8", "replace").split()
    name = os.path.basename(words[0])
    if name == "env":
        rest = [w for w in words[1:] if not w.startswith("-") and "=" not in w]
        if not rest:
            return None
        name = os.path.basename(rest[0])
    if SHELLS.fullmatch(name):
        return "shell"
    if PYTHONS.fullmatch(name):
        return "python"
    if RUBIES.fullmatch(name):
        return "ruby"
    if PHPS.fullmatch(name):
        return "php"
    return None


def candidate_files(tree):
    """(relative path, language, is a shebang script) for each file to search."""
    for directory, dirs, files in os.walk(tree):
        dirs[:] = sorted(d for d in dirs if not d.startswith(".")
                         and not os.path.islink(os.path.join(directory, d)))
        for name in sorted(files):
            if name.startswith("."):
                continue
            path = os.path.join(directory, name)
            if os.path.islink(path) or not os.path.isfile(path):
                continue
            relative = os.path.relpath(path, tree)
            if name in NAMES:
                yield relative, NAMES[name], False
                continue
            dot = name.rfind(".")
            if dot > 0:
                language = EXTENSIONS.get(name[dot + 1:].lower())
                if not language:
                    language = next((lang for prefix, lang in
                                     NAME_PREFIXES.items()
                                     if name.startswith(prefix)), None)
                if language:
                    yield relative, language, False
                continue
            try:
                with open(path, "rb") as f:
                    language = shebang_language(f.read(256))
            except OSError:
                continue
            if language:
                yield relative, language, True


def run_hushtally(binary, tree, extra):
    result = subprocess.run([binary, "--format", "json", *extra, "."], cwd=tree,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    try:
        report = json.loads(result.stdout)
    except ValueError:
        sys.exit(f"directive_misses: {binary} gave no JSON report "
                 f"(status {result.returncode}): {result.stderr[:500]!r}")
    return report, result.returncode


def normal(path):
    return path[2:] if path.startswith("./") else path


def main():
    signal.signal(signal.SIGPIPE, signal.SIG_DFL)  # quiet under `| head`
    parser = argparse.ArgumentParser(
        description="Own-line directives a plain line match finds and "
                    "hushtally does not report.")
    parser.add_argument("hushtally")
    parser.add_argument("tree", nargs="?", default="/work/corpora/mixed")
    parser.add_argument("--list", action="store_true",
                        help="print the missed lines")
    parser.add_argument("--tool", action="append", choices=ALL_TOOLS,
                        help="list only these tools' misses")
    parser.add_argument("--hushtally-arg", action="append", default=[],
                        help="an extra argument for hushtally (repeatable)")
    args = parser.parse_args()
    tree = os.path.abspath(args.tree)
    binary = os.path.abspath(args.hushtally)

    report, status = run_hushtally(binary, tree, args.hushtally_arg)
    reported = set()
    totals = collections.Counter()
    for ignore in report["ignores"]:
        # A comment over several lines holds its directive on any of them.
        for line in range(ignore["line"], ignore["end_line"] + 1):
            reported.add((ignore["tool"], normal(ignore["path"]), line))
        totals[ignore["tool"]] += 1
    error_paths = {normal(e["path"]) for e in report["errors"]}

    candidates = collections.Counter()
    hits = collections.Counter()
    misses = collections.defaultdict(list)
    shebang_misses = collections.Counter()
    files = collections.Counter()
    shebang_files = collections.Counter()
    invalid = []  # (path, candidate lines in it)
    searched = set()
    for path, language, shebang in candidate_files(tree):
        try:
            with open(os.path.join(tree, path), "rb") as f:
                data = f.read()
        except OSError as error:
            print(f"directive_misses: {path}: {error}", file=sys.stderr)
            continue
        files[language] += 1
        searched.add(path)
        if shebang:
            shebang_files[language] += 1
        try:
            text = data.decode("utf-8")
            valid = True
        except UnicodeDecodeError:
            text = data.decode("utf-8", "replace")
            valid = False
        found = 0
        line, counted_to = 1, 0
        matches = [(m.lastgroup.replace("_", "-"), m.start())
                   for m in PATTERNS[language].finditer(text)]
        matches += raw_matches(text, language)
        matches.sort(key=lambda pair: pair[1])
        for tool, start in matches:
            line += text.count("\n", counted_to, start)
            counted_to = start
            found += 1
            if not valid:
                continue
            candidates[tool] += 1
            if (tool, path, line) in reported:
                hits[tool] += 1
                continue
            begin = text.rfind("\n", 0, start) + 1
            end = text.find("\n", start)
            excerpt = text[begin:end if end >= 0 else len(text)].strip()
            misses[tool].append(f"{path}:{line}: {excerpt[:200]}")
            if shebang:
                shebang_misses[tool] += 1
        if not valid:
            invalid.append((path, found))

    print(f"tree: {tree}; hushtally: {binary} (status {status}, "
          f"{len(report['ignores'])} ignores, {len(report['errors'])} errors)")
    print(f"candidate files: {sum(files.values())}, of which extensionless "
          f"shebang scripts: {sum(shebang_files.values())} "
          f"(shell {shebang_files['shell']}, python {shebang_files['python']}, "
          f"ruby {shebang_files['ruby']}, php {shebang_files['php']})")
    print(f"{'tool':<14} {'candidates':>10} {'reported':>9} {'missed':>7} "
          f"{'in shebang':>10} {'hushtally total':>15}")
    for tool in ALL_TOOLS:
        print(f"{tool:<14} {candidates[tool]:>10} {hits[tool]:>9} "
              f"{len(misses[tool]):>7} {shebang_misses[tool]:>10} "
              f"{totals[tool]:>15}")
    print(f"{'all':<14} {sum(candidates.values()):>10} {sum(hits.values()):>9} "
          f"{sum(len(m) for m in misses.values()):>7} "
          f"{sum(shebang_misses.values()):>10} {sum(totals.values()):>15}")
    print("('hushtally total' counts every suppression it reports, own-line "
          "or not)")
    # A suppression in a file not searched here means the two walks differ,
    # and the counts above leave some files out.
    elsewhere = collections.Counter(
        path for _, path, _ in reported if path not in searched)
    if elsewhere:
        print(f"WARNING: hushtally reported {sum(elsewhere.values())} "
              f"suppressions in {len(elsewhere)} files not searched here, "
              f"e.g. {next(iter(elsewhere))}")
    flagged = sum(1 for path, _ in invalid if path in error_paths)
    print(f"not valid UTF-8: {len(invalid)} files holding "
          f"{sum(n for _, n in invalid)} candidate lines, not counted above; "
          f"hushtally reported an error for {flagged} of them")
    for path, n in invalid:
        print(f"  {path} ({n} candidate lines)"
              f"{'' if path in error_paths else ' -- no error reported'}")
    if args.list:
        for tool in ALL_TOOLS:
            if args.tool and tool not in args.tool or not misses[tool]:
                continue
            print(f"\n== {tool}: {len(misses[tool])} missed")
            for entry in misses[tool]:
                print(entry)


if __name__ == "__main__":
    main()
