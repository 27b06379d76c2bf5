#include "tools/revive.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/tool_scan.h"

namespace hushtally::tools {
namespace {

using ::testing::ElementsAre;
using testing::compact::describe;
using testing::compact::scan_text;
using Reach = ReviveDirective::Reach;

TEST(ParseRevive, FollowsRevivesPattern) {
  struct Row {
    std::string_view raw;
    std::optional<ReviveDirective> expected;
  };
  const Row rows[] = {
      {"//revive:disable", ReviveDirective{}},
      {"//revive:enable", ReviveDirective{.enable = true}},
      {"//revive:disable-line:exported,var-naming",
       ReviveDirective{.reach = Reach::line,
                       .rules = {"exported", "var-naming"}}},
      {"//revive:disable-next-line:exported  the name is public API",
       ReviveDirective{.reach = Reach::next_line,
                       .rules = {"exported"},
                       .reason = "the name is public API"}},
      {"// revive:disable:unused-parameter",
       ReviveDirective{.rules = {"unused-parameter"}}},
      {"//revive:disable generated code",
       ReviveDirective{.reason = "generated code"}},
      {"//revive:enable:exported",
       ReviveDirective{.enable = true, .rules = {"exported"}}},
      // The reason follows a space; a tab alone is not enough.
      {"//revive:disable:exported\treason", std::nullopt},
      {"//revive:disable: exported", std::nullopt},
      {"//revive:disable:", std::nullopt},
      {"//revive:disablefoo", std::nullopt},
      {"//revive:disable-foo", std::nullopt},
      {"//revive:off", std::nullopt},
      {"/*revive:disable*/", std::nullopt},
      {"// see revive:disable", std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.raw);
    EXPECT_EQ(parse_revive(row.raw), row.expected);
  }
}

std::vector<std::string> scan_go(std::string_view text) {
  return describe(scan_text(ReviveScanner(), "x.go", text));
}

TEST(ReviveScanner, RegionsEndAtTheEnableOfTheirRules) {
  EXPECT_THAT(scan_go("//revive:disable:exported\nfunc A() {}\n"
                      "//revive:enable:exported\nfunc B() {}\n"),
              ElementsAre("1:1 block 1..3 [exported]"));
  EXPECT_THAT(scan_go("//revive:disable:a,b\n//revive:enable:a\nx\n"
                      "//revive:enable:b\n"),
              ElementsAre("1:1 block 1..4 [a,b]"));
  // Enabling one rule leaves a region of every rule open for the others.
  EXPECT_THAT(scan_go("//revive:disable\n//revive:enable:exported\n"
                      "//revive:disable:x\n//revive:enable\n"),
              ElementsAre("1:1 block 1..4 []", "3:1 block 3..4 [x]"));
  EXPECT_THAT(scan_go("func f() {\n\t//revive:disable:unused-receiver\n}\n"),
              ElementsAre("2:2 block 2.. [unused-receiver]"));
}

// Their line is the last of their comment group.
TEST(ReviveScanner, LineFormsCountFromTheEndOfTheGroup) {
  EXPECT_THAT(scan_go("x := 1 //revive:disable-line:var-naming\n"
                      "//revive:disable-next-line:exported why\n// doc\n"
                      "func F() {}\n"),
              ElementsAre("1:8 line 1..1 [var-naming]",
                          "2:1 next-line 4..4 [exported] why"));
  EXPECT_THAT(scan_go("s := \"//revive:disable\"\n"), ::testing::IsEmpty());
}

}  // namespace
}  // namespace hushtally::tools
