#include "tools/yamllint.h"

#include <gtest/gtest.h>

#include "support/tool_scan.h"

namespace hushtally::tools {
namespace {

using testing::compact::file_case_name;
using testing::compact::FileCase;
using testing::compact::found_in;

TEST(ParseYamllint, IsExact) {
  using K = YamllintKind;
  EXPECT_EQ(parse_yamllint("# yamllint disable"),
            (YamllintDirective{K::disable, {}}));
  EXPECT_EQ(parse_yamllint("# yamllint disable rule:a rule:b  "),
            (YamllintDirective{K::disable, {"a", "b"}}));
  EXPECT_EQ(parse_yamllint("# yamllint disable-line rule:truthy"),
            (YamllintDirective{K::disable_line, {"truthy"}}));
  EXPECT_EQ(parse_yamllint("# yamllint enable rule:trailing-spaces"),
            (YamllintDirective{K::enable, {"trailing-spaces"}}));
  for (const char* text :
       {"# yamllint disable-line rule:line-length because it is a URL",
        "#yamllint disable", "#  yamllint disable", "# yamllint  disable",
        "# yamllint disable  rule:a", "# yamllint disable rule:",
        "# yamllint disable line-length", "# Yamllint disable",
        "# yamllint disable-file", "# yamllint disabled"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(parse_yamllint(text), std::nullopt);
  }
  EXPECT_TRUE(is_yamllint_directive(" yamllint disable-file"));
  EXPECT_TRUE(is_yamllint_directive(" yamllint enable"));
  EXPECT_FALSE(is_yamllint_directive(" yamllint is a linter"));
}

class YamllintFiles : public ::testing::TestWithParam<FileCase> {};

TEST_P(YamllintFiles, CoverWhatYamllintSkips) {
  EXPECT_EQ(found_in("yamllint", GetParam()), GetParam().found);
}

// The regions are yamllint's own tests (test_yamllint_directives.py).
INSTANTIATE_TEST_SUITE_P(
    Cases, YamllintFiles,
    ::testing::Values(
        FileCase{"RegionOfEveryRule",
                 "a.yaml",
                 "a: 1\n# yamllint disable\nb: 2\n# yamllint enable\nc: 3\n",
                 {"2:1 block 2..4 []"}},
        FileCase{"RegionOfOneRule",
                 "a.yml",
                 "# yamllint disable rule:trailing-spaces\nb: 2 \n"
                 "# yamllint enable rule:trailing-spaces\n",
                 {"1:1 block 1..3 [trailing-spaces]"}},
        FileCase{"EnablingOneRuleLeavesTheRestOff",
                 "a.yml",
                 "# yamllint disable\nb: 2\n"
                 "# yamllint enable rule:trailing-spaces\n",
                 {"1:1 block 1.. []"}},
        FileCase{
            "DisableLineAfterCodeAndAbove",
            "a.yml",
            "a: yes  # yamllint disable-line rule:truthy\n"
            "# yamllint disable-line rule:line-length\nb: long\n",
            {"1:9 line 1..1 [truthy]", "2:1 next-line 3..3 [line-length]"}},
        FileCase{"DisableFileOnTheFirstLineOnly",
                 "a.yml",
                 "#  yamllint disable-file  \na: 1\n",
                 {"1:1 file 1.. []"}},
        FileCase{"DisableFileBelowIsNothing",
                 "a.yml",
                 "a: 1\n# yamllint disable-file\n  # yamllint disable-file\n",
                 {}},
        FileCase{
            "NotInAQuotedScalar", "a.yml", "a: \"# yamllint disable\"\n", {}}),
    file_case_name);

}  // namespace
}  // namespace hushtally::tools
