#include "tools/semgrep.h"

#include <gtest/gtest.h>

#include "support/tool_scan.h"

namespace hushtally::tools {
namespace {

using testing::compact::file_case_name;
using testing::compact::FileCase;
using testing::compact::found_in;

class SemgrepFiles : public ::testing::TestWithParam<FileCase> {};

TEST_P(SemgrepFiles, CoverWhatSemgrepIgnores) {
  EXPECT_EQ(found_in("semgrep", GetParam()), GetParam().found);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SemgrepFiles,
    ::testing::Values(
        FileCase{"AfterCode",
                 "app.py",
                 "eval(x)  # nosemgrep: python.lang.security.eval\n",
                 {"1:12 line 1..1 [python.lang.security.eval]"}},
        FileCase{"AloneCoversTheNextLineToo",
                 "app.js",
                 "  // nosemgrep: a, b\neval(x)\n",
                 {"1:6 next-line 1..2 [a,b]"}},
        FileCase{"WordsAfterTheIdsAreTheReason",
                 "app.go",
                 "x() // nosemgrep: my-rule because it is checked, bar.other "
                 "too\n",
                 {"1:8 line 1..1 [my-rule,bar.other] because it is checked "
                  "too"}},
        FileCase{"NosemInAnyCaseAndEquals",
                 "main.tf",
                 "# NOSEM=rule-x\n",
                 {"1:3 next-line 1..2 [rule-x]"}},
        FileCase{"BareSilencesEveryRule",
                 "run.sh",
                 "rm -rf \"$d\" # nosemgrep reviewed\n",
                 {"1:15 line 1..1 [] reviewed"}},
        FileCase{"QuotesDroppedAndCloserIgnored",
                 "page.md",
                 "<!-- nosemgrep: \"html.rule\" -->\n",
                 {"1:6 next-line 1..2 [html.rule]"}},
        FileCase{"TwoSpacesAfterTheColonNameNoRule",
                 "app.py",
                 "x = 1  # nosemgrep:  rule\n",
                 {"1:10 line 1..1 []"}},
        FileCase{"ASpaceBeforeIsRequired",
                 "app.py",
                 "x = 1  #nosemgrep\ny = 2  //nosemgrep: a\n",
                 {}},
        FileCase{"RawTextStringsToo",
                 "app.rs",
                 "let s = \"x nosemgrep\";\n",
                 {"1:12 line 1..1 []"}}),
    file_case_name);

}  // namespace
}  // namespace hushtally::tools
