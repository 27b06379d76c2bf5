#include "tools/pylint.h"

#include <gtest/gtest.h>

#include "tools/python_tools_support.h"

namespace hushtally::tools {
namespace {

using testing::PythonScanCase;

struct ParseCase {
  const char* name;
  const char* raw;
  // Each action as "disable:a,b", "skip", ...; empty for no directive.
  std::vector<std::string> pragmas;
  const char* reason = nullptr;
  friend void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }
};

std::vector<std::string> summary(const std::optional<PylintDirective>& found) {
  std::vector<std::string> out;
  if (!found) return out;
  for (const PylintPragma& pragma : found->pragmas) {
    static constexpr const char* k_names[] = {"disable", "disable-next",
                                              "enable", "skip"};
    std::string text = k_names[static_cast<int>(pragma.action)];
    for (std::size_t i = 0; i < pragma.messages.size(); ++i) {
      text += (i == 0 ? ":" : ",") + pragma.messages[i];
    }
    out.push_back(text);
  }
  return out;
}

class ParsePylint : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParsePylint, ReadsThePragmaAsPylintDoes) {
  const std::optional<PylintDirective> found = parse_pylint(GetParam().raw);
  EXPECT_EQ(summary(found), GetParam().pragmas);
  if (found && GetParam().reason != nullptr) {
    EXPECT_EQ(found->reason, GetParam().reason);
  } else if (found) {
    EXPECT_EQ(found->reason, std::nullopt);
  }
}

// The first rows are pylint's own tests (test_pragma_parser.py).
INSTANTIATE_TEST_SUITE_P(
    Cases, ParsePylint,
    ::testing::Values(
        ParseCase{"SpacesAroundAssign",
                  "#pylint: disable = missing-docstring",
                  {"disable:missing-docstring"}},
        ParseCase{"NoAssign", "#pylint: disable missing-docstring", {}},
        ParseCase{"NoKeyword", "#pylint: = missing-docstring", {}},
        ParseCase{"AtomicKeywordTakesNoAssign",
                  "#pylint: disable-all = missing-docstring",
                  {}},
        ParseCase{"UnderscoreInName",
                  "#pylint: disable = raw_input-builtin",
                  {"disable:raw_input-builtin"}},
        ParseCase{"SeveralActions",
                  "# pylint: disable = a1, b2, enable = R0202, c3",
                  {"disable:a1,b2", "enable:R0202,c3"}},
        ParseCase{"NextAndIds",
                  "# pylint: disable-next=E1101,W",
                  {"disable-next:E1101,W"}},
        ParseCase{"OldNames", "# pylint: disable-msg=W0612", {"disable:W0612"}},
        ParseCase{"SkipFile", "# pylint: skip-file", {"skip"}},
        ParseCase{"DisableAllIsSkip", "# pylint: disable-all", {"skip"}},
        ParseCase{
            "AllIsSkip", "# pylint: disable=unused-import,all", {"skip:all"}},
        ParseCase{"AllInNextIsNoSkip",
                  "# pylint: disable-next=all",
                  {"disable-next:all"}},
        ParseCase{"SemicolonReason",
                  "# pylint: disable=no-member; applies only to this line",
                  {"disable:no-member"},
                  "applies only to this line"},
        ParseCase{"HashReason",
                  "# pylint: disable=no-member  # the proxy",
                  {"disable:no-member"},
                  "the proxy"},
        ParseCase{"DirectiveAfterIsNoReason",
                  "# pylint: disable=line-too-long  # noqa: E501",
                  {"disable:line-too-long"}},
        ParseCase{"AfterOtherText", "# see pylint: disable=a1", {"disable:a1"}},
        ParseCase{"AfterAnotherComment",
                  "# type: int # pylint: disable=a1",
                  {"disable:a1"}},
        ParseCase{"LastHashWins",
                  "# pylint: disable=a1 # pylint: disable=b2",
                  {"disable:b2"}},
        ParseCase{"WordBoundary", "# xpylint: disable=a1", {}},
        ParseCase{"CaseSensitive", "# Pylint: disable=a1", {}},
        ParseCase{"MissingMessages", "# pylint: disable=", {}},
        ParseCase{"MalformedAfterGoodOne",
                  "# pylint: disable=a1, enable",
                  {"disable:a1"}},
        ParseCase{"UnknownWordOnly", "# pylint: foo", {}}),
    [](const auto& test) { return std::string(test.param.name); });

class PylintScan : public ::testing::TestWithParam<PythonScanCase> {};

TEST_P(PylintScan, ScopesAsPylint) {
  EXPECT_EQ(testing::scan_python(PylintScanner(), GetParam().source),
            GetParam().expected);
}

