#include "tools/biome.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>

#include "scan/language.h"
#include "scan/pipeline.h"
#include "support/tool_scan.h"
#include "tools/registry.h"
#include "util/text.h"

namespace hushtally::tools {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::compact::describe;
using testing::compact::scan_text;

struct ParseCase {
  const char* name;
  // The comment without its opening marker, which is why many rows begin with a space; "*
  // biome-ignore" is what remains of a comment opened with a slash and two stars.
  std::string_view text;
  std::optional<BiomeDirective> expected;
  // GoogleTest finds this by argument-dependent lookup and prints the case name when a row fails.
  friend void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }
};

class ParseBiome : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseBiome, FindsKindRulesAndReason) {
  const ParseCase& c = GetParam();
  const std::optional<BiomeDirective> actual = parse_biome(c.text);
  // Presence is asserted first because the comparisons below dereference both optionals.
  ASSERT_EQ(actual.has_value(), c.expected.has_value());
  // The yes-or-no function must agree with the parser on each row, so a keyword alone is not
  // enough: " biome-ignore lint/a:" has to give false.
  EXPECT_EQ(is_biome_directive(c.text), c.expected.has_value());
  if (!actual) return;
  EXPECT_EQ(actual->kind, c.expected->kind);
  EXPECT_EQ(actual->rules, c.expected->rules);
  EXPECT_EQ(actual->reason, c.expected->reason);
}

using K = BiomeKind;

