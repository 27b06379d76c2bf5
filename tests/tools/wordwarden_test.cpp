#include "tools/wordwarden.h"

#include <gtest/gtest.h>

#include <ostream>

#include "scan/pipeline.h"
#include "support/suppression_text.h"
#include "util/text.h"

namespace hushtally::tools {
namespace {

using Lines = std::vector<std::string>;
using K = WordwardenKind;

// An empty expected means that no directive is found in the whole text, not merely that its first
// occurrence of the word fails.
struct ParseCase {
  const char* name;
  std::string_view text;
  std::optional<WordwardenDirective> expected;
  friend void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }
};
class ParseWordwarden : public ::testing::TestWithParam<ParseCase> {};
// One line yields at most one directive, so text after it, even a second directive, belongs to its
// rest.
TEST_P(ParseWordwarden, FindsTheFirstDirectiveOfTheLine) {
  EXPECT_EQ(parse_wordwarden(GetParam().text), GetParam().expected);
}

// The two text fields are trimmed differently: rest keeps the whitespace on both sides of the
// reason, while raw runs from the word wordwarden to the end of the line without trailing
// whitespace. The offset is where that word starts within the text, so "# wordwarden: ..." gives 2
// and "xwordwarden: ..." gives 1. The scanner cases show the same starting point as a column.
WordwardenDirective directive(K kind, std::vector<std::string> rules,
                              std::string rest, std::string raw,
                              std::size_t offset) {
  return {kind, std::move(rules), std::move(rest), std::move(raw), offset};
}

// A failed occurrence does not end the search. In EmptyListGivesWayToALaterOccurrence the first
// directive has no rules, so the one starting at offset 21 is taken. Keywords must match as whole
// words, or ignore-block would be read as ignore. The colon must touch wordwarden, while
// whitespace is allowed after it and before the bracket. The first ] closes the list, so a second
// one falls into the rest. Rules are trimmed and empty pieces dropped; a list with nothing left is
// no directive.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseWordwarden,
    ::testing::Values(
        ParseCase{"IgnoreWithReason",
                  "# wordwarden: ignore[rule-a] quoted as written  ",
                  directive(K::ignore, {"rule-a"}, " quoted as written  ",
                            "wordwarden: ignore[rule-a] quoted as written", 2)},
        ParseCase{"EachKeyword", "wordwarden: ignore-file[c]",
                  directive(K::ignore_file, {"c"}, "",
                            "wordwarden: ignore-file[c]", 0)},
        ParseCase{"BlockIsNotReadAsIgnore", "wordwarden: ignore-block[c]",
                  directive(K::ignore_block, {"c"}, "",
                            "wordwarden: ignore-block[c]", 0)},
        ParseCase{"End", "wordwarden: ignore-end[c]x",
                  directive(K::ignore_end, {"c"}, "x",
                            "wordwarden: ignore-end[c]x", 0)},
        ParseCase{"RulesTrimmedEmptyPiecesDropped",
                  "# wordwarden: ignore[a, , b ]",
                  directive(K::ignore, {"a", "b"}, "",
                            "wordwarden: ignore[a, , b ]", 2)},
        ParseCase{"UnicodeWhitespaceAfterColonAndBeforeBracket",
                  "wordwarden:\t\u00a0ignore \u3000[\u00a0r\u00e8gle\u2003]",
                  directive(K::ignore, {"r\u00e8gle"}, "",
                            "wordwarden:\t\u00a0ignore \u3000[\u00a0r\u00e8gle"
                            "\u2003]",
                            0)},
        ParseCase{"NoSpaceAfterColon", "wordwarden:ignore[a]",
                  directive(K::ignore, {"a"}, "", "wordwarden:ignore[a]", 0)},
        ParseCase{"AnywhereInTheLine", "# see wordwarden: ignore[a]",
                  directive(K::ignore, {"a"}, "", "wordwarden: ignore[a]", 6)},
        ParseCase{"GluedToAWord", "xwordwarden: ignore[a]",
                  directive(K::ignore, {"a"}, "", "wordwarden: ignore[a]", 1)},
        ParseCase{"EverythingAfterTheBracketIsRest",
                  "wordwarden: ignore[a]] why # noqa",
                  directive(K::ignore, {"a"}, "] why # noqa",
                            "wordwarden: ignore[a]] why # noqa", 0)},
        ParseCase{"EmptyListGivesWayToALaterOccurrence",
                  "wordwarden: ignore[] wordwarden: ignore[b] why",
                  directive(K::ignore, {"b"}, " why",
                            "wordwarden: ignore[b] why", 21)},
        ParseCase{"WordWithoutColonGivesWay",
                  "wordwardens say wordwarden: ignore-file[b]",
                  directive(K::ignore_file, {"b"}, "",
                            "wordwarden: ignore-file[b]", 16)},
        ParseCase{
            "OnlyTheFirstDirective",
            "wordwarden: ignore[a] wordwarden: ignore-file[b]",
            directive(K::ignore, {"a"}, " wordwarden: ignore-file[b]",
                      "wordwarden: ignore[a] wordwarden: ignore-file[b]", 0)},
        ParseCase{"EmptyList", "# wordwarden: ignore[]", std::nullopt},
        ParseCase{"OnlyCommas", "# wordwarden: ignore[ , ]", std::nullopt},
        ParseCase{"UnclosedBracket", "# wordwarden: ignore [", std::nullopt},
        ParseCase{"NoBracket", "# wordwarden: ignore a", std::nullopt},
        ParseCase{"SpaceBeforeColon", "# wordwarden : ignore[a]", std::nullopt},
        ParseCase{"KeywordWithSuffix", "wordwarden: ignore-blocks[a]",
                  std::nullopt},
        ParseCase{"KeywordWithUnderscore", "wordwarden: ignore_x[a]",
                  std::nullopt},
        ParseCase{"KeywordFollowedByLetter", "wordwarden: ignored[a]",
                  std::nullopt},
        ParseCase{"CaseMatters", "Wordwarden: ignore[a] wordwarden: Ignore[b]",
                  std::nullopt},
        ParseCase{"UnknownKeyword", "wordwarden: skip[a]", std::nullopt},
        ParseCase{"WordAtTheEnd", "wordwarden", std::nullopt},
        ParseCase{"Empty", "", std::nullopt}),
    [](const auto& test) { return std::string(test.param.name); });

