#include "tools/staticcheck.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "support/tool_scan.h"

namespace hushtally::tools {
namespace {

using testing::compact::describe;
using testing::compact::scan_text;

LintDirective ignore(std::vector<std::string> checks,
                     std::optional<std::string> reason, bool file = false) {
  return {file, std::move(checks), std::move(reason)};
}

TEST(ParseLintDirective, SplitsAtSingleSpaces) {
  struct Row {
    std::string_view raw;
    std::optional<LintDirective> expected;
  };
  const Row rows[] = {
      {"//lint:ignore SA4006 it is fine", ignore({"SA4006"}, "it is fine")},
      {"//lint:ignore SA1000,SA1001 two  checks",
       ignore({"SA1000", "SA1001"}, "two checks")},
      {"//lint:ignore SA*,ST1003 globs", ignore({"SA*", "ST1003"}, "globs")},
      {"//lint:file-ignore U1000 consider everything in here used",
       ignore({"U1000"}, "consider everything in here used", true)},
      // A reason field is there, if empty: no error, and no reason.
      {"//lint:ignore SA1000 ", ignore({"SA1000"}, std::nullopt)},
      // Without a reason staticcheck reports an error and ignores nothing.
      {"//lint:ignore SA1000", std::nullopt},
      {"//lint:file-ignore U1000", std::nullopt},
      // Two spaces make the check list empty: it matches no problem.
      {"//lint:ignore  SA1000 x", std::nullopt},
      {"//lint:ignore\tSA1000 x", std::nullopt},
      {"// lint:ignore SA1000 x", std::nullopt},
      {"//lint:Ignore SA1000 x", std::nullopt},
      {"//lint:other SA1000 x", std::nullopt},
      {"/*lint:ignore SA1000 x*/", std::nullopt},
      {"//nolint:ignore SA1000 x", std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.raw);
    EXPECT_EQ(parse_lint_directive(row.raw), row.expected);
    if (row.raw.starts_with("//")) {
      EXPECT_EQ(is_lint_directive(row.raw.substr(2)), row.expected.has_value());
    }
  }
}

struct LineCase {
  const char* name;
  std::string_view text;
  std::vector<std::string> expected;
  friend void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }
};

class LintIgnoreLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(LintIgnoreLine, IsTheFirstLineOfTheAttachedNode) {
  EXPECT_EQ(describe(scan_text(StaticcheckScanner(), "x.go", GetParam().text)),
            GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LintIgnoreLine,
    ::testing::Values(
        LineCase{"OwnLineAboveAStatement",
                 "func f() {\n\t//lint:ignore SA4006 fine\n\tx := g(a,\n"
                 "\t\tb)\n}\n",
                 {"2:2 next-line 3..3 [SA4006] fine"}},
        LineCase{"AboveADeclarationWithItsDoc",
                 "//lint:ignore U1000 consider yourself used\n// t is unused.\n"
                 "type t struct {\n}\n",
                 {"1:1 next-line 3..3 [U1000] consider yourself used"}},
        LineCase{"TrailingTheLastLineOfAStatement",
                 "func f() {\n\tx := g(a,\n\t\tb) //lint:ignore SA4006 fine\n"
                 "}\n",
                 {"3:6 line 2..2 [SA4006] fine"}},
        // go/ast attaches a comment that follows a statement on the line
        // right after it, with a blank line below, to that statement.
        LineCase{"BelowAStatementWithABlankLineAfter",
                 "func f() {\n\tif x {\n\t\tg()\n\t}\n\t//lint:ignore SA9003 "
                 "empty\n\n\th()\n}\n",
                 {"5:2 next-line 2..2 [SA9003] empty"}},
        LineCase{"BetweenBlankLinesToTheNextNode",
                 "func f() {\n\tg()\n\n\t//lint:ignore SA4006 fine\n\n\th()\n"
                 "}\n",
                 {"4:2 next-line 6..6 [SA4006] fine"}},
        LineCase{"FileIgnoreAnywhere",
                 "package p\n\nfunc f() {}\n\n//lint:file-ignore U1000 all "
                 "used\n",
                 {"5:1 file 1.. [U1000] all used"}},
        LineCase{
            "NoReasonIgnoresNothing", "//lint:ignore SA4006\nx := 1\n", {}}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace hushtally::tools
