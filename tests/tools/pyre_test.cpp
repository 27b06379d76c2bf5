#include "tools/pyre.h"

#include <gtest/gtest.h>

#include "tools/python_tools_support.h"

namespace hushtally::tools {
namespace {

using testing::PythonScanCase;

class PyreScan : public ::testing::TestWithParam<PythonScanCase> {};

TEST_P(PyreScan, ReadsLinesAsPyre) {
  EXPECT_EQ(testing::scan_python(PyreScanner(), GetParam().source),
            GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PyreScan,
    ::testing::Values(
        PythonScanCase{"TrailingWithCodes",
                       "x = f()  # pyre-ignore[6]\n",
                       {"1:10 line 1..1 [6]"}},
        PythonScanCase{"FixmeWithReason",
                       "x = f()  # pyre-fixme[16, 7]: `f` has no attribute\n",
                       {"1:10 line 1..1 [16, 7] \"`f` has no attribute\""}},
        PythonScanCase{"OwnLineTheNextCodeLine",
                       "# pyre-ignore\n# a note\ny = 1\n",
                       {"1:1 next-line 3..3 []"}},
        PythonScanCase{"OwnLineABlankLineTakesIt",
                       "# pyre-fixme[7]\n\ny = 1\n",
                       {"1:1 next-line 2..2 [7]"}},
        PythonScanCase{
            "UpperCase", "x = 1  # PYRE-IGNORE[6]\n", {"1:8 line 1..1 [6]"}},
        PythonScanCase{"WholeFile",
                       "# pyre-ignore-all-errors\nx = 1\n",
                       {"1:1 file 1.. []"}},
        PythonScanCase{"WholeFileCodes",
                       " # pyre-ignore-all-errors[7, 16]\n",
                       {"1:2 file 1.. [7, 16]"}},
        PythonScanCase{
            "WholeFileOnlyAtTheStart", "x = 1  # pyre-ignore-all-errors\n", {}},
        PythonScanCase{
            "AnApostropheBeforeHidesIt", "x = 1  # don't pyre-ignore\n", {}},
        PythonScanCase{"BetweenQuotesNothing", "x = '# pyre-ignore'\n", {}},
        PythonScanCase{"StrictIsNoSuppression", "# pyre-strict\n", {}},
        // A lone CR ends a line as in Python; lines are numbered by line
        // feeds.
        PythonScanCase{
            "ALoneCREndsItsLine",
            "# pyre-fixme[7]: why\rx = 1  # pyre-ignore\n",
            {"1:1 next-line 1..1 [7] \"why\"", "1:29 line 1..1 []"}}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace hushtally::tools
