#include "tools/coverage.h"

#include <gtest/gtest.h>

#include "tools/python_tools_support.h"

namespace hushtally::tools {
namespace {

using testing::PythonScanCase;

TEST(CoverageMatch, FollowsTheDefaultRegexes) {
  struct Row {
    const char* line;
    bool cover;
  };
  // coverage.py's own spellings (test_parser.py uses `nocover`), and the
  // mixed case and hyphen its regex refuses.
  const Row rows[] = {
      {"x = 1  # pragma: no cover", true},
      {"x = 1  #pragma:no cover", true},
      {"x = 1  # pragma no cover", true},
      {"x = 1  # pragma: nocover", true},
      {"x = 1  # PRAGMA: NO COVER", true},
      {"x = 1  # pragma: no covered", true},
      {"x = 1  # Pragma: No Cover", false},
      {"x = 1  # pragma: no-cover", false},
      {"x = 1  # pragma:: no cover", false},
      {"x = 1  pragma: no cover", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    EXPECT_EQ(match_coverage(row.line, CoverageKind::no_cover).has_value(),
              row.cover);
  }
  EXPECT_EQ(
      match_coverage("if x:  # pragma: no branch", CoverageKind::no_branch),
      (CoverageMatch{7, 26, CoverageKind::no_branch}));
}

class CoverageScan : public ::testing::TestWithParam<PythonScanCase> {};

TEST_P(CoverageScan, ExcludesAsCoveragePy) {
  EXPECT_EQ(testing::scan_python(CoverageScanner(), GetParam().source),
            GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CoverageScan,
    ::testing::Values(
        PythonScanCase{"ALine",
                       "x = 1  # pragma: no cover\ny = 2\n",
                       {"1:8 line 1..1 []"}},
        PythonScanCase{"AClauseHeaderItsClause",
                       "if debug:  # pragma: no cover\n"
                       "    log()\n"
                       "    more()\n"
                       "else:\n"
                       "    pass\n",
                       {"1:12 block 1..3 []"}},
        PythonScanCase{"AMultiLineHeaderFromItsFirstLine",
                       "def f(  # pragma: no cover\n    a,\n):\n    return a\n",
                       {"1:9 block 1..4 []"}},
        PythonScanCase{"ADecoratorTheDefinition",
                       "@overload  # pragma: no cover\n"
                       "@other\n"
                       "def f():\n"
                       "    pass\n"
                       "x = 1\n",
                       {"1:12 block 1..4 []"}},
        PythonScanCase{"TheLastLineOfAStatementTheStatement",
                       "x = f(\n    1,\n)  # pragma: no cover\n",
                       {"3:4 line 1..3 []"}},
        PythonScanCase{"AReasonAfterIt",
                       "x = 1  # pragma: no cover - windows only\n",
                       {"1:8 line 1..1 [] \"windows only\""}},
        PythonScanCase{"ADirectiveAfterIsNoReason",
                       "x = 1  # pragma: no cover  # noqa: E501\n",
                       {"1:8 line 1..1 []"}},
        PythonScanCase{"NoBranchMarksTheBranch",
                       "while True:  # pragma: no branch\n    pass\n",
                       {"1:14 line 1..1 [branch]"}},
        PythonScanCase{"BothOnALineInTheirOrder",
                       "if x:  # pragma: no branch # pragma: no cover\n"
                       "    y()\n",
                       {"1:8 line 1..1 [branch]", "1:28 block 1..2 []"}},
        // coverage.py reads a lone CR as Python does, as a line break;
        // lines are numbered by line feeds.
        PythonScanCase{
            "ALoneCREndsItsLine",
            "if a:  # pragma: no cover - why\r    b()\rc()\n"
            "d()  # x\r# pragma: no branch\n",
            {"1:8 block 1..1 [] \"why\"", "2:10 line 2..2 [branch]"}},
        PythonScanCase{"InAStringToo",
                       "s = \"# pragma: no cover\"\n",
                       {"1:6 line 1..1 []"}}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace hushtally::tools
