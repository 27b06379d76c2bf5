#include "tools/ansible_lint.h"

#include <gtest/gtest.h>

#include "support/tool_scan.h"

namespace hushtally::tools {
namespace {

using testing::compact::file_case_name;
using testing::compact::FileCase;
using testing::compact::found_in;

TEST(ParseAnsibleNoqa, TakesTheWordsAfterIt) {
  using Rules = std::vector<std::string>;
  EXPECT_EQ(parse_ansible_noqa("# noqa: yaml[line-length] no-changed-when"),
            (Rules{"yaml[line-length]", "no-changed-when"}));
  EXPECT_EQ(parse_ansible_noqa("# noqa risky-file-permissions"),
            (Rules{"risky-file-permissions"}));
  EXPECT_EQ(parse_ansible_noqa("# noqa:301"), (Rules{"301"}));
  for (const char* text : {"# noqa", "# noqa: ", "#noqa: x", "# NOQA: x",
                           "# noqax", "# see noqa: x"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(parse_ansible_noqa(text), std::nullopt);
  }
}

class AnsibleLintFiles : public ::testing::TestWithParam<FileCase> {};

TEST_P(AnsibleLintFiles, CoverTheirTask) {
  EXPECT_EQ(found_in("ansible-lint", GetParam()), GetParam().found);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AnsibleLintFiles,
    ::testing::Values(
        FileCase{"OnTheTasksFirstLine",
                 "tasks/main.yml",
                 "- name: One  # noqa: command-instead-of-shell\n"
                 "  ansible.builtin.shell: echo hi\n\n"
                 "  changed_when: false\n- name: Two\n",
                 {"1:14 block 1..4 [command-instead-of-shell]"}},
        FileCase{"InsideANestedTask",
                 "site.yml",
                 "- hosts: all\n  tasks:\n    - name: A\n"
                 "      shell: x  # noqa no-changed-when\n"
                 "    - name: B\n",
                 {"4:17 block 3..4 [no-changed-when]"}},
        FileCase{"OutsideASequenceItsLine",
                 "vars.yml",
                 "key: value  # noqa: yaml[line-length]\n",
                 {"1:13 line 1..1 [yaml[line-length]]"}},
        FileCase{"NotInAString", "vars.yml", "key: \"# noqa: x\"\n", {}}),
    file_case_name);

}  // namespace
}  // namespace hushtally::tools