// Holds a scan result as text, so that a mismatch prints readable lines instead of nested records.
struct Outcome {
  Lines suppressions;
  Lines errors;  // "path: message"
};

// Both lists keep the order in which the scanner returned them, so the expectations also fix the
// order of the output.
Outcome outcome_of(const ScanResult& result) {
  Outcome out;
  for (const model::Suppression& s : result.suppressions) {
    out.suppressions.push_back(testing::describe(s));
  }
  for (const model::ScanError& e : result.problems) {
    out.errors.push_back(e.path + ": " + e.message);
  }
  return out;
}

// Takes the full route from text through comment extraction to the scanner, so a case can also
// fail because a comment was extracted differently. The path matters as well: its extension
// decides which comment syntax applies.
Outcome scan_source_text(std::string_view path, std::string_view text) {
  return outcome_of(
      WordwardenScanner().scan(scan::make_source_file(path, text)));
}

// Both lists are compared in every case. Leaving errors empty therefore asserts that the scan
// raised no problem, and leaving suppressions empty asserts that nothing was found.
struct ScanCase {
  const char* name;
  const char* path;
  std::string_view text;
  Lines suppressions;
  Lines errors;
  friend void PrintTo(const ScanCase& c, std::ostream* os) { *os << c.name; }
};
class WordwardenScan : public ::testing::TestWithParam<ScanCase> {};
TEST_P(WordwardenScan, FindsSuppressionsAndErrors) {
  const Outcome got = scan_source_text(GetParam().path, GetParam().text);
  EXPECT_EQ(got.suppressions, GetParam().suppressions);
  EXPECT_EQ(got.errors, GetParam().errors);
}

