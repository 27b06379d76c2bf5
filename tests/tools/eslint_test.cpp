#include "tools/eslint.h"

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

using comments::CommentKind;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::compact::describe;
using testing::compact::scan_text;

struct ParseCase {
  const char* name;
  std::string_view text;
  // Passed to parse_eslint with the text, since the same words can be a directive in one kind and
  // plain text in the other: " eslint-enable" is refused as a line comment.
  CommentKind comment;
  std::optional<EslintDirective> expected;
  friend void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }
};

class ParseEslint : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseEslint, FindsKindRulesAndReason) {
  const ParseCase& c = GetParam();
  const std::optional<EslintDirective> actual = parse_eslint(c.text, c.comment);
  ASSERT_EQ(actual.has_value(), c.expected.has_value());
  // Both sides are empty here, so there is nothing left to compare.
  if (!actual) return;
  EXPECT_EQ(actual->kind, c.expected->kind);
  EXPECT_EQ(actual->rules, c.expected->rules);
  EXPECT_EQ(actual->reason, c.expected->reason);
}

constexpr auto k_line = CommentKind::line;
constexpr auto k_block = CommentKind::block;
using K = EslintKind;

INSTANTIATE_TEST_SUITE_P(
    Cases, ParseEslint,
    ::testing::Values(
        ParseCase{"NextLineWithReason",
                  " eslint-disable-next-line no-console -- debugging only",
                  k_line,
                  EslintDirective{
                      K::disable_next_line, {"no-console"}, "debugging only"}},
        ParseCase{"LineWithoutRules", " eslint-disable-line", k_line,
                  EslintDirective{K::disable_line, {}, std::nullopt}},
        ParseCase{"NoSpaceBeforeKeyword", "eslint-disable-line a", k_line,
                  EslintDirective{K::disable_line, {"a"}, std::nullopt}},
        ParseCase{"NextLineInBlock", " eslint-disable-next-line a ", k_block,
                  EslintDirective{K::disable_next_line, {"a"}, std::nullopt}},
        ParseCase{"DisableInLineComment", " eslint-disable no-console", k_line,
                  std::nullopt},
        ParseCase{"EnableInLineComment", " eslint-enable", k_line,
                  std::nullopt},
        ParseCase{"DisableInBlock", " eslint-disable no-console, no-alert ",
                  k_block,
                  EslintDirective{
                      K::disable, {"no-console", "no-alert"}, std::nullopt}},
        ParseCase{"EnableInBlock", " eslint-enable no-console ", k_block,
                  EslintDirective{K::enable, {"no-console"}, std::nullopt}},
        ParseCase{"RulesOverSeveralLines",
                  " eslint-disable\n   no-console,\n   no-alert\n", k_block,
                  EslintDirective{
                      K::disable, {"no-console", "no-alert"}, std::nullopt}},
        ParseCase{"DocumentationComment", "* eslint-disable ", k_block,
                  std::nullopt},
        ParseCase{"OnlyCommasSplit", " eslint-disable-line no-console no-alert",
                  k_line,
                  EslintDirective{
                      K::disable_line, {"no-console no-alert"}, std::nullopt}},
        // ESLint drops one pair of quotes around a rule, as it reads them.
        ParseCase{"QuotedRules",
                  " eslint-disable-line 'no-console', \"no-alert\" , 'a\"",
                  k_line,
                  EslintDirective{K::disable_line,
                                  {"no-console", "no-alert", "'a\""},
                                  std::nullopt}},
        ParseCase{"RuleNamedTwice", " eslint-disable-line a, 'b', 'a', b",
                  k_line,
                  EslintDirective{K::disable_line, {"a", "b"}, std::nullopt}},
        ParseCase{"QuotesOnceAndOnlyInPairs",
                  " eslint-disable-next-line \"'x'\", ', '', \"a b\"", k_line,
                  EslintDirective{
                      K::disable_next_line, {"'x'", "'", "a b"}, std::nullopt}},
        ParseCase{"LineFormOverSeveralLines",
                  " eslint-disable-line\n no-console ", k_block, std::nullopt},
        ParseCase{"LineFormOverALineSeparator", " eslint-disable-line a\u2028",
                  k_block, std::nullopt},
        ParseCase{"LineFormOverACarriageReturn", " eslint-disable-line a\r",
                  k_block, std::nullopt},
        ParseCase{"EmptyPiecesDropped", " eslint-disable-line ,a,, b ,", k_line,
                  EslintDirective{K::disable_line, {"a", "b"}, std::nullopt}},
        ParseCase{"DashesWithoutSpaceAfter",
                  " eslint-disable-line no-console --reason", k_line,
                  EslintDirective{
                      K::disable_line, {"no-console --reason"}, std::nullopt}},
        ParseCase{"DashesReachTheEnd", " eslint-disable-line --", k_line,
                  EslintDirective{K::disable_line, {"--"}, std::nullopt}},
        ParseCase{"SeparatorThenOnlyWhitespace", " eslint-disable-line -- ",
                  k_line, EslintDirective{K::disable_line, {}, std::nullopt}},
        ParseCase{"ReasonWithoutRules", "eslint-disable-line -- why", k_line,
                  EslintDirective{K::disable_line, {}, "why"}},
        ParseCase{"LongRunOfDashes", " eslint-disable-line a --- why  not",
                  k_line, EslintDirective{K::disable_line, {"a"}, "why not"}},
        ParseCase{"RetriesAfterFailedCandidate",
                  " eslint-disable-line a --x x--- -- why", k_line,
                  EslintDirective{K::disable_line, {"a --x x---"}, "why"}},
        ParseCase{"LaterSeparatorsBelongToReason",
                  " eslint-disable-line a -- b -- c", k_line,
                  EslintDirective{K::disable_line, {"a"}, "b -- c"}},
        ParseCase{"ReasonWhitespaceNormalized",
                  " eslint-disable-next-line a --  two\t words\n", k_line,
                  EslintDirective{K::disable_next_line, {"a"}, "two words"}},
        ParseCase{"UnicodeWhitespace",
                  "\u00a0eslint-disable-line\u00a0a\u2003--\u3000why", k_line,
                  EslintDirective{K::disable_line, {"a"}, "why"}},
        ParseCase{"SuffixOnKeyword", " eslint-disable-lines", k_line,
                  std::nullopt},
        ParseCase{"SuffixOnNextLine", " eslint-disable-next-linex", k_block,
                  std::nullopt},
        ParseCase{"SuffixOnDisable", " eslint-disablex a", k_block,
                  std::nullopt},
        ParseCase{"KeywordNotAtStart", " see eslint-disable-line", k_line,
                  std::nullopt},
        ParseCase{"SeparatorBeforeKeyword", " -- eslint-disable-line", k_line,
                  std::nullopt},
        ParseCase{"CaseMatters", " ESLint-disable-line", k_line, std::nullopt},
        ParseCase{"Empty", "", k_line, std::nullopt}),
    [](const auto& test) { return std::string(test.param.name); });

