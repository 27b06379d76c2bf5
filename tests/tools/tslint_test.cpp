#include "tools/tslint.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/tool_scan.h"

namespace hushtally::tools {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::compact::describe;
using testing::compact::scan_text;

std::vector<std::string> scan_ts(std::string_view text) {
  return describe(scan_text(TslintScanner(), "a.ts", text));
}

// The cases of TSLint's enable-disable integration test.
TEST(TslintScanner, ReadsTheFormsOfItsOwnTests) {
  EXPECT_THAT(scan_ts("/* tslint:disable:quotemark variable-name */\n"
                      "var AAAaA = 'test' // tslint:disable-line\n"
                      "// tslint:disable-next-line:quotemark variable-name\n"
                      "var a = 1;\n"
                      "/* tslint:enable:zasdadsa */\n"
                      "/* tslint:enable-next-line: */\n"
                      "var b; /*tslint:enable-next-line*/ var c;\n"
                      "/* tslint:enable:variable-name quotemark */\n"),
              ElementsAre("1:1 block 1..8 [quotemark,variable-name]",
                          "2:20 line 2..2 []",
                          "3:1 next-line 4..4 [quotemark,variable-name]"));
}

TEST(TslintScanner, RulesAreWhitespaceSeparatedAndAllIsEveryRule) {
  EXPECT_THAT(scan_ts("// tslint:disable-next-line a,b c\n"
                      "x;\n"
                      "/* tslint:disable:no-any all\n"
                      "   spanning */ // tslint:disable-line:x\n"
                      "/* tslint:disable-line:y\n   z */\n"
                      "// tslint:disable\n"
                      "// tslint:enable\n"),
              ElementsAre("1:1 next-line 2..2 [a,b,c]", "3:1 block 3..8 []",
                          "4:16 line 4..4 [x]", "5:1 line 5..6 [y,z]",
                          "7:1 block 7..8 []"));
}

TEST(TslintScanner, LeavesWhatIsNoDirective) {
  EXPECT_THAT(scan_ts("// tslint:disable: \n"
                      "// tslint:disablefoo\n"
                      "// tslint:ignore\n"
                      "// x tslint:disable\n"
                      "const s = '// tslint:disable';\n"),
              IsEmpty());
}

}  // namespace
}  // namespace hushtally::tools
