#include "tools/trivy.h"

#include <gtest/gtest.h>

#include "support/tool_scan.h"

namespace hushtally::tools {
namespace {

using testing::compact::file_case_name;
using testing::compact::FileCase;
using testing::compact::found_in;

class TrivyFiles : public ::testing::TestWithParam<FileCase> {};

TEST_P(TrivyFiles, CoverWhatTrivyIgnores) {
  EXPECT_EQ(found_in("trivy", GetParam()), GetParam().found);
}

// Trivy's own tests (pkg/iac/ignore/rule_test.go) give the first five.
INSTANTIATE_TEST_SUITE_P(
    Cases, TrivyFiles,
    ::testing::Values(
        FileCase{"NextLine",
                 "main.tf",
                 "#trivy:ignore:rule-1\nx = 1\n",
                 {"1:2 next-line 2..2 [rule-1]"}},
        FileCase{"ABlankLineIsTheNextLine",
                 "main.tf",
                 "#trivy:ignore:rule-1\n\nx = 1\n",
                 {"1:2 next-line 2..2 [rule-1]"}},
        FileCase{"SeveralAfterCode",
                 "main.tf",
                 "test #trivy:ignore:rule-1 #trivy:ignore:rule-2\n",
                 {"1:7 line 1..2 [rule-1]", "1:28 line 1..2 [rule-2]"}},
        FileCase{
            "ARunMovesToTheLineAfterIt",
            "main.tf",
            "#trivy:ignore:rule-1\n#trivy:ignore:rule-2\nx = 1\n",
            {"1:2 next-line 3..3 [rule-1]", "2:2 next-line 3..3 [rule-2]"}},
        FileCase{"AttributeFilterKept",
                 "main.tf",
                 "#trivy:ignore:rule-1[param1=1]\n",
                 {"1:2 next-line 2..2 [rule-1[param1=1]]"}},
        FileCase{"AboveABlockCoversTheBlock",
                 "main.tf",
                 "# trivy:ignore:AVD-AWS-0089:exp:2025-01-01\n"
                 "resource \"aws_s3_bucket\" \"b\" {\n  acl = \"x\"\n}\n",
                 {"1:3 next-line 2..4 [AVD-AWS-0089]"}},
        FileCase{"OnTheBlockLine",
                 "main.tf",
                 "resource \"a\" \"b\" { // trivy:ignore:*\n  x = {\n  }\n}\n",
                 {"1:23 line 1..4 []"}},
        FileCase{"InAHeredocToo",
                 "main.tf",
                 "p = <<EOT\n#trivy:ignore:x\nEOT\n",
                 {"2:2 next-line 3..3 [x]"}},
        FileCase{"YamlNodeBelow",
                 "template.yaml",
                 "Resources:\n  # trivy:ignore:AVD-AWS-0086\n  Bucket:\n"
                 "    Type: x\n\n    Props: y\n  Other:\n",
                 {"2:5 next-line 3..6 [AVD-AWS-0086]"}},
        FileCase{"DockerfileInstruction",
                 "Dockerfile",
                 "#trivy:ignore:DS002\nUSER root \\\n  x\n",
                 {"1:2 next-line 2..3 [DS002]"}},
        FileCase{"TfsecIsNotTrivys", "main.tf", "#tfsec:ignore:aws-s3\n", {}},
        FileCase{"PrefixMustStartAWord",
                 "main.tf",
                 "x = \"atrivy:ignore:a\" # trivy:ignorex #trivy:ignore:\n"
                 "y\ttrivy:ignore:z\n",
                 {}}),
    file_case_name);

class TfsecFiles : public ::testing::TestWithParam<FileCase> {};

TEST_P(TfsecFiles, CoverWhatTrivyIgnores) {
  EXPECT_EQ(found_in("tfsec", GetParam()), GetParam().found);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TfsecFiles,
    ::testing::Values(
        FileCase{"Trailing",
                 "main.tf",
                 "resource \"aws_s3_bucket\" \"b\" { #tfsec:ignore:AWS002\n}\n",
                 {"1:33 line 1..2 [AWS002]"}},
        FileCase{"ARunWithTrivysMovesAsOne",
                 "main.tf",
                 "#tfsec:ignore:a\n#trivy:ignore:b\nx = 1\n",
                 {"1:2 next-line 3..3 [a]"}}),
    file_case_name);

}  // namespace
}  // namespace hushtally::tools
