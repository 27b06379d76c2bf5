#include "tools/typescript.h"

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

TEST(MatchNocheck, TestsTheStartOfALineCommentBody) {
  struct Row {
    std::string_view text;
    std::optional<std::string_view> rest;
  };
  const Row rows[] = {
      {"@ts-nocheck", ""},
      {" @ts-nocheck", ""},
      {"/ @ts-nocheck", ""},
      {"/@ts-nocheck", ""},
      {" @TS-NoCheck legacy", " legacy"},
      {"\t@ts-nocheck\u00a0why", "\u00a0why"},
      {"// @ts-nocheck", std::nullopt},
      {" @ts-nocheck: generated", ": generated"},
      {" @ts-nocheck:", ":"},
      {" @ts-nochec\u212A", ""},
      {" @ts-nocheckx", std::nullopt},
      {" @ts-nocheck@x", std::nullopt},
      {" see @ts-nocheck", std::nullopt},
      {" @ts-no", std::nullopt},
      {"", std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(match_nocheck(row.text), row.rest);
  }
}

TEST(IsTypescriptDirective, LooksAtTheWholeBody) {
  struct Row {
    std::string_view text;
    bool expected;
  };
  const Row rows[] = {
      {" @ts-ignore", true},
      {" @ts-expect-error why", true},
      {"* @ts-ignore ", true},
      {"/**/ @ts-ignored", true},
      {" @TS-NOCHECK", true},
      {"/ @ts-nocheck", true},
      {" @ts-ignore\n * more", true},
      // Only one layer of whitespace, '/' and '*' is skipped.
      {"/ * @ts-ignore", false},
      {"*\n * @ts-ignore\n ", false},
      {" @ts-expect", false},
      {" @TS-IGNORE", false},
      {" note: @ts-ignore", false},
      {"", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(is_typescript_directive(row.text), row.expected);
  }
}

struct ScanCase {
  const char* name;
  std::string_view source;
  std::vector<std::string> expected;
  friend void PrintTo(const ScanCase& c, std::ostream* os) { *os << c.name; }
};

class TypescriptScan : public ::testing::TestWithParam<ScanCase> {};

TEST_P(TypescriptScan, FindsThePragmas) {
  // The name x.ts fixes the language for all cases, so they differ only in their source.
  EXPECT_EQ(describe(scan_text(TypescriptScanner(), "x.ts", GetParam().source)),
            GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TypescriptScan,
    ::testing::Values(
        ScanCase{"Ignore", "// @ts-ignore\nx;\n", {"1:1 next-line 2..2 []"}},
        ScanCase{"ExpectErrorWithReason",
                 "// @ts-expect-error missing types upstream\n",
                 {"1:1 next-line 2..2 [] missing types upstream"}},
        ScanCase{"ColonKept",
                 "// @ts-expect-error: see #41\n",
                 {"1:1 next-line 2..2 [] : see #41"}},
        ScanCase{"NoSpace", "//@ts-ignore\n", {"1:1 next-line 2..2 []"}},
        ScanCase{"NoBoundaryAfterIgnore",
                 "// @ts-ignored\n",
                 {"1:1 next-line 2..2 [] d"}},
        ScanCase{"AfterCode",
                 "f(); // @ts-ignore  trailing\tnote\n",
                 {"1:6 next-line 2..2 [] trailing note"}},
        ScanCase{"Nocheck", "// @ts-nocheck\n", {"1:1 file 1.. []"}},
        ScanCase{
            "NocheckTripleSlash", "/// @ts-nocheck\n", {"1:1 file 1.. []"}},
        ScanCase{"NocheckUpperCase",
                 "// header\n// @TS-NOCHECK legacy  code\nx;\n",
                 {"2:1 file 1.. [] legacy code"}},
        ScanCase{"NocheckInBlock", "/* @ts-nocheck */\n", {}},
        ScanCase{"NocheckFourSlashes", "//// @ts-nocheck\n", {}},
        ScanCase{"NocheckSuffix", "// @ts-nocheckx\n", {}},
        ScanCase{"IgnoreUpperCase", "// @TS-IGNORE\n", {}},
        ScanCase{"NotAtStart", "// see @ts-ignore\n", {}},
        ScanCase{"FourSlashes", "//// @ts-ignore\nx;\n", {}},
        ScanCase{"StarInALineComment", "//* @ts-ignore\nx;\n", {}},
        ScanCase{"Block", "/* @ts-ignore */ x;\n", {"1:1 next-line 2..2 []"}},
        ScanCase{"DocBlock", "/** @ts-ignore */\n", {"1:1 next-line 2..2 []"}},
        ScanCase{"TrailingStars",
                 "/* @ts-ignore reason **/\n",
                 {"1:1 next-line 2..2 [] reason"}},
        ScanCase{"OnlyStarsAfter",
                 "// @ts-expect-error **\n",
                 {"1:1 next-line 2..2 []"}},
        ScanCase{
            "Unterminated", "/* @ts-ignore why", {"1:1 next-line 2..2 [] why"}},
        ScanCase{"EmptyBlock", "/**/\n", {}},
        ScanCase{"MiddleLineOfDocBlock", "/**\n * @ts-ignore\n */\nx;\n", {}},
        ScanCase{"LastLineOfDocBlock",
                 "/**\n * Upstream types are wrong.\n * @ts-expect-error */\n"
                 "x;\n",
                 {"1:1 next-line 4..4 []"}},
        ScanCase{"LastLineWithoutSpace",
                 "/*\n@ts-ignore*/\nx;\n",
                 {"1:1 next-line 3..3 []"}},
        ScanCase{"NocheckInBlockThenIgnore",
                 "/* @ts-nocheck\n @ts-ignore */\n",
                 {"1:1 next-line 3..3 []"}},
        ScanCase{"CarriageReturns",
                 "// @ts-ignore why\r\nx;\r\n",
                 {"1:1 next-line 2..2 [] why"}},
        ScanCase{"EveryComment",
                 "// @ts-nocheck\n// plain\n/* @ts-ignore a */\n"
                 "// @ts-expect-error b\nx;\n",
                 {"1:1 file 1.. []", "3:1 next-line 5..5 [] a",
                  "4:1 next-line 5..5 [] b"}},
        // The line tsc silences: the first after the pragma that is
        // neither blank nor only a `//` comment.
        ScanCase{"ReasonContinued",
                 "// @ts-expect-error the types upstream\n"
                 "//   are wrong since 2.0\n\n  \t\nx;\ny;\n",
                 {"1:1 next-line 5..5 [] the types upstream"}},
        ScanCase{"StackedPragmas",
                 "// @ts-ignore a\n// @ts-ignore b\nx;\n",
                 {"1:1 next-line 3..3 [] a", "2:1 next-line 3..3 [] b"}},
        ScanCase{"BlockCommentLineIsCode",
                 "// @ts-ignore\n/* note */\nx;\n",
                 {"1:1 next-line 2..2 []"}},
        ScanCase{"OnlyCommentsToTheEnd",
                 "x;\n// @ts-ignore\n// nothing below\n",
                 {"2:1 next-line 3..3 []"}},
        ScanCase{"NextLineAfterLineSeparator",
                 "/* @ts-ignore */\u2028x;\ny;\n",
                 {"1:1 next-line 1..1 []"}},
        ScanCase{"LastLineAfterACarriageReturn",
                 "/* note\r @ts-ignore */\nx;\n",
                 {"1:1 next-line 2..2 []"}},
        // @ts-nocheck counts among the comments before the first token,
        // and the last of @ts-check and @ts-nocheck there decides.
        ScanCase{"NocheckAfterCode", "x;\n// @ts-nocheck\n", {}},
        ScanCase{"NocheckAfterShebangAndComments",
                 "#!/usr/bin/env node\n/* a */ // @ts-nocheck\nx;\n",
                 {"2:9 file 1.. []"}},
        ScanCase{"NocheckWithColon",
                 "// @ts-nocheck: generated\nx;\n",
                 {"1:1 file 1.. [] : generated"}},
        ScanCase{"CheckUndoesNocheck",
                 "// @ts-nocheck\n// @TS-CHECK: yes\nx;\n",
                 {}},
        ScanCase{"NocheckAfterCheck",
                 "// @ts-check\n// @ts-nocheck\nx;\n",
                 {"2:1 file 1.. []"}},
        ScanCase{"CheckInABlockOrAfterCode",
                 "// @ts-nocheck\n/* @ts-check */\n;\n// @ts-check\n",
                 {"1:1 file 1.. []"}},
        ScanCase{"StringsAndTemplates",
                 "const s = '// @ts-ignore';\n"
                 "const d = \"// @ts-nocheck\";\n"
                 "const t = `\n// @ts-expect-error\n/* @ts-ignore */ ${s}`;\n",
                 {}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(TypescriptScanner, FillsTheSuppressionFromTheComment) {
  std::string text;
  for (int i = 0; i < 11; ++i) text += "let a = 1;\n";
  text += "\t// @ts-ignore\nconst b: number = 'x';\n";
  model::Suppression expected;
  expected.tool = tools::tool_id("typescript");
  expected.scope = model::Scope::next_line;
  expected.path = "src/app.tsx";
  expected.line = 12;
  expected.end_line = 12;
  expected.column = 2;
  expected.raw = "// @ts-ignore";
  expected.suppressed = {13, 13};
  EXPECT_THAT(scan_text(TypescriptScanner(), "./src/app.tsx", text),
              ElementsAre(expected));
}

TEST(TypescriptScanner, AppliesToJavaScriptAndTypeScriptOnly) {
  EXPECT_TRUE(applies(tools::tool_id("typescript"), scan::language_of("a.js")));
  EXPECT_TRUE(
      applies(tools::tool_id("typescript"), scan::language_of("a.cts")));
  EXPECT_FALSE(
      applies(tools::tool_id("typescript"), scan::language_of("a.rs")));
  EXPECT_FALSE(applies(tools::tool_id("typescript"), scan::language_of("a")));
}

TEST(TypescriptScanner, NextLineSaturatesOnTheLastLine) {
  const std::string_view text = "/* @ts-expect-error */\n";
  tools::SourceFile file = scan::make_source_file("x.ts", text);
  ASSERT_EQ(file.extraction.comments.size(), 1u);
  // The numbers are overwritten after extraction, since a source with that many lines is
  // impractical. Both are set so that the comment still starts and ends on one line; computing the
  // next line with a plain addition would wrap to 0.
  file.extraction.comments[0].line = util::k_u32_max;
  file.extraction.comments[0].end_line = util::k_u32_max;
  const auto found = TypescriptScanner().scan(file).suppressions;
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].suppressed,
            (model::SuppressedRange{util::k_u32_max, util::k_u32_max}));
}

}  // namespace
}  // namespace hushtally::tools