// The function is not told the comment kind, and the region forms, which depend on it, are refused
// here even though parse_eslint accepts them in a block comment.
TEST(IsEslintDirective, RecognisesOnlyTheLineForms) {
  EXPECT_TRUE(is_eslint_directive(" eslint-disable-line"));
  EXPECT_TRUE(is_eslint_directive(" eslint-disable-next-line a -- why"));
  EXPECT_FALSE(is_eslint_directive(" eslint-disable"));
  EXPECT_FALSE(is_eslint_directive(" eslint-enable a"));
  EXPECT_FALSE(is_eslint_directive(" eslint-disable-lines"));
  EXPECT_FALSE(is_eslint_directive(" biome-ignore lint/a: x"));
}

TEST(EslintScanner, AppliesToJavaScriptAndTypeScriptOnly) {
  for (const char* path : {"a.js", "a.mjs", "a.jsx", "a.ts", "a.tsx"}) {
    EXPECT_TRUE(applies(tools::tool_id("eslint"), scan::language_of(path)))
        << path;
  }
  for (const char* path : {"a.py", "a.rs", "a.sh", "a.yml", "a.txt"}) {
    EXPECT_FALSE(applies(tools::tool_id("eslint"), scan::language_of(path)))
        << path;
  }
}

// The path comes back in Suppression::path, so the full comparison below has to name the same one.
std::vector<model::Suppression> scan_ts(std::string_view text) {
  return scan_text(EslintScanner(), "src/x.ts", text);
}

TEST(EslintScanner, FillsTheSuppressionFromTheComment) {
  const auto found = scan_ts(
      "let a;\nlet b;\nlet c;\n  // eslint-disable-next-line "
      "no-console -- debugging only\r\nconsole.log(a);\n");
  model::Suppression expected;
  expected.tool = tools::tool_id("eslint");
  expected.scope = model::Scope::next_line;
  expected.rules = {"no-console"};
  expected.reason = "debugging only";
  expected.path = "src/x.ts";
  expected.line = 4;
  expected.end_line = 4;
  expected.column = 3;
  expected.raw = "// eslint-disable-next-line no-console -- debugging only";
  expected.suppressed = {5, 5};
  EXPECT_THAT(found, ElementsAre(expected));
}

