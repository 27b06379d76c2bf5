#include "tools/prettier.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/tool_scan.h"

namespace hushtally::tools {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::compact::describe;
using testing::compact::scan_text;

std::vector<std::string> scan(std::string_view path, std::string_view text) {
  return describe(scan_text(PrettierScanner(), path, text));
}

// The next node, in each syntax Prettier reads the comment in.
TEST(PrettierScanner, KeepsTheNextNodeAsWritten) {
  EXPECT_THAT(
      scan("a.ts",
           "// prettier-ignore\n"
           "const matrix = [\n  1, 0,\n  0, 1,\n];\n"
           "x = <div>{/* prettier-ignore */}<span   a = 'b' /></div>;\n"),
      ElementsAre("1:1 next-line 2..5 []", "6:11 next-line 6..6 []"));
  EXPECT_THAT(scan("a.scss",
                   "/* prettier-ignore */\n"
                   ".a,\n.b {\n  color : red;\n}\n"
                   ".c {\n  // prettier-ignore\n  margin:0  1px;\n}\n"),
              ElementsAre("1:1 next-line 2..5 []", "7:3 next-line 8..8 []"));
  EXPECT_THAT(scan("a.yml", "# prettier-ignore\nkey  : value\n"),
              ElementsAre("1:1 next-line 2..2 []"));
  EXPECT_THAT(
      scan("a.vue",
           "<template>\n"
           "  <!-- prettier-ignore -->\n"
           "  <div   class=\"a\">\n    <div></div>\n  </div>\n"
           "  <!-- prettier-ignore-attribute style -->\n"
           "  <p style=\"a:b\"/>\n"
           "</template>\n"),
      ElementsAre("2:3 next-line 3..5 []", "6:3 next-line 7..7 [style]"));
}

TEST(PrettierScanner, TheTextMustBeTheDirectiveAlone) {
  EXPECT_THAT(scan("a.js",
                   "// prettier-ignore because\n"
                   "/** prettier-ignore */\n"
                   "// prettier-ignore-attribute\n"
                   "const s = '// prettier-ignore';\n"),
              IsEmpty());
}

}  // namespace
}  // namespace hushtally::tools
