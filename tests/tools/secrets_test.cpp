#include "tools/secrets.h"

#include <gtest/gtest.h>

#include "scan/pipeline.h"
#include "support/tool_scan.h"
#include "tools/registry.h"

namespace hushtally::tools {
namespace {

using testing::compact::file_case_name;
using testing::compact::FileCase;
using testing::compact::found_in;

class GitleaksFiles : public ::testing::TestWithParam<FileCase> {};

TEST_P(GitleaksFiles, CoverTheLine) {
  EXPECT_EQ(found_in("gitleaks", GetParam()), GetParam().found);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GitleaksFiles,
    ::testing::Values(
        FileCase{"InAComment",
                 "app.py",
                 "token = \"ghp_x\"  # gitleaks:allow - a test fixture\n",
                 {"1:20 line 1..1 [] a test fixture"}},
        FileCase{"InAStringToo",
                 "a.yml",
                 "key: \"AKIA gitleaks:allow\"\n",
                 {"1:12 line 1..1 []"}},
        FileCase{"OncePerLine",
                 "Dockerfile",
                 "ENV A=x B=y # gitleaks:allow gitleaks:allow\n",
                 {"1:15 line 1..1 [] gitleaks:allow"}},
        FileCase{"CaseMatters", "app.py", "x = 1  # Gitleaks:Allow\n", {}}),
    file_case_name);

class TrufflehogFiles : public ::testing::TestWithParam<FileCase> {};

TEST_P(TrufflehogFiles, CoverTheLine) {
  EXPECT_EQ(found_in("trufflehog", GetParam()), GetParam().found);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TrufflehogFiles,
    ::testing::Values(FileCase{"AfterCode",
                               "main.tf",
                               "password = \"hunter2\" # trufflehog:ignore\n",
                               {"1:24 line 1..1 []"}},
                      FileCase{"CaseMatters",
                               "main.tf",
                               "password = 1 # TruffleHog:ignore\n",
                               {}}),
    file_case_name);

class DetectSecretsFiles : public ::testing::TestWithParam<FileCase> {};

TEST_P(DetectSecretsFiles, CoverTheLineOrTheNext) {
  EXPECT_EQ(found_in("detect-secrets", GetParam()), GetParam().found);
}

// detect-secrets' own tests (allowlist_filter_test.py) give most of these.
INSTANTIATE_TEST_SUITE_P(
    Cases, DetectSecretsFiles,
    ::testing::Values(
        FileCase{"SameLine",
                 "app.py",
                 "AKIAEXAMPLE  # pragma: allowlist secret\n",
                 {"1:14 line 1..1 []"}},
        FileCase{"OldSpelling",
                 "app.py",
                 "AKIAEXAMPLE  # pragma: whitelist secret\n",
                 {"1:14 line 1..1 []"}},
        FileCase{"NextlineMustStandAlone",
                 "app.py",
                 "AKIAEXAMPLE  # pragma: allowlist nextline secret\n"
                 "  // pragma: allowlist nextline secret\nAKIA\n",
                 {"2:3 next-line 3..3 []"}},
        FileCase{
            "EveryOpener",
            "notes.md",
            "a /* pragma: allowlist secret */\nb -- pragma:allowlist-secret "
            "rotated\nc <!-- # pragma: allowlist secret -->\n"
            "d 'pragma: allowlist secret'\n",
            {"1:3 line 1..1 []", "2:3 line 2..2 [] rotated", "3:3 line 3..3 []",
             "4:3 line 4..4 []"}},
        FileCase{"BlockOpenerNeedsItsCloser",
                 "app.js",
                 "x /* pragma: allowlist secret\n",
                 {}},
        FileCase{"YamlReadsHashOnly",
                 "a.yaml",
                 "key: value # pragma: allowlist secret\n"
                 "key: value // pragma: allowlist secret\n",
                 {"1:12 line 1..1 []"}},
        FileCase{"NoOpenerNoDirective",
                 "app.py",
                 "x = 1  pragma: allowlist secret\n",
                 {}}),
    file_case_name);

TEST(RawTextScanners, FindNothingInATextThePipelinePassedOver) {
  // A filter of no tool's words passes over every text.
  constexpr std::string_view words[] = {"zzzz-nothing"};
  const comments::CommentFilter filter(words, words);
  const SourceFile file =
      scan::make_source_file("app.py", "x = 1  # gitleaks:allow\n", &filter);
  ASSERT_TRUE(file.extraction.passed_over);
  EXPECT_TRUE(
      info_of(tool_id("gitleaks")).scanner->scan(file).suppressions.empty());
}

}  // namespace
}  // namespace hushtally::tools