INSTANTIATE_TEST_SUITE_P(
    Scope, WordwardenScan,
    ::testing::Values(
        ScanCase{
            "TrailingLineComment",
            "a.py",
            "x = 1\nx = 1  # wordwarden: ignore[rule-a] quoted as written\n",
            {"wordwarden line 2:10 [rule-a] reason=\"quoted as written\" "
             "2..2 raw=wordwarden: ignore[rule-a] quoted as written"},
            {}},
        ScanCase{"OwnLineComment",
                 "a.js",
                 "  // wordwarden: ignore[rule-b]\n  foo();\n",
                 {"wordwarden next-line 1:6 [rule-b] reason=- 2..2 "
                  "raw=wordwarden: ignore[rule-b]"},
                 {}},
        ScanCase{"TrailingBlockComment",
                 "a.ts",
                 "foo(); /* wordwarden: ignore[rule-b] */\n",
                 {"wordwarden line 1:11 [rule-b] reason=- 1..1 "
                  "raw=wordwarden: ignore[rule-b]"},
                 {}},
        ScanCase{"OwnLineBlockCommentCoversTheLineAfterIt",
                 "a.rs",
                 "/* wordwarden: ignore[r]\n   */ fn f() {}\nfn g() {}\n",
                 {"wordwarden next-line 1:4 [r] reason=- 3..3 "
                  "raw=wordwarden: ignore[r]"},
                 {}},
        ScanCase{"TrailingBlockCommentFirstLineCoversItsLine",
                 "a.js",
                 "foo(); /* wordwarden: ignore[a]\n */\nbar();\n",
                 {"wordwarden line 1:11 [a] reason=- 1..1 "
                  "raw=wordwarden: ignore[a]"},
                 {}},
        // On a later line the directive stands below the code it follows.
        ScanCase{"TrailingBlockCommentSecondLine",
                 "a.js",
                 "foo(); /* first\n   wordwarden: ignore[a] why\n   more */\n"
                 "bar();\n",
                 {"wordwarden next-line 2-3:4 [a] reason=\"why more\" 4..4 "
                  "raw=wordwarden: ignore[a] why\n   more"},
                 {}},
        ScanCase{"IgnoreFile",
                 "a.toml",
                 "[x]\ny = 1 # wordwarden: ignore-file[rule-c] generated\n",
                 {"wordwarden file 2:9 [rule-c] reason=\"generated\" 1.. "
                  "raw=wordwarden: ignore-file[rule-c] generated"},
                 {}},
        ScanCase{"MultiByteCharactersCountOnce",
                 "a.py",
                 "\xC3\xA9 = 1  # \xE2\x88\x91 wordwarden: ignore[a]\n",
                 {"wordwarden line 1:12 [a] reason=- 1..1 "
                  "raw=wordwarden: ignore[a]"},
                 {}},
        ScanCase{"ReasonKeepsEverythingAfterTheBracket",
                 "a.py",
                 "x = 1  # wordwarden: ignore[rule-a] why  # noqa\n",
                 {"wordwarden line 1:10 [rule-a] reason=\"why # noqa\" 1..1 "
                  "raw=wordwarden: ignore[rule-a] why  # noqa"},
                 {}},
        ScanCase{"DirectivesInOrderOfAppearance",
                 "a.js",
                 "/* wordwarden: ignore-file[a]\n   wordwarden: ignore[b] */\n"
                 "// wordwarden: ignore-end[a] wordwarden: ignore[c]\n"
                 "x(); // wordwarden: ignore[d]\n",
                 {"wordwarden file 1:4 [a] reason=- 1.. "
                  "raw=wordwarden: ignore-file[a]",
                  "wordwarden next-line 2:4 [b] reason=- 3..3 "
                  "raw=wordwarden: ignore[b]",
                  "wordwarden line 4:9 [d] reason=- 4..4 "
                  "raw=wordwarden: ignore[d]"},
                 {}},
        ScanCase{"InsideAStringIsNoComment",
                 "a.py",
                 "s = '# wordwarden: ignore[a]'\n",
                 {},
                 {}}),
    [](const auto& test) { return std::string(test.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Justification, WordwardenScan,
    ::testing::Values(
        ScanCase{"OwnLineCommentsUntilAnotherToolsDirective",
                 "a.py",
                 "# wordwarden: ignore[rule-c] the vendor's wording,\n"
                 "# kept verbatim\n# noqa: E501\nx = 1\n",
                 {"wordwarden next-line 1-2:3 [rule-c] reason=\"the vendor's "
                  "wording, kept verbatim\" 3..3 raw=wordwarden: "
                  "ignore[rule-c] the vendor's wording,\n# kept verbatim"},
                 {}},
        ScanCase{"RawTakesTheWholeSourceLine",
                 "a.sh",
                 "  # wordwarden: ignore[a]  one \n  #   two\t\n"
                 "  # wordwarden docs say so   \n  #\nx=1\n",
                 {"wordwarden next-line 1-3:5 [a] reason=\"one two wordwarden "
                  "docs say so\" 4..4 raw=wordwarden: ignore[a]  one\n  #   "
                  "two\t\n  # wordwarden docs say so"},
                 {}},
        ScanCase{"NoReasonNoContinuation",
                 "a.py",
                 "# wordwarden: ignore[rule-c]\n# more text\nx = 1\n",
                 {"wordwarden next-line 1:3 [rule-c] reason=- 2..2 "
                  "raw=wordwarden: ignore[rule-c]"},
                 {}},
        ScanCase{"TrailingLineCommentHasNone",
                 "a.py",
                 "x = 1  # wordwarden: ignore[a] why\n       # more\n",
                 {"wordwarden line 1:10 [a] reason=\"why\" 1..1 "
                  "raw=wordwarden: ignore[a] why"},
                 {}},
        ScanCase{"StopsAtAnotherColumn",
                 "a.py",
                 "# wordwarden: ignore[a] why\n  # indented\n",
                 {"wordwarden next-line 1:3 [a] reason=\"why\" 2..2 "
                  "raw=wordwarden: ignore[a] why"},
                 {}},
        ScanCase{"StopsAtAGap",
                 "a.py",
                 "# wordwarden: ignore[a] why\n\n# later\n",
                 {"wordwarden next-line 1:3 [a] reason=\"why\" 2..2 "
                  "raw=wordwarden: ignore[a] why"},
                 {}},
        ScanCase{"StopsAtATrailingComment",
                 "a.py",
                 "# wordwarden: ignore[a] why\nx = 1 # not own line\n",
                 {"wordwarden next-line 1:3 [a] reason=\"why\" 2..2 "
                  "raw=wordwarden: ignore[a] why"},
                 {}},
        ScanCase{"StopsAtABlockComment",
                 "a.js",
                 "// wordwarden: ignore[a] why\n/* more */\n",
                 {"wordwarden next-line 1:4 [a] reason=\"why\" 2..2 "
                  "raw=wordwarden: ignore[a] why"},
                 {}},
        ScanCase{"StopsAtAnEmptyComment",
                 "a.py",
                 "# wordwarden: ignore[a] why\n#  \t\n# more\n",
                 {"wordwarden next-line 1:3 [a] reason=\"why\" 2..2 "
                  "raw=wordwarden: ignore[a] why"},
                 {}},
        ScanCase{"StopsAtANewDirectiveWhichCountsToo",
                 "a.py",
                 "# wordwarden: ignore[a] why\n# see wordwarden: ignore[b] "
                 "too\n# more\nx = 1\n",
                 {"wordwarden next-line 1:3 [a] reason=\"why\" 2..2 "
                  "raw=wordwarden: ignore[a] why",
                  "wordwarden next-line 2-3:7 [b] reason=\"too more\" 4..4 "
                  "raw=wordwarden: ignore[b] too\n# more"},
                 {}},
        ScanCase{"CrLfLineComments",
                 "a.py",
                 "# wordwarden: ignore[a] one\r\n# two\r\nx = 1\r\n",
                 {"wordwarden next-line 1-2:3 [a] reason=\"one two\" 3..3 "
                  "raw=wordwarden: ignore[a] one\n# two"},
                 {}},
        ScanCase{"DocBlockComment",
                 "a.ts",
                 "/**\n * wordwarden: ignore[rule-c] first part\n * second "
                 "part\n */\nfoo();\n",
                 {"wordwarden next-line 2-3:4 [rule-c] reason=\"first part "
                  "second part\" 5..5 raw=wordwarden: ignore[rule-c] first "
                  "part\n * second part"},
                 {}},
        ScanCase{"BlockLinesStripStarsOnlyBeforeWhitespace",
                 "a.rs",
                 "/* wordwarden: ignore[a] one\n  **bold\n  *\ttwo\n  ***\n"
                 "  three */\n",
                 {"wordwarden next-line 1-3:4 [a] reason=\"one **bold two\" "
                  "6..6 raw=wordwarden: ignore[a] one\n  **bold\n  *\ttwo"},
                 {}},
        ScanCase{"BlockStopsAtABlankLine",
                 "a.js",
                 "/* wordwarden: ignore[a] one\n\n   two */\n",
                 {"wordwarden next-line 1:4 [a] reason=\"one\" 4..4 "
                  "raw=wordwarden: ignore[a] one"},
                 {}},
        ScanCase{"BlockStopsAtANewDirective",
                 "a.js",
                 "/* wordwarden: ignore[a] one\n   wordwarden: ignore[b] two\n"
                 "   three\n*/\n",
                 {"wordwarden next-line 1:4 [a] reason=\"one\" 5..5 "
                  "raw=wordwarden: ignore[a] one",
                  "wordwarden next-line 2-3:4 [b] reason=\"two three\" 5..5 "
                  "raw=wordwarden: ignore[b] two\n   three"},
                 {}},
        ScanCase{"BlockCommentOnOneLine",
                 "a.js",
                 "/* wordwarden: ignore[a] why */\nfoo();\n",
                 {"wordwarden next-line 1:4 [a] reason=\"why\" 2..2 "
                  "raw=wordwarden: ignore[a] why"},
                 {}},
        ScanCase{"CrLfBlockComment",
                 "a.js",
                 "/* wordwarden: ignore[a] one\r\n * two\r\n */\r\nfoo();\r\n",
                 {"wordwarden next-line 1-2:4 [a] reason=\"one two\" 4..4 "
                  "raw=wordwarden: ignore[a] one\n * two"},
                 {}},
        ScanCase{"Yaml",
                 "ci.yml",
                 "# wordwarden: ignore[a] pinned\n# by ops\nkey: v\n",
                 {"wordwarden next-line 1-2:3 [a] reason=\"pinned by ops\" "
                  "3..3 raw=wordwarden: ignore[a] pinned\n# by ops"},
                 {}}),
    [](const auto& test) { return std::string(test.param.name); });

// A justification over line comments ends at any tool's directive, in any
// language; look-alikes of a directive do not end it.
TEST(WordwardenScan, ContinuationStopsAtOtherToolsDirectives) {
  struct Row {
    const char* path;
    const char* second;  // the comment on the line after the directive
    bool stops;
  };
  const Row rows[] = {
      {"a.js", "// eslint-disable-next-line no-console", true},
      {"a.js", "// eslint-disable-line", true},
      {"a.js", "// eslint-disable no-console", false},
      {"a.js", "// biome-ignore lint/style: because", true},
      {"a.js", "// biome-ignore lint/style", false},
      {"a.ts", "// @ts-expect-error", true},
      {"a.ts", "// @ts-nocheck", true},
      {"a.py", "# noqa: E501", true},
      {"a.py", "# ruff: noqa", true},
      {"a.py", "# type: ignore[x]", true},
      {"a.py", "# mypy: ignore-errors", true},
      {"a.py", "# pyright: ignore[reportFoo]", true},
      {"a.py", "#pyright:ignore", true},
      {"a.py", "# pyright: basic", false},
      {"a.py", "# pyright: ignored", false},
      {"a.py", "# ty: ignore", true},
      {"a.py", "# ty:\u00a0ignore[x]", true},
      {"a.py", "# ty : ignore", false},
      {"a.py", "# ty: ignore-me", false},
      {"a.sh", "# shellcheck disable=SC2086", true},
      {"a.sh", "# shellcheck source=lib.sh", false},
      {"a.toml", "# noqa", true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.second);
    const std::string marker = std::string(row.path).ends_with(".js") ||
                                       std::string(row.path).ends_with(".ts")
                                   ? "//"
                                   : "#";
    const std::string text =
        marker + " wordwarden: ignore[a] why\n" + row.second + "\n";
    const std::vector<model::Suppression> found =
        WordwardenScanner()
            .scan(scan::make_source_file(row.path, text))
            .suppressions;
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].end_line, row.stops ? 1u : 2u);
    EXPECT_EQ(found[0].suppressed.start_line, row.stops ? 2u : 3u);
    const std::string continued =
        std::string("why ") + (row.second + marker.size());
    EXPECT_EQ(found[0].reason,
              row.stops ? "why" : *normalize_reason(continued));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Regions, WordwardenScan,
    ::testing::Values(
        ScanCase{"ClosedByEnd",
                 "a.py",
                 "x = 1\nx = 1\n# wordwarden: ignore-block[rule-c, rule-b] "
                 "legacy\n\n\n\n\n\n# wordwarden: ignore-end[rule-c]\n\n\n"
                 "# wordwarden: ignore-end[rule-b]\n",
                 {"wordwarden block 3:3 [rule-c,rule-b] reason=\"legacy\" "
                  "3..12 raw=wordwarden: ignore-block[rule-c, rule-b] legacy"},
                 {}},
        ScanCase{"UnclosedRule",
                 "a.py",
                 "x = 1\nx = 1\n# wordwarden: ignore-block[rule-c, rule-b]\n"
                 "\n\n\n\n\n# wordwarden: ignore-end[rule-c]\n",
                 {"wordwarden block 3:3 [rule-c,rule-b] reason=- 3..9 "
                  "raw=wordwarden: ignore-block[rule-c, rule-b]"},
                 {"a.py: unclosed wordwarden ignore-block for rule \"rule-b\" "
                  "opened at line 3; add a matching `wordwarden: "
                  "ignore-end[rule-b]`"}},
        ScanCase{"NeverClosed",
                 "ci.yml",
                 "# wordwarden: ignore-block[b]\n"
                 "# wordwarden: ignore-block[a]\n",
                 {"wordwarden block 1:3 [b] reason=- 1.. "
                  "raw=wordwarden: ignore-block[b]",
                  "wordwarden block 2:3 [a] reason=- 2.. "
                  "raw=wordwarden: ignore-block[a]"},
                 {"ci.yml: unclosed wordwarden ignore-block for rule \"b\" "
                  "opened at line 1; add a matching `wordwarden: "
                  "ignore-end[b]`",
                  "ci.yml: unclosed wordwarden ignore-block for rule \"a\" "
                  "opened at line 2; add a matching `wordwarden: "
                  "ignore-end[a]`"}},
        // The second block's `a` stays with the first region, so the next
        // ignore-end[a] closes the first; the second ends with its `b`.
        ScanCase{"RepeatedRuleStaysWithTheEarlierRegion",
                 "a.js",
                 "// wordwarden: ignore-block[a]\n"
                 "// wordwarden: ignore-block[a, b]\n"
                 "// wordwarden: ignore-end[a]\n"
                 "// wordwarden: ignore-end[a]\n"
                 "// wordwarden: ignore-end[b]\n",
                 {"wordwarden block 1:4 [a] reason=- 1..3 "
                  "raw=wordwarden: ignore-block[a]",
                  "wordwarden block 2:4 [a,b] reason=- 2..5 "
                  "raw=wordwarden: ignore-block[a, b]"},
                 {}},
        ScanCase{"RepeatedRuleInOneDirectiveOpensOnce",
                 "a.js",
                 "// wordwarden: ignore-block[a, a]\n",
                 {"wordwarden block 1:4 [a,a] reason=- 1.. "
                  "raw=wordwarden: ignore-block[a, a]"},
                 {"a.js: unclosed wordwarden ignore-block for rule \"a\" "
                  "opened at line 1; add a matching `wordwarden: "
                  "ignore-end[a]`"}},
        ScanCase{"OneEndClosesSeveralRegions",
                 "a.rs",
                 "// wordwarden: ignore-block[a]\n"
                 "/* wordwarden: ignore-block[b] */\n"
                 "fn f() {} // wordwarden: ignore-end[b, a, c]\n",
                 {"wordwarden block 1:4 [a] reason=- 1..3 "
                  "raw=wordwarden: ignore-block[a]",
                  "wordwarden block 2:4 [b] reason=- 2..3 "
                  "raw=wordwarden: ignore-block[b]"},
                 {}},
        ScanCase{"EndBeforeAnyBlock",
                 "a.sh",
                 "# wordwarden: ignore-end[a]\n# wordwarden: ignore-block[a]\n",
                 {"wordwarden block 2:3 [a] reason=- 2.. "
                  "raw=wordwarden: ignore-block[a]"},
                 {"a.sh: unclosed wordwarden ignore-block for rule \"a\" "
                  "opened at line 2; add a matching `wordwarden: "
                  "ignore-end[a]`"}},
        ScanCase{"EndForARuleNeverOpened",
                 "a.py",
                 "# wordwarden: ignore-end[zzz]\n",
                 {},
                 {}},
        ScanCase{"EndMatchesRulesExactly",
                 "a.py",
                 "# wordwarden: ignore-block[Rule]\n"
                 "# wordwarden: ignore-end[rule]\n",
                 {"wordwarden block 1:3 [Rule] reason=- 1.. "
                  "raw=wordwarden: ignore-block[Rule]"},
                 {"a.py: unclosed wordwarden ignore-block for rule \"Rule\" "
                  "opened at line 1; add a matching `wordwarden: "
                  "ignore-end[Rule]`"}},
        ScanCase{"ErrorQuotesTheRule",
                 "a.py",
                 "# wordwarden: ignore-block[say \"hi\"\\now\t]\n",
                 {"wordwarden block 1:3 [say \"hi\"\\now] reason=- 1.. "
                  "raw=wordwarden: ignore-block[say \"hi\"\\now\t]"},
                 {"a.py: unclosed wordwarden ignore-block for rule "
                  "\"say \\\"hi\\\"\\\\now\" opened at line 1; add a matching "
                  "`wordwarden: ignore-end[say \"hi\"\\now]`"}}),
    [](const auto& test) { return std::string(test.param.name); });

// Positions near the largest u32 stop there instead of wrapping.
TEST(WordwardenScan, PositionsSaturate) {
  // The first directive follows five characters of the comment and the second stands on the next
  // line, so one scan covers both a column and a line that would overflow.
  const std::string text =
      "/* x wordwarden: ignore[a]\n wordwarden: ignore[b] "
      "why\n more\n */\n";
  // The file is not const because the comment's position is overwritten after extraction while its
  // text stays as it was.
  SourceFile file = scan::make_source_file("a.js", text);
  ASSERT_EQ(file.extraction.comments.size(), 1u);
  comments::Comment& comment = file.extraction.comments[0];
  // The first line lies one below the limit, so the second directive reaches the limit exactly and
  // its continuation line would pass it.
  comment.line = util::k_u32_max - 1;
  comment.end_line = util::k_u32_max;
  // The directive starts five characters into the comment, and limit - 3 + 5 is two past the
  // limit, so its column has to stop at 4294967295.
  comment.column = util::k_u32_max - 3;
  // Marking the comment as trailing gives the first directive the scope of its own line. The
  // second, on a later line of the same comment, still becomes next-line.
  comment.own_line = false;
  // The second directive's column is 2, because columns on later lines are counted from the start
  // of that line and not from the comment's column. Its reason takes in the following line, but
  // that number also stops at the limit, so start and end are equal and no line span is printed.
  // The covered line after the comment stays at the limit too.
  EXPECT_EQ(outcome_of(WordwardenScanner().scan(file)).suppressions,
            (Lines{"wordwarden line 4294967294:4294967295 [a] reason=- "
                   "4294967294..4294967294 raw=wordwarden: ignore[a]",
                   "wordwarden next-line 4294967295:2 [b] reason=\"why more\" "
                   "4294967295..4294967295 raw=wordwarden: ignore[b] why\n"
                   " more"}));
}

TEST(WordwardenScanner, ReturnsTheUnclosedRegionsAsProblems) {
  const std::string text =
      "// wordwarden: ignore-block[a]\n// wordwarden: ignore[b]\n";
  const ScanResult found =
      WordwardenScanner().scan(scan::make_source_file("a.ts", text));
  EXPECT_EQ(found.problems.size(), 1u);
  // An unclosed region is reported as a problem and still kept as a suppression, so a caller that
  // reads only one list misses half of the result.
  EXPECT_EQ(found.suppressions.size(), 2u);
}

}  // namespace
}  // namespace hushtally::tools
