#include "tools/swiftlint.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/tool_scan.h"

namespace hushtally::tools {
namespace {

using testing::compact::describe;
using testing::compact::scan_text;

std::vector<std::string> swiftlint(std::string_view text) {
  return describe(scan_text(SwiftlintScanner{}, "A.swift", text));
}

TEST(SwiftlintScanner, ReadsEachModifier) {
  EXPECT_EQ(
      swiftlint("import UIKit\n"
                "let a = b as! C // swiftlint:disable:this force_cast\n"
                "// swiftlint:disable:next force_try - checked above\n"
                "let d = try! e()\n"
                "let f = g()\n"
                "// swiftlint:disable:previous identifier_name\n"
                "//swiftlint:disable:this unused_import\n"),
      (std::vector<std::string>{"2:17 line 2..2 [force_cast]",
                                "3:1 next-line 4..4 [force_try] checked above",
                                "6:1 line 5..5 [identifier_name]",
                                "7:1 line 7..7 [unused_import]"}));
}

TEST(SwiftlintScanner, RegionsEndAtTheEnableOfTheirLastRule) {
  EXPECT_EQ(
      swiftlint("// swiftlint:disable force_cast line_length - generated\n"
                "// swiftlint:enable force_cast\n"
                "// swiftlint:disable all\n"
                "// swiftlint:enable:next line_length\n"
                "// swiftlint:enable line_length\n"
                "// swiftlint:enable all\n"
                "// swiftlint:disable identifier_name\n"),
      (std::vector<std::string>{
          "1:1 block 1..5 [force_cast,line_length] generated",
          "3:1 block 3..6 [all]", "7:1 block 7.. [identifier_name]"}));
}

// The examples of SwiftLint's invalid_swiftlint_command rule: no rule, a
// misspelt action or modifier, an empty modifier; a bad prefix is still
// read, as SwiftLint's visitor finds `swiftlint:` anywhere in a comment.
TEST(SwiftlintScanner, IgnoresInvalidCommandsAndOtherComments) {
  EXPECT_EQ(swiftlint("// swiftlint:disable\n"
                      "// swiftlint:dissable unused_import\n"
                      "// swiftlint:disable:nxt unused_import\n"
                      "// swiftlint:disable: unused_import\n"
                      "// swiftlint:Disable unused_import\n"
                      "/// swiftlint:disable doc_comment\n"
                      "/* swiftlint:disable block_comment */\n"
                      "let s = \"// swiftlint:disable in_a_string\"\n"
                      "// swiftlint:disable:next */\n"
                      "// sswiftlint:disable unused_import\n"
                      "//// swiftlint:disable:this four_slashes\n"),
            (std::vector<std::string>{"10:1 block 10.. [unused_import]",
                                      "11:1 line 11..11 [four_slashes]"}));
}

TEST(ParseSwiftlint, SplitsRulesAtWhitespaceAndTheReasonAtADash) {
  EXPECT_EQ(parse_swiftlint(" note: swiftlint: disable a\tb  c // d - why - "
                            "not"),
            (SwiftlintCommand{true,
                              SwiftlintModifier::none,
                              {"a", "b", "c", "//", "d"},
                              "why - not"}));
  EXPECT_EQ(
      parse_swiftlint(" swiftlint:enable:previous x-y"),
      (SwiftlintCommand{false, SwiftlintModifier::previous, {"x-y"}, {}}));
  EXPECT_EQ(parse_swiftlint(" swiftlint:disable\tx"), std::nullopt);
  EXPECT_TRUE(is_swiftlint_directive(" swiftlint:disable x"));
  EXPECT_FALSE(is_swiftlint_directive(" see swiftlint:disable x"));
}

TEST(SwiftlintScanner, PreviousOnTheFirstLineStaysOnIt) {
  EXPECT_EQ(swiftlint("// swiftlint:disable:previous a"),
            std::vector<std::string>{"1:1 line 1..1 [a]"});
}

}  // namespace
}  // namespace hushtally::tools