INSTANTIATE_TEST_SUITE_P(
    Cases, ParseBiome,
    ::testing::Values(
        ParseCase{"Ignore",
                  " biome-ignore lint/suspicious/noExplicitAny: legacy payload",
                  BiomeDirective{K::ignore,
                                 {"lint/suspicious/noExplicitAny"},
                                 "legacy payload"}},
        ParseCase{"All", " biome-ignore-all lint/style/useConst: generated ",
                  BiomeDirective{K::all, {"lint/style/useConst"}, "generated"}},
        ParseCase{"Start", " biome-ignore-start lint/style: x",
                  BiomeDirective{K::start, {"lint/style"}, "x"}},
        ParseCase{"End", " biome-ignore-end lint/style: x",
                  BiomeDirective{K::end, {"lint/style"}, "x"}},
        ParseCase{
            "TwoRules", " biome-ignore lint/style lint/a11y: reason",
            BiomeDirective{K::ignore, {"lint/style", "lint/a11y"}, "reason"}},
        ParseCase{"NoSpaces", "biome-ignore lint:reason",
                  BiomeDirective{K::ignore, {"lint"}, "reason"}},
        ParseCase{"FurtherColonsInReason", " biome-ignore lint: see A: B",
                  BiomeDirective{K::ignore, {"lint"}, "see A: B"}},
        ParseCase{"TabAfterKeyword", "biome-ignore\tlint: r",
                  BiomeDirective{K::ignore, {"lint"}, "r"}},
        ParseCase{"UnicodeSpaceBetweenRules",
                  "\u00a0biome-ignore lint/style\u3000lint/a11y: r",
                  BiomeDirective{K::ignore, {"lint/style", "lint/a11y"}, "r"}},
        ParseCase{
            "ValueWithASpace",
            " biome-ignore lint/style/useNamingConvention(a b) lint: r",
            BiomeDirective{K::ignore,
                           {"lint/style/useNamingConvention(a b)", "lint"},
                           "r"}},
        ParseCase{"NoColon", " biome-ignore lint/suspicious/noExplicitAny",
                  std::nullopt},
        ParseCase{"NothingAfterColon", " biome-ignore lint:", std::nullopt},
        ParseCase{"OnlySpacesAfterColon",
                  " biome-ignore lint:   ", std::nullopt},
        ParseCase{"NoRule", " biome-ignore: because", std::nullopt},
        ParseCase{"ColonBeforeRules", " biome-ignore:lint: because",
                  std::nullopt},
        ParseCase{"EndWithoutExplanation", " biome-ignore-end lint",
                  std::nullopt},
        ParseCase{"SuffixOnStart", " biome-ignore-startx lint: r",
                  std::nullopt},
        ParseCase{"SuffixOnIgnore", " biome-ignores lint: r", std::nullopt},
        ParseCase{"NoBreakSpaceDoesNotEndKeyword", " biome-ignore\u00a0lint: r",
                  std::nullopt},
        ParseCase{"CaseMatters", " Biome-ignore lint: r", std::nullopt},
        ParseCase{"OneUnknownCategoryRejectsAll",
                  " biome-ignore lint/style/useConst lint/styles: r",
                  std::nullopt},
        ParseCase{"Empty", "", std::nullopt}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(ParseBiome, KnowsBiomesRootsAndGroups) {
  struct Row {
    std::string_view category;
    bool known;
  };
  // What Biome 2.6 accepts and rejects, checked with `biome lint`.
  const Row rows[] = {
      {"lint", true},
      {"lint/suspicious", true},
      {"lint/a11y/useAltText", true},
      {"lint/nursery/aRuleOfANewerRelease", true},
      {"lint/suspicious/noDebugger(value)", true},
      {"lint(value)", true},
      {"lint/plugin", true},
      {"lint/plugin/mine/deeper", true},
      {"format", true},
      {"plugin", true},
      {"assist", true},
      {"assist/source/organizeImports", true},
      {"syntax/correctness/noTypeOnlyImportAttributes", true},
      {"lint/suspicous/noDebugger", false},
      {"lint/source", false},
      {"lint/css", false},
      {"Lint/suspicious", false},
      {"lint/", false},
      {"lint//suspicious", false},
      {"lint/suspicious/noDebugger/extra", false},
      {"noDebugger", false},
      {"suspicious/noDebugger", false},
      {"assist/source", false},
      {"assist/lint/x", false},
      {"format/x", false},
      {"plugin/mine", false},
      {"syntax", false},
      {"syntax/correctness", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.category);
    const std::string text =
        " biome-ignore " + std::string(row.category) + ": r";
    EXPECT_EQ(parse_biome(text).has_value(), row.known);
  }
}

std::vector<model::Suppression> scan_js(std::string_view text) {
  return scan_text(BiomeScanner(), "lib/x.js", text);
}

TEST(BiomeScanner, AppliesToJavaScriptAndTypeScriptOnly) {
  EXPECT_TRUE(applies(tools::tool_id("biome"), scan::language_of("a.cjs")));
  EXPECT_TRUE(applies(tools::tool_id("biome"), scan::language_of("a.mts")));
  EXPECT_FALSE(applies(tools::tool_id("biome"), scan::language_of("a.py")));
  EXPECT_FALSE(applies(tools::tool_id("biome"), scan::language_of("a.toml")));
}

TEST(BiomeScanner, FillsTheSuppressionFromTheComment) {
  const auto found = scan_js(
      "1;\n2;\n3;\n4;\n5;\n6;\n"
      "let p = {}; // biome-ignore lint/suspicious/noExplicitAny: legacy "
      "payload\n"
      "let q: any = p;\n");
  model::Suppression expected;
  expected.tool = tools::tool_id("biome");
  expected.scope = model::Scope::next_line;
  expected.rules = {"lint/suspicious/noExplicitAny"};
  expected.reason = "legacy payload";
  expected.path = "lib/x.js";
  expected.line = 7;
  expected.end_line = 7;
  expected.column = 13;
  expected.raw =
      "// biome-ignore lint/suspicious/noExplicitAny: legacy payload";
  expected.suppressed = {8, 8};
  EXPECT_THAT(found, ElementsAre(expected));
}

struct ScanCase {
  const char* name;
  std::string_view source;
  std::vector<std::string> expected;
  friend void PrintTo(const ScanCase& c, std::ostream* os) { *os << c.name; }
};

class BiomeScan : public ::testing::TestWithParam<ScanCase> {};

TEST_P(BiomeScan, ReadsAsBiomeDoes) {
  EXPECT_EQ(describe(scan_js(GetParam().source)), GetParam().expected);
}

// The ranges are those `biome lint` silences: a `debugger;` on each line.
INSTANTIATE_TEST_SUITE_P(
    Cases, BiomeScan,
    ::testing::Values(
        ScanCase{"LineInsideDocComment",
                 "/**\n * biome-ignore lint/suspicious/noDebugger: middle\n"
                 " * more text\n */\ndebugger;\ndebugger;\n",
                 {"1:1 next-line 5..5 [lint/suspicious/noDebugger] middle"}},
        ScanCase{
            "StarsWithoutSpace",
            "x;\n/*\n** biome-ignore lint: r\n*/\n/** biome-ignore lint: "
            "s */\nx;\n",
            {"2:1 next-line 5..5 [lint] r", "5:1 next-line 6..6 [lint] s"}},
        ScanCase{"TwoInOneComment",
                 "/* biome-ignore lint/style: a\n"
                 " * biome-ignore lint/suspicious: b */\ndebugger;\n",
                 {"1:1 next-line 3..3 [lint/style] a",
                  "1:1 next-line 3..3 [lint/suspicious] b"}},
        ScanCase{"ExplanationOnTheNextLine",
                 "/* biome-ignore lint/suspicious/noDebugger:\n"
                 "   wrapped reason */\ndebugger;\n",
                 {}},
        ScanCase{"StarInALineComment", "// * biome-ignore lint: r\nx;\n", {}},
        ScanCase{"CodeAfterTheComment",
                 "debugger; /* biome-ignore lint: same */ debugger;\n"
                 "debugger;\ndebugger;\n",
                 {"1:11 next-line 1..2 [lint] same"}},
        ScanCase{"OnlySpaceAfterTheComment",
                 "/* biome-ignore lint: r */ \t\ndebugger;\n",
                 {"1:1 next-line 2..2 [lint] r"}},
        ScanCase{"UnknownGroup",
                 "// biome-ignore lint/suspicous/noDebugger: typo\ndebugger;\n",
                 {}},
        ScanCase{"AllAmongLeadingComments",
                 "#!/usr/bin/env node\n// header\n\n/* x */\n"
                 "// biome-ignore-all lint/suspicious: generated\ndebugger;\n",
                 {"5:1 file 1.. [lint/suspicious] generated"}},
        ScanCase{"AllInADocComment",
                 "/**\n * Header\n * biome-ignore-all lint: gen\n */\nx;\n",
                 {"1:1 file 1.. [lint] gen"}},
        ScanCase{"AllAfterTheFirstToken",
                 "\"use strict\";\n// biome-ignore-all lint: too late\n"
                 "x; // biome-ignore-all lint: trailing\n",
                 {}},
        ScanCase{"StartNeverEnded",
                 "x;\n// biome-ignore-start lint/suspicious: open\n"
                 "debugger;\n\ndebugger;\n",
                 {"2:1 block 2.. [lint/suspicious] open"}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(BiomeScanner, DirectivesInStringsAndTemplatesAreNotComments) {
  EXPECT_THAT(scan_js("const s = '// biome-ignore lint: x';\n"
                      "const t = `\n"
                      "/* biome-ignore lint: x */\n"
                      "`;\n"),
              IsEmpty());
}

TEST(BiomeScanner, NextLineSaturatesOnTheLastLine) {
  const std::string_view text = "// biome-ignore lint: x\n";
  tools::SourceFile file = scan::make_source_file("x.ts", text);
  ASSERT_EQ(file.extraction.comments.size(), 1u);
  file.extraction.comments[0].line = util::k_u32_max;
  file.extraction.comments[0].end_line = util::k_u32_max;
  const auto found = BiomeScanner().scan(file).suppressions;
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].suppressed,
            (model::SuppressedRange{util::k_u32_max, util::k_u32_max}));
}

}  // namespace
}  // namespace hushtally::tools