TEST(EslintScanner, LineAndNextLineForms) {
  EXPECT_THAT(describe(scan_ts("foo(); // eslint-disable-line\n"
                               "/* eslint-disable-next-line a, b */ bar();\n"
                               "baz(); /* eslint-disable-line c -- why */\n")),
              ElementsAre("1:8 line 1..1 []", "2:1 next-line 3..3 [a,b]",
                          "3:8 line 3..3 [c] why"));
}

TEST(EslintScanner, LineCommentsDoNotOpenOrCloseRegions) {
  EXPECT_THAT(
      scan_ts("// eslint-disable no-console\n"
              "/* eslint-disable */\n"
              "// eslint-enable\n"),
      ElementsAre(::testing::Field(&model::Suppression::suppressed,
                                   model::SuppressedRange{2, std::nullopt})));
}

TEST(EslintScanner, EnableMustNameEveryRuleOfARegion) {
  std::string text = "x;\n/* eslint-disable no-console, no-alert */\n";
  text += "x;\nx;\nx;\nx;\nx;\nx;\n";
  text += "/* eslint-enable no-console */\n";
  text += "x;\nx;\n";
  text += "/* eslint-enable */\n";
  EXPECT_THAT(describe(scan_ts(text)),
              ElementsAre("2:1 block 2..12 [no-console,no-alert]"));
}

TEST(EslintScanner, EnableClosesTheRegionsItCoversAndKeepsTheRest) {
  const auto found = scan_ts(
      "/* eslint-disable a */\n"
      "/* eslint-disable b, c */\n"
      "/* eslint-disable */\n"
      "/* eslint-enable a, b */\n"
      "/* eslint-enable z */\n"
      "/* eslint-enable c, b */\n"
      "/* eslint-enable */\n"
      "/* eslint-disable d -- legacy */\n"
      "/* eslint-enable e */\n");
  EXPECT_THAT(describe(found),
              ElementsAre("1:1 block 1..4 [a]", "2:1 block 2..6 [b,c]",
                          "3:1 block 3..7 []", "8:1 block 8.. [d] legacy"));
}

TEST(EslintScanner, BlanketEnableClosesEveryOpenRegion) {
  EXPECT_THAT(describe(scan_ts("/* eslint-disable a */\n"
                               "/* eslint-disable */\n"
                               "/* eslint-enable */\n"
                               "/* eslint-enable a */\n")),
              ElementsAre("1:1 block 1..3 [a]", "2:1 block 2..3 []"));
}

TEST(EslintScanner, BlockCommentOverSeveralLinesSuppressesTheLineAfterIt) {
  const auto found = scan_ts(
      "/* eslint-disable-next-line\n"
      "   no-console,\n"
      "   no-alert\n"
      "*/\n"
      "console.log(1);\n");
  // An assertion that stops the test, since found[0] is read below.
  ASSERT_THAT(describe(found),
              ElementsAre("1:1 next-line 5..5 [no-console,no-alert]"));
  EXPECT_EQ(found[0].end_line, 4u);
  EXPECT_EQ(found[0].raw,
            "/* eslint-disable-next-line\n   no-console,\n   no-alert\n*/");
}

// ESLint counts lines at CR and U+2028 as well: the line after a comment
// that such a break ends shares the comment's number here.
TEST(EslintScanner, NextLineStartsAfterTheFirstLineBreak) {
  EXPECT_THAT(
      describe(scan_ts("/* eslint-disable-next-line a */\u2028debugger;\n"
                       "/* eslint-disable-next-line b */ x;\rdebugger;\n"
                       "/* eslint-disable-next-line c */\r\ndebugger;\n")),
      ElementsAre("1:1 next-line 1..1 [a]", "2:1 next-line 2..2 [b]",
                  "3:1 next-line 4..4 [c]"));
}

// The template also has a substitution, so the lexer goes from template text to code and back, and
// must not take the directives before it for comments.
TEST(EslintScanner, DirectivesInStringsAndTemplatesAreNotComments) {
  EXPECT_THAT(scan_ts("const s = '// eslint-disable-line';\n"
                      "const d = \"/* eslint-disable */\";\n"
                      "const t = `\n"
                      "// eslint-disable-next-line\n"
                      "/* eslint-disable */ ${x}`;\n"),
              IsEmpty());
}