// Each range below is what pylint 2.16 itself disables (checked with
// bench/python_tools/check_pylint.py's oracle).
INSTANTIATE_TEST_SUITE_P(
    Cases, PylintScan,
    ::testing::Values(
        PythonScanCase{"TrailingCoversItsLine",
                       "x = f()  # pylint: disable=no-member\ny = 2\n",
                       {"1:10 line 1..1 [no-member]"}},
        PythonScanCase{"ClassWithoutBasesTakesItsBlock",
                       "class A:  # pylint: disable=too-few-public-methods\n"
                       "    x = 1\n"
                       "class B(A):  # pylint: disable=too-few-public-methods\n"
                       "    x = 1\n",
                       {"1:11 block 1..2 [too-few-public-methods]",
                        "3:14 line 3..3 [too-few-public-methods]"}},
        PythonScanCase{"DefLineCoversTheDefinitionWithoutANodeOnIt",
                       "def f():  # pylint: disable=aa\n    x = 1\n"
                       "def g(  # pylint: disable=bb\n    y,\n):\n    pass\n",
                       {"1:11 line 1..1 [aa]", "3:9 block 3..6 [bb]"}},
        PythonScanCase{"OwnLineRunsToTheEndOfItsBlock",
                       "def f():\n"
                       "    a = 1\n"
                       "    # pylint: disable=unused-variable\n"
                       "    if a:\n"
                       "        b = 2\n"
                       "c = 3\n",
                       {"3:5 block 3..5 [unused-variable]"}},
        PythonScanCase{"BeforeTheFirstStatementFromTheHeader",
                       "def f():\n"
                       "    \"\"\"Doc.\"\"\"\n"
                       "    # pylint: disable=too-many-locals\n"
                       "    return 1\n",
                       {"3:5 block 1..4 [too-many-locals]"}},
        PythonScanCase{"LineMessagesStartAtThePragma",
                       "def f():\n"
                       "    # pylint: disable=line-too-long\n"
                       "    return 1\n",
                       {"2:5 block 2..3 [line-too-long]"}},
        PythonScanCase{
            "ModuleTopCoversTheFile",
            "\"\"\"Doc.\"\"\"\n# pylint: disable=invalid-name\nx = 1\n",
            {"2:1 block 1.. [invalid-name]"}},
        PythonScanCase{"EachBranchIsItsOwnBlock",
                       "if a:\n"
                       "    # pylint: disable=aa\n"
                       "    b = 1\n"
                       "else:\n"
                       "    # pylint: disable=cc\n"
                       "    d = 1\n"
                       "e = 1\n",
                       {"2:5 block 2..3 [aa]", "5:5 block 5..6 [cc]"}},
        PythonScanCase{"BetweenClausesThroughTheNextHeader",
                       "if a:\n    b = 1\n    # pylint: disable=xx\nelse:\n"
                       "    c = 1\n",
                       {"3:5 block 3..4 [xx]"}},
        PythonScanCase{"AfterTheBodyTheOuterBlock",
                       "def f():\n    a = 1\n    # pylint: disable=xx\ny = 1\n",
                       {"3:5 block 3.. [xx]"}},
        PythonScanCase{"EnableInTheSameBlockEndsIt",
                       "# pylint: disable=aa,bb\n"
                       "x = 1\n"
                       "# pylint: enable=aa\n"
                       "y = 1\n"
                       "# pylint: enable=bb\n"
                       "z = 1\n",
                       {"1:1 block 1..4 [aa, bb]"}},
        PythonScanCase{"EnableInANestedBlockEndsNothing",
                       "# pylint: disable=aa\n"
                       "def f():\n"
                       "    # pylint: enable=aa\n"
                       "    return 1\n"
                       "x = 1\n",
                       {"1:1 block 1.. [aa]"}},
        PythonScanCase{
            "InsideBracketsToTheStatementEnd",
            "y = [\n    1,\n    # pylint: disable=xx\n    2,\n]\nz = 1\n",
            {"3:5 block 3..5 [xx]"}},
        PythonScanCase{"AfterABackslashThePreviousLine",
                       "x = 1 + \\\n    2  # pylint: disable=xx\n",
                       {"2:8 line 1..1 [xx]"}},
        PythonScanCase{
            "BareExceptTakesItsHandler",
            "try:\n    pass\nexcept:  # pylint: disable=bare-except\n"
            "    a = 1\n    b = 2\n",
            {"3:10 block 3..5 [bare-except]"}},
        PythonScanCase{"NextLine",
                       "# pylint: disable-next=line-too-long\nx = 1\n",
                       {"1:1 next-line 2..2 [line-too-long]"}},
        PythonScanCase{"SkipEndsTheReading",
                       "x = 1  # pylint: disable=aa\n# pylint: skip-file\n"
                       "# pylint: disable=bb\n",
                       {"1:8 line 1..1 [aa]", "2:1 file 1.. []"}},
        PythonScanCase{"DisableAllIsTheWholeFile",
                       "def f():\n    # pylint: disable=all\n",
                       {"2:5 file 1.. [all]"}},
        PythonScanCase{
            "InAStringNothing",
            "s = '# pylint: disable=a'\n\"\"\"\n# pylint: disable=bb\n\"\"\"\n",
            {}}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace hushtally::tools
