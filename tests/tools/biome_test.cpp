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
  std::string_view text;
  std::optional<BiomeDirective> expected;
  friend void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }
};

class ParseBiome : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseBiome, FindsKindRulesAndReason) {
  const ParseCase& c = GetParam();
  const std::optional<BiomeDirective> actual = parse_biome(c.text);
  ASSERT_EQ(actual.has_value(), c.expected.has_value());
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
        ParseCase{"Start", " biome-ignore-start lint/a: x",
                  BiomeDirective{K::start, {"lint/a"}, "x"}},
        ParseCase{"End", " biome-ignore-end lint/a: x",
                  BiomeDirective{K::end, {"lint/a"}, "x"}},
        ParseCase{"TwoRules", " biome-ignore lint/a lint/b: reason",
                  BiomeDirective{K::ignore, {"lint/a", "lint/b"}, "reason"}},
        ParseCase{"NoSpaces", "biome-ignore lint/a:reason",
                  BiomeDirective{K::ignore, {"lint/a"}, "reason"}},
        ParseCase{"FurtherColonsInReason", " biome-ignore lint/a: see A: B",
                  BiomeDirective{K::ignore, {"lint/a"}, "see A: B"}},
        ParseCase{"OverSeveralLines",
                  " biome-ignore-start\n   lint/a\n   lint/b: why\n   not\n",
                  BiomeDirective{K::start, {"lint/a", "lint/b"}, "why not"}},
        ParseCase{"TabAfterKeyword", "biome-ignore\tlint/a: r",
                  BiomeDirective{K::ignore, {"lint/a"}, "r"}},
        ParseCase{"UnicodeSpaceBetweenRules",
                  "\u00a0biome-ignore lint/a\u3000lint/b: r",
                  BiomeDirective{K::ignore, {"lint/a", "lint/b"}, "r"}},
        ParseCase{"NoColon", " biome-ignore lint/suspicious/noExplicitAny",
                  std::nullopt},
        ParseCase{"NothingAfterColon", " biome-ignore lint/a:", std::nullopt},
        ParseCase{"OnlySpacesAfterColon",
                  " biome-ignore lint/a:   ", std::nullopt},
        ParseCase{"NoRule", " biome-ignore: because", std::nullopt},
        ParseCase{"ColonBeforeRules", " biome-ignore:lint/a: because",
                  std::nullopt},
        ParseCase{"EndWithoutExplanation", " biome-ignore-end lint/a",
                  std::nullopt},
        ParseCase{"SuffixOnStart", " biome-ignore-startx lint/a: r",
                  std::nullopt},
        ParseCase{"SuffixOnIgnore", " biome-ignores lint/a: r", std::nullopt},
        ParseCase{"NoBreakSpaceDoesNotEndKeyword",
                  " biome-ignore\u00a0lint/a: r", std::nullopt},
        ParseCase{"DocumentationComment", "* biome-ignore lint/a: r",
                  std::nullopt},
        ParseCase{"CaseMatters", " Biome-ignore lint/a: r", std::nullopt},
        ParseCase{"Empty", "", std::nullopt}),
    [](const auto& test) { return std::string(test.param.name); });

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

TEST(BiomeScanner, WholeFileAndMultiLineNextLine) {
  EXPECT_THAT(describe(scan_js("x;\n"
                               "/* biome-ignore-all lint/style/useConst: "
                               "generated file */\n"
                               "/* biome-ignore lint/a:\n"
                               "     wrapped reason\n"
                               " */\n"
                               "x;\n")),
              ElementsAre("2:1 file 1.. [lint/style/useConst] generated file",
                          "3:1 next-line 6..6 [lint/a] wrapped reason"));
}

TEST(BiomeScanner, EndClosesTheMostRecentRegionSharingARule) {
  EXPECT_THAT(
      describe(scan_js("// biome-ignore-start lint/a lint/b: x\n"
                       "// biome-ignore-start lint/a: y\n"
                       "// biome-ignore-start lint/c: w\n"
                       "// biome-ignore-end lint/a: z\n"
                       "// biome-ignore-end lint/b: z\n"
                       "// biome-ignore-end lint/a: z\n"
                       "// biome-ignore-end lint/z: z\n")),
      ElementsAre("1:1 block 1..5 [lint/a,lint/b] x",
                  "2:1 block 2..4 [lint/a] y", "3:1 block 3.. [lint/c] w"));
}

TEST(BiomeScanner, EndNeedsItsOwnExplanationToClose) {
  EXPECT_THAT(describe(scan_js("x;\nx;\n/* biome-ignore-start lint/a: x */\n"
                               "// biome-ignore-end lint/a\n"
                               "x;\n")),
              ElementsAre("3:1 block 3.. [lint/a] x"));
  EXPECT_THAT(describe(scan_js("x;\nx;\n/* biome-ignore-start lint/a: x */\n"
                               "x;\nx;\nx;\nx;\nx;\nx;\n"
                               "/* biome-ignore-end lint/a: done */\n")),
              ElementsAre("3:1 block 3..10 [lint/a] x"));
}

TEST(BiomeScanner, DirectivesInStringsAndTemplatesAreNotComments) {
  EXPECT_THAT(scan_js("const s = '// biome-ignore lint/a: x';\n"
                      "const t = `\n"
                      "/* biome-ignore-all lint/a: x */\n"
                      "`;\n"),
              IsEmpty());
}

TEST(BiomeScanner, NextLineSaturatesOnTheLastLine) {
  const std::string_view text = "// biome-ignore lint/a: x\n";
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
