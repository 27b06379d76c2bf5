#include "tools/oxlint.h"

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
  return describe(scan_text(OxlintScanner(), "src/a.js", text));
}

// The forms of oxlint's own tests (disable_directives.rs), each with its
// scope: rules apart by commas or spaces, a description after `--` or a
// spaced single hyphen, line and block comments alike.
TEST(OxlintScanner, ReadsTheFormsOfItsOwnTests) {
  EXPECT_THAT(
      scan_js("// oxlint-disable-next-line no-debugger -- Here's a "
              "description\n"
              "debugger;\n"
              "/* oxlint-disable-next-line no-debugger --\n"
              " * Here's a very long description\n"
              "**/\n"
              "debugger;\n"
              "// oxlint-disable-next-line no-alert no-debugger - Here's one\n"
              "debugger; //oxlint-disable-line\n"
              "// oxlint-disable-next-line a,b , c\n"),
      ElementsAre("1:1 next-line 2..2 [no-debugger] Here's a description",
                  "3:1 next-line 6..6 [no-debugger] * Here's a very long "
                  "description *",
                  "7:1 next-line 8..8 [no-alert,no-debugger] Here's one",
                  "8:11 line 8..8 []", "9:1 next-line 10..10 [a,b,c]"));
}

TEST(OxlintScanner, RegionsCloseOnlyOnAMatchingEnable) {
  EXPECT_THAT(
      scan_js("/* oxlint-disable */\n"
              "// oxlint-disable no-alert, no-console\n"
              "/* oxlint-enable no-alert */\n"
              "/* oxlint-enable no-console, no-alert */\n"
              "x;\n"
              "/* oxlint-enable */\n"),
      ElementsAre("1:1 block 1..6 []", "2:1 block 2..4 [no-alert,no-console]"));
}

TEST(OxlintScanner, LeavesWhatIsNoDirective) {
  EXPECT_THAT(scan_js("/* oxlint-enablefoo */\n"
                      "// oxlint-disable-lext-nine x\n"
                      "// not oxlint-disable x\n"
                      "const s = '// oxlint-disable';\n"
                      "/* eslint-disable no-alert */\n"),
              IsEmpty());
  EXPECT_TRUE(is_oxlint_directive(" oxlint-disable-line"));
  EXPECT_FALSE(is_oxlint_directive(" eslint-disable-line"));
}

}  // namespace
}  // namespace hushtally::tools
