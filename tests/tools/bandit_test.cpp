#include "tools/bandit.h"

#include <gtest/gtest.h>

#include "tools/python_tools_support.h"

namespace hushtally::tools {
namespace {

using testing::PythonScanCase;

class BanditScan : public ::testing::TestWithParam<PythonScanCase> {};

TEST_P(BanditScan, ReadsNosecAsBandit) {
  EXPECT_EQ(testing::scan_python(BanditScanner(), GetParam().source),
            GetParam().expected);
}

// The first rows are bandit's examples/nosec.py.
INSTANTIATE_TEST_SUITE_P(
    Cases, BanditScan,
    ::testing::Values(
        PythonScanCase{"ImportByName",
                       "import subprocess  # nosec: import_subprocess\n",
                       {"1:20 line 1..1 [import_subprocess]"}},
        PythonScanCase{
            "IdsWithCommaAndSpace",
            "subprocess.Popen('#nosec', shell=True) # nosec B607, B602\n",
            {"1:40 line 1..1 [B607, B602]"}},
        PythonScanCase{
            "IdsWithSpace",
            "subprocess.Popen('#nosec', shell=True) # nosec B607 B602\n",
            {"1:40 line 1..1 [B607, B602]"}},
        PythonScanCase{"WordsAreNoTestsAndSoItIsBlanket",
                       "subprocess.Popen('/bin/ls *', shell=True) #nosec (on "
                       "the line)\n",
                       {"1:43 line 1..1 [] \"(on the line)\""}},
        PythonScanCase{"AfterOtherDirectives",
                       "f()  # type: ... # nosec B607 # noqa: E501\n",
                       {"1:18 line 1..1 [B607]"}},
        PythonScanCase{"AReasonAfterTheIds",
                       "assert x  # nosec B101 - tests assert\n",
                       {"1:11 line 1..1 [B101] \"tests assert\""}},
        PythonScanCase{"AReasonAfterAHash",
                       "assert x  # nosec  # tests\n",
                       {"1:11 line 1..1 [] \"tests\""}},
        // A run joined by bare commas gives its last word only, as
        // NOSEC_COMMENT_TESTS' repeated group does.
        PythonScanCase{"BareCommasKeepTheLast",
                       "f()  # nosec B101,B602\n",
                       {"1:6 line 1..1 [B602]"}},
        PythonScanCase{"LowerCaseIdIsNoTest",
                       "f()  # nosec b101\n",
                       {"1:6 line 1..1 [] \"b101\""}},
        PythonScanCase{"CoversItsStatement",
                       "subprocess.Popen('/bin/ls *',  # nosec\n"
                       "                 shell=True)\n",
                       {"1:32 line 1..2 []"}},
        PythonScanCase{"CaseSensitive", "f()  # NOSEC\n", {}},
        PythonScanCase{"NeedsTheHash", "f()  # see nosec\n", {}},
        PythonScanCase{"InAString", "f('# nosec')\n", {}}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace hushtally::tools
