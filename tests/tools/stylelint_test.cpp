#include "tools/stylelint.h"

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
  return describe(scan_text(StylelintScanner(), path, text));
}

// The cases of stylelint's disableRanges tests, with their ranges.
TEST(StylelintScanner, ReadsTheFormsOfItsOwnTests) {
  EXPECT_THAT(scan("a.css",
                   "/* stylelint-disable foo-bar,baz-maz */\n"
                   "a {} /* stylelint-disable-line */\n"
                   "a,/* stylelint-disable-line block-no-empty */\n"
                   "b {}\n"
                   "/* stylelint-disable-next-line foo-bar, hoo-hah,\n"
                   "   baz-maz -- a long\n   description */\n"
                   "c {}\n"
                   "/* stylelint-enable baz-maz, foo-bar */\n"),
              ElementsAre("1:1 block 1..9 [foo-bar,baz-maz]",
                          "2:6 line 2..2 []", "3:3 line 3..3 [block-no-empty]",
                          "5:1 next-line 8..8 [foo-bar,hoo-hah,baz-maz] a long "
                          "description"));
}

TEST(StylelintScanner, EnablePairsWithTheRegionsItNames) {
  EXPECT_THAT(scan("a.css",
                   "/* stylelint-disable */\n"
                   "/* stylelint-disable a */\n"
                   "/* stylelint-enable b */\n"
                   "/* stylelint-enable a */\n"
                   "/* stylelint-disable all -- everything */\n"
                   "/* stylelint-enable */\n"),
              ElementsAre("1:1 block 1..6 []", "2:1 block 2..4 [a]",
                          "5:1 block 5..6 [] everything"));
}

// postcss-scss reads `//` lines apart; stylelint joins a description that
// goes on below one, and the next line is the one after the last.
TEST(StylelintScanner, JoinsTheDescriptionOfLineComments) {
  EXPECT_THAT(scan("a.scss",
                   "// stylelint-disable-next-line color-no-hex --\n"
                   "// the brand colour\n"
                   "a { color: #fff; }\n"
                   "// stylelint-disable-next-line b\n"
                   "// -- why\n"
                   "// and more\n"
                   "c {}\n"
                   "// stylelint-disable-next-line d\n"
                   "// plain note\n"),
              ElementsAre("1:1 next-line 3..3 [color-no-hex] the brand colour",
                          "4:1 next-line 7..7 [b] why and more",
                          "8:1 next-line 9..9 [d]"));
}

TEST(StylelintScanner, LeavesWhatIsNoDirective) {
  EXPECT_THAT(scan("a.css",
                   "/* stylelint-disablefoo */\n"
                   "/* disable stylelint-disable */\n"
                   "// stylelint-disable\n"
                   "a { content: '/* stylelint-disable */'; }\n"
                   "b { background: url(x/*stylelint-disable*/y); }\n"),
              IsEmpty());
  // In SCSS and Less `//` is a comment; in CSS it is not.
  EXPECT_THAT(scan("a.less", "// stylelint-disable\n"),
              ElementsAre("1:1 block 1.. []"));
}

}  // namespace
}  // namespace hushtally::tools
