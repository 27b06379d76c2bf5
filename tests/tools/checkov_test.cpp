#include "tools/checkov.h"

#include <gtest/gtest.h>

#include "support/tool_scan.h"

namespace hushtally::tools {
namespace {

using testing::compact::file_case_name;
using testing::compact::FileCase;
using testing::compact::found_in;

class CheckovFiles : public ::testing::TestWithParam<FileCase> {};

TEST_P(CheckovFiles, CoverWhatCheckovSkips) {
  EXPECT_EQ(found_in("checkov", GetParam()), GetParam().found);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CheckovFiles,
    ::testing::Values(
        FileCase{"InsideATerraformBlock",
                 "main.tf",
                 "resource \"aws_s3_bucket\" \"b\" {\n"
                 "  #checkov:skip=CKV_AWS_20:The bucket is a public static "
                 "content host\n  acl = \"public-read\"\n}\n",
                 {"2:4 block 1..4 [CKV_AWS_20] The bucket is a public static "
                  "content host"}},
        FileCase{"OutermostBlock",
                 "main.tf",
                 "module \"m\" {\n  x = {\n    # checkov:skip=CKV_A,CKV_B\n"
                 "  }\n}\n",
                 {"3:7 block 1..5 [CKV_A,CKV_B]"}},
        FileCase{
            "AboveABlockOnlyTheSecretsScanReaches",
            "main.tf",
            "# checkov:skip=CKV_AWS_20: above\nresource \"a\" \"b\" {\n}\n",
            {"1:3 line 1..2 [CKV_AWS_20] above"}},
        FileCase{"DockerfileWholeFile",
                 "Dockerfile",
                 "FROM x\n#checkov:skip=CKV_DOCKER_2:healthcheck elsewhere\n",
                 {"2:2 file 1.. [CKV_DOCKER_2] healthcheck elsewhere"}},
        FileCase{
            "YamlDocument",
            "k8s.yaml",
            "a: 1\n---\nkind: Pod\nmetadata:\n  # checkov:skip=CKV_K8S_20\n"
            "  name: x\n---\nb: 2\n",
            {"5:5 block 3..6 [CKV_K8S_20]"}},
        FileCase{"SecretNextToIt",
                 "settings.py",
                 "MasterUserPassword = 'password' # "
                 "bridgecrew:skip=CKV_SECRET_6 or next to it\n",
                 {"1:35 line 1..2 [CKV_SECRET_6]"}},
        FileCase{"InAStringToo",
                 "x.sql",
                 "\n\nSELECT 'cortex:skip=CKV_X:why';\n",
                 {"3:9 line 2..4 [CKV_X] why';"}},
        FileCase{"NoIdSkipsNothing",
                 "main.tf",
                 "# checkov:skip= :reason\n# checkov:skip\n",
                 {}}),
    file_case_name);

}  // namespace
}  // namespace hushtally::tools
