#include "tools/tflint.h"

#include <gtest/gtest.h>

#include "scan/pipeline.h"
#include "support/tool_scan.h"
#include "tools/registry.h"

namespace hushtally::tools {
namespace {

using testing::compact::file_case_name;
using testing::compact::FileCase;
using testing::compact::found_in;

class TflintFiles : public ::testing::TestWithParam<FileCase> {};

TEST_P(TflintFiles, CoverTheLineAndTheNext) {
  EXPECT_EQ(found_in("tflint", GetParam()), GetParam().found);
}

// The first four are TFLint's own tests (annotation_test.go).
INSTANTIATE_TEST_SUITE_P(
    Cases, TflintFiles,
    ::testing::Values(
        FileCase{"OwnLine",
                 "main.tf",
                 "# tflint-ignore: aws_instance_invalid_type\n"
                 "resource \"aws_instance\" \"a\" {}\n",
                 {"1:1 next-line 1..2 [aws_instance_invalid_type]"}},
        FileCase{"Trailing",
                 "main.tf",
                 "  instance_type = \"t2.micro\" // tflint-ignore: "
                 "aws_instance_invalid_type\n",
                 {"1:30 line 1..2 [aws_instance_invalid_type]"}},
        FileCase{"BlockCommentWithTwoRules",
                 "main.tf",
                 "/* tflint-ignore: aws_instance_invalid_type, "
                 "terraform_deprecated_syntax */\n",
                 {"1:1 next-line 1..2 "
                  "[aws_instance_invalid_type,terraform_deprecated_syntax]"}},
        FileCase{"ReasonAfterSlashes",
                 "main.tf",
                 "// tflint-ignore: aws_instance_invalid_type // With reason\n",
                 {"1:1 next-line 1..2 [aws_instance_invalid_type] With "
                  "reason"}},
        FileCase{"ReasonAfterHash",
                 "vars.tfvars",
                 "x = 1 # tflint-ignore: all # too new\n",
                 {"1:7 line 1..2 [all] too new"}},
        FileCase{"FileAnnotation",
                 "main.hcl",
                 "# tflint-ignore-file: terraform_naming_convention\n",
                 {"1:1 file 1.. [terraform_naming_convention]"}},
        FileCase{"NeedsOneSpaceAfterTheColon",
                 "main.tf",
                 "# tflint-ignore:rule\n# tflint-ignore:  \n",
                 {}},
        FileCase{"NotInAStringOrHeredoc",
                 "main.tf",
                 "a = \"# tflint-ignore: x\"\nb = <<EOT\n# tflint-ignore: y\n"
                 "EOT\n",
                 {}}),
    file_case_name);

TEST(TflintScanner, AFileAnnotationBelowTheTopIsAProblem) {
  const SourceFile file = scan::make_source_file(
      "main.tf", "\n# tflint-ignore-file: aws_instance_invalid_type\n");
  const ScanResult result = info_of(tool_id("tflint")).scanner->scan(file);
  EXPECT_TRUE(result.suppressions.empty());
  ASSERT_EQ(result.problems.size(), 1u);
  EXPECT_EQ(result.problems[0].path, "main.tf");
  EXPECT_NE(result.problems[0].message.find("line 2"), std::string::npos);
}

}  // namespace
}  // namespace hushtally::tools