TEST(EslintScanner, NextLineSaturatesOnTheLastLine) {
  const std::string_view text = "// eslint-disable-next-line\n";
  tools::SourceFile file = scan::make_source_file("x.js", text);
  // Guards the index into comments below, where the line numbers are overwritten.
  ASSERT_EQ(file.extraction.comments.size(), 1u);
  // Both numbers go to the maximum to keep start and end consistent. The next line cannot be
  // counted any further, so the range is the maximum itself and not 0.
  file.extraction.comments[0].line = util::k_u32_max;
  file.extraction.comments[0].end_line = util::k_u32_max;
  const auto found = EslintScanner().scan(file).suppressions;
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].suppressed,
            (model::SuppressedRange{util::k_u32_max, util::k_u32_max}));
}

// ESLint, its plugins for the markup and the tools that read <script>, at
// the component's own lines.
std::vector<std::string> scan_component(std::string_view path,
                                        std::string_view text,
                                        std::string_view tool = "eslint") {
  const std::optional<model::Tool> id = tools::tool_named(tool);
  const tools::SourceFile file = scan::make_source_file(path, text);
  return describe(scan::scan_source(file, {{*id}}).ignores);
}

// eslint-plugin-vue: block forms end with the template (or, at the top
// level, with the next element), rules apart by commas or spaces, line
// forms only in a comment on one line; the script's own comments are
// ESLint's.
TEST(EslintScanner, VueTemplateCommentsAsTheVuePluginReadsThem) {
  EXPECT_THAT(scan_component(
                  "App.vue",
                  "<!-- eslint-disable vue/comment-directive -->\n"
                  "<template>\n"
                  "  <!-- eslint-disable-next-line vue/no-v-html, vue/a b -->\n"
                  "  <div v-html=\"x\" />\n"
                  "  <!-- eslint-disable vue/max-len -- long lines -->\n"
                  "  <!-- eslint-disable-line\n  x -->\n"
                  "</template>\n"
                  "<script>\n"
                  "/* eslint-disable no-console */\n"
                  "// eslint-disable-next-line no-alert\n"
                  "alert(1);\n"
                  "</script>\n"),
              ElementsAre("1:1 block 1..8 [vue/comment-directive]",
                          "3:3 next-line 4..4 [vue/no-v-html,vue/a,b]",
                          "5:3 block 5..8 [vue/max-len] long lines",
                          "10:1 block 10.. [no-console]",
                          "11:1 next-line 12..12 [no-alert]"));
}

// eslint-plugin-svelte: a block form ends at the next <script>'s opening
// tag, or at a matching enable.
TEST(EslintScanner, SvelteMarkupCommentsEndAtTheNextScript) {
  EXPECT_THAT(
      scan_component("App.svelte",
                     "<!-- eslint-disable a11y -->\n"
                     "<!-- eslint-disable b -->\n"
                     "<p></p>\n"
                     "<!-- eslint-enable b -->\n"
                     "<script>\n"
                     "  let x; // eslint-disable-line no-unused-vars\n"
                     "</script>\n"
                     "<!-- eslint-disable-line c -->\n"),
      ElementsAre("1:1 block 1..5 [a11y]", "2:1 block 2..4 [b]",
                  "6:10 line 6..6 [no-unused-vars]", "8:1 line 8..8 [c]"));
  // Astro's markup comments are no ESLint directives; its front matter's
  // are.
  EXPECT_THAT(scan_component("a.astro",
                             "---\n// eslint-disable-next-line no-undef\n"
                             "x;\n---\n<!-- eslint-disable -->\n"),
              ElementsAre("2:1 next-line 3..3 [no-undef]"));
}

// Each part is read by the tools of its language that read the component:
// stylelint in <style>, TypeScript in <script lang="ts">, never Deno.
TEST(EslintScanner, ComponentPartsGoToTheirLanguagesTools) {
  const std::string_view vue =
      "<script lang=\"ts\">\n// @ts-ignore\nx;\n"
      "// deno-lint-ignore no-undef\nx;\n</script>\n"
      "<style lang=\"scss\">\n// stylelint-disable-next-line a\nb{}\n"
      "/* eslint-disable */\n</style>\n";
  EXPECT_THAT(scan_component("a.vue", vue, "typescript"),
              ElementsAre("2:1 next-line 3..3 []"));
  EXPECT_THAT(scan_component("a.vue", vue, "stylelint"),
              ElementsAre("8:1 next-line 9..9 [a]"));
  EXPECT_THAT(scan_component("a.vue", vue, "deno"), IsEmpty());
  EXPECT_THAT(scan_component("a.vue", vue, "eslint"), IsEmpty());
}

}  // namespace
}  // namespace hushtally::tools
