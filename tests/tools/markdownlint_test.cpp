#include "tools/markdownlint.h"

#include <gtest/gtest.h>

#include "support/tool_scan.h"

namespace hushtally::tools {
namespace {

using testing::compact::file_case_name;
using testing::compact::FileCase;
using testing::compact::found_in;

class MarkdownlintFiles : public ::testing::TestWithParam<FileCase> {};

TEST_P(MarkdownlintFiles, CoverWhatMarkdownlintDisables) {
  EXPECT_EQ(found_in("markdownlint", GetParam()), GetParam().found);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MarkdownlintFiles,
    ::testing::Values(
        FileCase{"RegionToTheEnable",
                 "README.md",
                 "<!-- markdownlint-disable MD013 line-length -->\nlong\n"
                 "<!-- markdownlint-enable md013 LINE-LENGTH -->\n",
                 {"1:1 block 1..3 [MD013,line-length]"}},
        FileCase{"EnableOfSomeLeavesTheRegionOpen",
                 "README.md",
                 "<!-- markdownlint-disable MD013 MD033 -->\n"
                 "<!-- markdownlint-enable MD013 -->\n",
                 {"1:1 block 1.. [MD013,MD033]"}},
        FileCase{"LineNextLineFile",
                 "a.markdown",
                 "x <!-- markdownlint-disable-line MD009 -->\n"
                 "<!--markdownlint-disable-next-line-->\n"
                 "<!-- MarkdownLint-Disable-File MD041 -->\n",
                 {"1:3 line 1..1 [MD009]", "2:1 next-line 3..3 []",
                  "3:1 file 1.. [MD041]"}},
        FileCase{"CaptureAndRestore",
                 "README.md",
                 "<!-- markdownlint-disable MD001 -->\n"
                 "<!-- markdownlint-capture -->\n"
                 "<!-- markdownlint-disable -->\nx\n"
                 "<!-- markdownlint-restore -->\n",
                 {"1:1 block 1.. [MD001]", "3:1 block 3..5 []"}},
        FileCase{"SeveralOnALine",
                 "README.md",
                 "<!-- markdownlint-disable MD001 --> <!-- "
                 "markdownlint-disable-line MD002 -->\n",
                 {"1:1 block 1.. [MD001]", "1:37 line 1..1 [MD002]"}},
        FileCase{"InsideCodeBlocksToo",
                 "README.md",
                 "```md\n<!-- markdownlint-disable-next-line MD040 -->\n```\n"
                 "`<!-- markdownlint-disable-line -->`\n",
                 {"2:1 next-line 3..3 [MD040]", "4:2 line 4..4 []"}},
        FileCase{"ConfigureFileRulesSetFalse",
                 "README.md",
                 "<!-- markdownlint-configure-file { \"MD013\": false, "
                 "\"MD033\": { \"allowed_elements\": [] } } -->\n",
                 {"1:1 file 1.. [MD013]"}},
        FileCase{"ConfigureFileOverLines",
                 "README.md",
                 "```markdown\n<!-- markdownlint-configure-file\n{\n"
                 "  \"no-trailing-spaces\": false\n}\n-->\n```\n",
                 {"2:1 file 1.. [no-trailing-spaces]"}},
        FileCase{"WithoutTheCloserOnTheLineNothing",
                 "README.md",
                 "<!-- markdownlint-disable MD013\n-->\n"
                 "<!-- markdownlint-disabled -->\n",
                 {}},
        FileCase{"AliasesEndRegionsOfTheirCodes",
                 "README.md",
                 "<!-- markdownlint-disable line-length MD033 -->\n"
                 "<!-- markdownlint-enable MD013 no-inline-html -->\n",
                 {"1:1 block 1..2 [line-length,MD033]"}},
        FileCase{"InTheFrontMatterToo",
                 "README.md",
                 "---\ntitle: <!-- markdownlint-disable -->\n---\n",
                 {"2:8 block 2.. []"}}),
    file_case_name);

}  // namespace
}  // namespace hushtally::tools
