#include "tools/checkstyle.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/tool_scan.h"

namespace hushtally::tools {
namespace {

using testing::compact::describe;
using testing::compact::scan_text;

std::vector<std::string> checkstyle(std::string_view text) {
  return describe(scan_text(CheckstyleScanner{}, "A.java", text));
}

TEST(ParseCheckstyle, FindsTheFirstTagAnywhereInTheLine) {
  using K = CheckstyleKind;
  struct Row {
    std::string_view line;
    std::optional<CheckstyleTag> expected;
  };
  const Row rows[] = {
      {"CHECKSTYLE:OFF", CheckstyleTag{K::off, "", 0, std::nullopt}},
      {" CHECKSTYLE:OFF - generated ",
       CheckstyleTag{K::off, "", 0, "generated"}},
      {"x CHECKSTYLE:ON y", CheckstyleTag{K::on, "", 0, std::nullopt}},
      {" SUPPRESS CHECKSTYLE MemberNameCheck",
       CheckstyleTag{K::suppress, "MemberNameCheck", 0, std::nullopt}},
      {" SUPPRESS CHECKSTYLE MagicNumber: the port",
       CheckstyleTag{K::suppress, "MagicNumber", 0, "the port"}},
      {"CHECKSTYLE IGNORE MagicNumber FOR NEXT 2 LINES",
       CheckstyleTag{K::ignore, "MagicNumber", 2, std::nullopt}},
      {"CHECKSTYLE:ON CHECKSTYLE:OFF",
       CheckstyleTag{K::on, "", 0, std::nullopt}},
      // The filters' patterns are case-sensitive and need their words.
      {"checkstyle:off", std::nullopt},
      {"SUPPRESS CHECKSTYLE ", std::nullopt},
      {"CHECKSTYLE IGNORE X FOR NEXT LINES",
       CheckstyleTag{K::suppress, "X", 0, "FOR NEXT LINES"}},
      {"CHECKSTYLE IGNORE MagicNumber",
       CheckstyleTag{K::suppress, "MagicNumber", 0, std::nullopt}},
      {"CHECKSTYLE IGNORE ", std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    EXPECT_EQ(parse_checkstyle(row.line), row.expected);
  }
}

TEST(CheckstyleScanner, OpensRegionsAndSilencesLines) {
  // From Checkstyle's own filter tests, and a region never closed.
  EXPECT_EQ(
      checkstyle("/* CHECKSTYLE:OFF */\nint a;\n/* CHECKSTYLE:ON */\n"
                 "//CHECKSTYLE:OFF\n//CHECKSTYLE:OFF again\nint b;\n"
                 "//CHECKSTYLE:ON\n"
                 "private int A1;  // SUPPRESS CHECKSTYLE MemberNameCheck\n"
                 "/* SUPPRESS CHECKSTYLE MemberNameCheck */ private int "
                 "A3;\n"
                 "// CHECKSTYLE IGNORE MagicNumber FOR NEXT 1 LINES\n"
                 "int c = 42;\n"
                 "/*\n * CHECKSTYLE:OFF\n */\nint d;\n"),
      (std::vector<std::string>{
          "1:1 block 1..3 []", "4:1 block 4..7 []", "5:1 block 5..7 [] again",
          "8:18 line 8..8 [MemberNameCheck]", "9:1 line 9..9 [MemberNameCheck]",
          "10:1 next-line 10..11 [MagicNumber]", "12:1 block 12.. []"}));
}

TEST(CheckstyleScanner, ReadsNothingOutsideComments) {
  EXPECT_EQ(checkstyle("String s = \"// CHECKSTYLE:OFF\";\n"
                       "String t = \"\"\"\n  /* SUPPRESS CHECKSTYLE X */\n"
                       "  \"\"\";\n// checkstyle:off\n"),
            std::vector<std::string>{});
}

}  // namespace
}  // namespace hushtally::tools
