#include "tools/rubocop.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/tool_scan.h"

namespace hushtally::tools {
namespace {

using testing::compact::describe;
using testing::compact::scan_text;

RubocopDirective with(RubocopMode mode, std::vector<std::string> cops,
                      std::optional<std::string> reason = {},
                      bool after_text = false) {
  RubocopDirective d;
  d.mode = mode;
  d.cops = std::move(cops);
  d.reason = std::move(reason);
  d.after_text = after_text;
  return d;
}

struct ParseCase {
  const char* name;
  const char* raw;
  std::optional<RubocopDirective> expected;
  friend void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }
};

class ParseRubocop : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseRubocop, ReadsTheDirective) {
  EXPECT_EQ(parse_rubocop(GetParam().raw, "rubocop"), GetParam().expected);
}

constexpr RubocopMode k_disable = RubocopMode::disable;

// The quoted cases are RuboCop's own (spec/rubocop/directive_comment_spec.rb).
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseRubocop,
    ::testing::Values(
        ParseCase{
            "Reason",
            "# rubocop:disable Metrics/AbcSize -- this is a good reason",
            with(k_disable, {"Metrics/AbcSize"}, "this is a good reason")},
        ParseCase{
            "TodoIsDisable",
            "# rubocop:todo Metrics/AbcSize, Lint/Void -- see #1234",
            with(k_disable, {"Metrics/AbcSize", "Lint/Void"}, "see #1234")},
        ParseCase{"EmptyReason", "# rubocop:disable Metrics/AbcSize --",
                  with(k_disable, {"Metrics/AbcSize"})},
        // Malformed for Lint/CopDirectiveSyntax, yet the cop is disabled.
        ParseCase{"TextWithoutDashes",
                  "# rubocop:disable Metrics/AbcSize because reasons",
                  with(k_disable, {"Metrics/AbcSize"})},
        ParseCase{"Misspelt", "# rudocop:todo Dig/ThisMine", std::nullopt},
        ParseCase{"NoSpaceAfterHash", "#rubocop:enable all",
                  with(RubocopMode::enable, {})},
        ParseCase{
            "TodoNext", "# rubocop:todo-next Metrics/AbcSize -- a reason",
            with(RubocopMode::disable_next, {"Metrics/AbcSize"}, "a reason")},
        ParseCase{"BlanksAroundColonAndCommas",
                  "#  rubocop : disable  Style/Aa,Layout/Bb ,  Cc",
                  with(k_disable, {"Style/Aa", "Layout/Bb", "Cc"})},
        ParseCase{"Department", "# rubocop:disable Metrics",
                  with(k_disable, {"Metrics"})},
        // A name's segments have two characters at least: `Style/X` is the
        // department Style and a malformed tail.
        ParseCase{"ShortSegmentEndsTheName", "# rubocop:disable Style/X",
                  with(k_disable, {"Style"})},
        ParseCase{"AllBeforeAnythingElse", "# rubocop:disable allow",
                  with(k_disable, {})},
        ParseCase{"AfterOtherText",
                  "# some comment # rubocop:disable Metrics/AbcSize",
                  with(k_disable, {"Metrics/AbcSize"}, {}, true)},
        ParseCase{"CommentedOut", "#   # rubocop:disable AbcSize",
                  std::nullopt},
        ParseCase{"CommentedOutTwice", "## rubocop:disable AbcSize",
                  std::nullopt},
        ParseCase{"ModeIsAWord", "# rubocop:disabled Foo", std::nullopt},
        ParseCase{"NoCops", "# rubocop:disable", std::nullopt},
        ParseCase{"CopGlued", "# rubocop:disableFoo", std::nullopt},
        ParseCase{"CaseMatters", "# RuboCop:disable Foo", std::nullopt},
        ParseCase{"Pop", "# rubocop:pop", with(RubocopMode::pop, {})}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(ParseRubocop, PushTakesSignedNames) {
  const std::optional<RubocopDirective> d =
      parse_rubocop("# rubocop:push -Style/Foo +Lint/Bar -Baz", "rubocop");
  ASSERT_TRUE(d);
  EXPECT_EQ(d->mode, RubocopMode::push);
  EXPECT_EQ(d->push_disables, (std::vector<std::string>{"Style/Foo", "Baz"}));
  EXPECT_EQ(d->push_enables, (std::vector<std::string>{"Lint/Bar"}));
}

TEST(ParseRubocop, StandardTakesItsOwnWord) {
  EXPECT_EQ(parse_rubocop("# standard:disable Style/Foo", "standard"),
            with(k_disable, {"Style/Foo"}));
  EXPECT_EQ(parse_rubocop("# rubocop:disable Style/Foo", "standard"),
            std::nullopt);
  EXPECT_EQ(parse_rubocop("# standard:disable Style/Foo", "rubocop"),
            std::nullopt);
}

struct ScanCase {
  const char* name;
  const char* source;
  std::vector<std::string> expected;
  friend void PrintTo(const ScanCase& c, std::ostream* os) { *os << c.name; }
};

class RubocopScan : public ::testing::TestWithParam<ScanCase> {};

TEST_P(RubocopScan, PlacesDirectives) {
  EXPECT_EQ(
      describe(scan_text(RubocopScanner(), "lib/a.rb", GetParam().source)),
      GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RubocopScan,
    ::testing::Values(
        ScanCase{"TrailingCoversItsLine",
                 "x = 1\ny = 2 # rubocop:disable Style/Aa -- why\n",
                 {"2:7 line 2..2 [Style/Aa] why"}},
        ScanCase{"OwnLineOpensARegionToItsEnable",
                 "# rubocop:disable Style/Aa, Style/Bb\nx\n"
                 "# rubocop:enable Style/Aa\ny\n# rubocop:enable Style/Bb\n",
                 {"1:1 block 1..5 [Style/Aa,Style/Bb]"}},
        ScanCase{"UnclosedRegionRunsToTheEnd",
                 "  # rubocop:todo Metrics/AbcSize\ndef x; end\n",
                 {"1:3 block 1.. [Metrics/AbcSize]"}},
        // By department, by `all`, or by the unqualified name.
        ScanCase{"EnablesThatCover",
                 "# rubocop:disable Metrics/AbcSize\n# rubocop:enable Metrics\n"
                 "# rubocop:disable AbcSize\n# rubocop:enable Metrics/AbcSize\n"
                 "# rubocop:disable Style/Aa\n# rubocop:enable all\n",
                 {"1:1 block 1..2 [Metrics/AbcSize]",
                  "3:1 block 3..4 [AbcSize]", "5:1 block 5..6 [Style/Aa]"}},
        // Only `enable all` ends `disable all`; a trailing enable ends
        // nothing.
        ScanCase{"AllAndTrailingEnables",
                 "# rubocop:disable all\n# rubocop:enable Style/Aa\n"
                 "x # rubocop:enable all\n# rubocop:enable all\n",
                 {"1:1 block 1..4 []"}},
        ScanCase{"AfterOtherTextCoversItsLine",
                 "# note # rubocop:disable Style/Aa\nx\n",
                 {"1:1 line 1..1 [Style/Aa]"}},
        ScanCase{"DocumentsCoverTheirFirstLine",
                 "=begin\n# rubocop:disable Style/Aa\n=end\nx\n",
                 {"1:1 line 1..1 [Style/Aa]"}},
        ScanCase{"NotInStringsOrHereDocuments",
                 "x = \"# rubocop:disable Style/Aa\"\ny = <<~E\n"
                 "  # rubocop:disable Style/B\nE\n",
                 {}},
        // The whole next statement, past directive and comment lines.
        ScanCase{"DisableNextCoversTheStatement",
                 "# rubocop:disable-next Metrics/AbcSize -- big\n"
                 "# rubocop:todo-next Style/Aa\n# docs\ndef x(a,\n  b)\n"
                 "  if a\n    b\n  end\nend\ny\n",
                 {"1:1 next-line 4..9 [Metrics/AbcSize] big",
                  "2:1 next-line 4..9 [Style/Aa]"}},
        ScanCase{"DisableNextOverContinuedLines",
                 "# rubocop:disable-next Style/Aa\nx = foo(1) +\n  bar\n"
                 "  .baz { |q|\n    q }\nz\n",
                 {"1:1 next-line 2..5 [Style/Aa]"}},
        ScanCase{"DisableNextWithHereDocument",
                 "# rubocop:disable-next Style/Aa\nx = <<~E\n  end\nE\ny\n",
                 {"1:1 next-line 2..4 [Style/Aa]"}},
        ScanCase{"DisableNextBeforeABlankLine",
                 "# rubocop:disable-next Style/Aa\n\nx\n",
                 {"1:1 next-line 2..2 [Style/Aa]"}},
        ScanCase{"DisableNextModifiersOpenNothing",
                 "# rubocop:disable-next Style/Aa\nreturn if x\ny while z\n",
                 {"1:1 next-line 2..2 [Style/Aa]"}},
        // pop closes what was opened since the push and opens again what
        // was enabled since.
        ScanCase{"PushAndPop",
                 "# rubocop:disable Style/Aa\n# rubocop:push -Style/Bb -- why\n"
                 "# rubocop:enable Style/Aa\n# rubocop:disable Style/Cc\n"
                 "# rubocop:pop\nx\n",
                 {"1:1 block 1.. [Style/Aa]", "2:1 block 2..5 [Style/Bb] why",
                  "4:1 block 4..5 [Style/Cc]"}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(StandardScan, ReadsOnlyItsOwnDirectives) {
  EXPECT_EQ(describe(scan_text(StandardScanner(), "a.rb",
                               "# standard:disable Style/Aa\n"
                               "# rubocop:enable Style/Aa\nx\n"
                               "# standard:enable Style/Aa\n"
                               "y # rubocop:disable Style/Bb\n")),
            (std::vector<std::string>{"1:1 block 1..4 [Style/Aa]"}));
}

}  // namespace
}  // namespace hushtally::tools
