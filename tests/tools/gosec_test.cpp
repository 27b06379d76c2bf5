#include "tools/gosec.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "support/tool_scan.h"

namespace hushtally::tools {
namespace {

using testing::compact::describe;
using testing::compact::scan_text;

TEST(ParseNosecArguments, TakesEveryRuleBeforeTheDashes) {
  struct Row {
    std::string_view arguments;
    NosecArguments expected;
  };
  const Row rows[] = {
      {"", {{}, std::nullopt}},
      {" G401", {{"G401"}, std::nullopt}},
      {" G401 G402", {{"G401", "G402"}, std::nullopt}},
      {",G401,G402", {{"G401", "G402"}, std::nullopt}},
      {" [G401]", {{"G401"}, std::nullopt}},
      {" G101 -- the API name, not a credential",
       {{"G101"}, "the API name, not a credential"}},
      {" G101 --- why", {{"G101"}, "why"}},
      {" -- reason G102", {{}, "reason G102"}},
      {" G101 - one dash G102", {{"G101", "G102"}, std::nullopt}},
      {" G1011 G101", {{"G101"}, std::nullopt}},
      {" g101 G10", {{}, std::nullopt}},
      {" block", {{}, std::nullopt}},
      {": Errors unhandled", {{}, std::nullopt}},
      {" G101 --", {{"G101"}, std::nullopt}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.arguments);
    EXPECT_EQ(parse_nosec_arguments(row.arguments), row.expected);
  }
}

TEST(IsNosecDirective, NeedsTheTagFirst) {
  EXPECT_TRUE(is_nosec_directive(" #nosec G101"));
  EXPECT_TRUE(is_nosec_directive("#nosec"));
  EXPECT_TRUE(is_nosec_directive("gosec:disable G101"));
  EXPECT_FALSE(is_nosec_directive(" reason #nosec"));
  EXPECT_FALSE(is_nosec_directive("gosec:disabled"));
  EXPECT_FALSE(is_nosec_directive(" nosec"));
}

struct NosecCase {
  const char* name;
  std::string_view text;
  std::vector<std::string> expected;
  friend void PrintTo(const NosecCase& c, std::ostream* os) { *os << c.name; }
};

class NosecScan : public ::testing::TestWithParam<NosecCase> {};

TEST_P(NosecScan, CoversTheGroupAndItsNode) {
  EXPECT_EQ(describe(scan_text(GosecScanner(), "x.go", GetParam().text)),
            GetParam().expected);
}

// The cases of gosec's own tests first, each inside a function.
INSTANTIATE_TEST_SUITE_P(
    Cases, NosecScan,
    ::testing::Values(
        NosecCase{"Trailing",
                  "func f() {\n\th := md5.New() //#nosec G401\n}\n",
                  {"2:17 line 2..2 [G401]"}},
        NosecCase{"BlockComment",
                  "func f() {\n\t/* #nosec */\n\th := md5.New()\n}\n",
                  {"2:2 next-line 2..3 []"}},
        NosecCase{"TagStartsALineOfTheGroup",
                  "func f() {\n\t//Some description\n\t//#nosec G401\n"
                  "\th := md5.New()\n}\n",
                  {"3:2 next-line 2..4 [G401]"}},
        NosecCase{"TagInsideALineIsNone",
                  "func f() {\n\t//Some description\n\t//Another description "
                  "#nosec G401\n\th := md5.New()\n}\n",
                  {}},
        NosecCase{"RulesBeforeTheTagDoNotCount",
                  "func f() {\n\t//G301\n\t//#nosec\n\th := md5.New()\n}\n",
                  {"3:2 next-line 2..4 []"}},
        NosecCase{"TheFirstTagWinsItsArgumentsRunToTheGroupEnd",
                  "func f() {\n\t//#nosec\n\t//G301\n\t//#nosec\n"
                  "\th := md5.New()\n}\n",
                  {"2:2 next-line 2..5 [G301]"}},
        NosecCase{"AboveAFunctionCoversIt",
                  "// #nosec G101 -- message names the API, not credentials\n"
                  "func f() {\n\tg()\n}\n",
                  {"1:1 next-line 1..4 [G101] message names the API, not "
                   "credentials"}},
        NosecCase{"TheJustificationRunsOnOverTheGroup",
                  "// #nosec G304 -- the path is cleaned\n// above.\n"
                  "func f() {\n}\n",
                  {"1:1 next-line 1..4 [G304] the path is cleaned above."}},
        NosecCase{"TrailingTheLastLineOfAStatement",
                  "func f() {\n\tcmd := exec.Command(name,\n\t\targs...) // "
                  "#nosec G204\n}\n",
                  {"3:12 line 2..3 [G204]"}},
        NosecCase{"TrailingAnImportSpec",
                  "import (\n\t\"crypto/md5\" // #nosec G501\n\t\"fmt\"\n)\n",
                  {"2:15 line 2..2 [G501]"}},
        NosecCase{"TrailingABraceGoesWithTheFirstStatement",
                  "func f() {\n\tif x { // #nosec G104\n\t\tg(a,\n\t\t\tb)\n"
                  "\t}\n}\n",
                  {"2:9 line 2..4 [G104]"}},
        NosecCase{"BeforeCodeOnItsLine",
                  "func f() {\n\t/* #nosec */ if err != nil {\n\t\treturn\n"
                  "\t}\n}\n",
                  {"2:2 next-line 2..4 []"}},
        NosecCase{"DisableComment",
                  "func f() {\n\t//gosec:disable G101 -- a test key\n"
                  "\tkey := \"k\"\n}\n",
                  {"2:2 next-line 2..3 [G101] a test key"}},
        NosecCase{"NoReasonWithoutDashes",
                  "func f() {\n\t// #nosec: Errors unhandled\n\tg()\n}\n",
                  {"2:2 next-line 2..3 []"}},
        // go/ast leaves directive comments out of a group's text.
        NosecCase{"InsideANolintDirective",
                  "func f() {\n\tg() //nolint:gosec // #nosec G101\n}\n",
                  {}},
        NosecCase{"InAString",
                  "var s = \"// #nosec\"\nvar t = `\n// #nosec\n`\n",
                  {}}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace hushtally::tools
