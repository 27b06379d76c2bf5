#include "tools/istanbul.h"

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
  return describe(scan_text(IstanbulScanner(), "lib/a.js", text));
}

// Each hint covers the node it leads, found from the punctuation.
struct NodeCase {
  const char* name;
  std::string_view text;
  std::string expected;
  friend void PrintTo(const NodeCase& c, std::ostream* os) { *os << c.name; }
};

class IstanbulNodes : public ::testing::TestWithParam<NodeCase> {};

TEST_P(IstanbulNodes, CoverTheNodeTheHintLeads) {
  EXPECT_THAT(scan_js(GetParam().text), ElementsAre(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IstanbulNodes,
    ::testing::Values(
        NodeCase{"Function",
                 "/* istanbul ignore next */\nfunction f() {\n  return 1;\n}\n"
                 "g();\n",
                 "1:1 next-line 2..4 []"},
        NodeCase{"IfWithElse",
                 "/* istanbul ignore else */\nif (a) {\n  b();\n} else {\n"
                 "  c();\n}\nd();\n",
                 "1:1 next-line 2..6 []"},
        NodeCase{"IfWithoutBraces",
                 "// istanbul ignore if\nif (a)\n  b()\nc()\n",
                 "1:1 next-line 2..3 []"},
        NodeCase{"StatementOverLines",
                 "/* istanbul ignore next */\nconst x = a\n  .b()\n  .c();\n"
                 "d();\n",
                 "1:1 next-line 2..4 []"},
        NodeCase{"Property",
                 "x = {\n  /* istanbul ignore next */\n  f() {\n    return "
                 "'}';\n  },\n  g() {},\n};\n",
                 "2:3 next-line 3..5 []"},
        NodeCase{"Inline", "f(/* istanbul ignore next */ () => 1, 2);\n",
                 "1:3 next-line 1..1 []"},
        NodeCase{"LastInABlock", "{\n  /* istanbul ignore next */\n  x();\n}\n",
                 "2:3 next-line 3..3 []"},
        NodeCase{"TemplateAndComments",
                 "/* istanbul ignore next */\n/* more */ f(`${a}\n}`, // )\n"
                 "  b);\nc();\n",
                 "1:1 next-line 2..4 []"},
        NodeCase{"NothingFollows", "x();\n// istanbul ignore next\n",
                 "2:1 next-line 3..3 []"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(IstanbulScanner, ReadsTheHintsAndTheirFreeText) {
  EXPECT_THAT(
      scan_js("/* istanbul ignore file */\n"
              "/* istanbul ignore next: paranoid check */ x();\n"
              "/*\n  istanbul\n  ignore  if -- windows */ if (a) b();\n"),
      ElementsAre("1:1 file 1.. []", "2:1 next-line 2..2 [] paranoid check",
                  "3:1 next-line 5..5 [] windows"));
}

TEST(IstanbulScanner, LeavesWhatIstanbulDoesNot) {
  EXPECT_THAT(scan_js("/* Istanbul ignore next */ x();\n"
                      "/* istanbul ignore nextline */ x();\n"
                      "/* istanbul ignore */ x();\n"
                      "/* see istanbul ignore next */ x();\n"
                      "const s = '/* istanbul ignore next */';\n"),
              IsEmpty());
}

}  // namespace
}  // namespace hushtally::tools
