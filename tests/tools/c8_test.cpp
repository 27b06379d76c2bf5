#include "tools/c8.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/tool_scan.h"

namespace hushtally::tools {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::compact::describe;
using testing::compact::scan_text;

std::vector<std::string> scan_js(std::string_view text) {
  return describe(scan_text(C8Scanner(), "lib/a.mjs", text));
}

// v8-to-istanbul's patterns in their order, one hint a line, over raw
// lines: a hint in a string counts.
TEST(C8Scanner, ReadsEachLineAsV8ToIstanbulDoes) {
  EXPECT_THAT(
      scan_js("/* c8 ignore next */\n"
              "  /* v8 ignore next 3 -- windows only */\n"
              "x(); /* node:coverage ignore next 2 */ y();\n"
              "// /* c8 ignore next 2 */\n"
              "const s = \"/* c8 ignore next */\";\n"
              "/* c8 ignore next3 */\n"),
      ElementsAre("1:1 next-line 1..2 []", "2:3 next-line 2..5 [] windows only",
                  "3:6 line 3..3 []", "4:4 next-line 4..6 []",
                  "5:12 line 5..5 []", "6:1 next-line 6..7 []"));
}

TEST(C8Scanner, StartAndStopRegions) {
  EXPECT_THAT(
      scan_js("/* c8 ignore start - platform-specific */\n"
              "a();\n"
              "/* c8 ignore stop */\n"
              "/* node:coverage disable */\n"
              "/* |8 ignore start */\n"
              "b();\n"
              "/* node:coverage enable */\n"
              "/* v8 ignore start */\n"),
      ElementsAre("1:1 block 1..3 [] platform-specific", "4:1 block 4..7 []",
                  "5:1 block 5..7 []", "8:1 block 8.. []"));
}

TEST(C8Scanner, LeavesWhatNoPatternMatches) {
  EXPECT_THAT(scan_js("/*c8 ignore next*/\n"
                      "/* c8  ignore next */\n"
                      "// c8 ignore next\n"
                      "/* C8 ignore next */\n"
                      "/* c8 ignore stop */\n"
                      "/* x8 ignore start */\n"),
              IsEmpty());
}

}  // namespace
}  // namespace hushtally::tools
