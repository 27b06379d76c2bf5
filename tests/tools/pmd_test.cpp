#include "tools/pmd.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/tool_scan.h"

namespace hushtally::tools {
namespace {

using testing::compact::describe;
using testing::compact::scan_text;

TEST(ParseNopmd, TakesTheRestAsTheJustification) {
  struct Row {
    std::string_view text;
    std::optional<std::optional<std::string>> expected;
  };
  const Row rows[] = {
      {" NOPMD", std::optional<std::string>{}},
      {" NOPMD - this surely will never happen",
       "this surely will never happen"},
      // PMD's own: the rule's name is only part of the message.
      {" NOPMD CompareObjectsWithEquals", "CompareObjectsWithEquals"},
      {"keep NOPMD: checked", "checked"},
      {"NOPMD-", std::optional<std::string>{}},
      {" nopmd", std::nullopt},
      {" NO PMD", std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(parse_nopmd(row.text), row.expected);
  }
}

TEST(PmdScanner, SilencesEveryRuleOnTheLineOfALineComment) {
  EXPECT_EQ(
      describe(
          scan_text(PmdScanner{}, "A.java",
                    "public class Foo {} // NOPMD\n"
                    "return rule == this; // NOPMD CompareObjectsWithEquals\n"
                    "/* NOPMD */ int a;\n/** NOPMD */\n"
                    "String s = \"// NOPMD\";\n")),
      (std::vector<std::string>{"1:21 line 1..1 []",
                                "2:22 line 2..2 [] CompareObjectsWithEquals"}));
}

}  // namespace
}  // namespace hushtally::tools
