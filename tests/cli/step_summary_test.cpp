#include "cli/step_summary.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>

#include "support/temp_tree.h"

namespace hushtally::cli {
namespace {

using testing::TempTree;

std::string contents(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(StepSummary, AppendsToWhatTheStepWroteBefore) {
  TempTree tree;
  tree.write("summary.md", "# earlier\n");
  const std::string path = (tree / "summary.md").string();
  EXPECT_EQ(append_step_summary(path, "body\n"), std::nullopt);
  EXPECT_EQ(contents(tree / "summary.md"), "# earlier\nbody\n");
  const std::string created = (tree / "new.md").string();
  EXPECT_EQ(append_step_summary(created, "x"), std::nullopt);
  EXPECT_EQ(contents(tree / "new.md"), "x");
}

TEST(StepSummary, ANewFileGetsReadAndWriteLessTheUmask) {
  TempTree tree;
  const mode_t old_mask = ::umask(027);
  const auto error = append_step_summary((tree / "new.md").string(), "x");
  ::umask(old_mask);
  ASSERT_EQ(error, std::nullopt);
  struct stat info {};
  ASSERT_EQ(::stat((tree / "new.md").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST(StepSummary, RefusesToPassTheLimitAndWritesNothing) {
  // Four bytes of room are left, so the five of "12345" overshoot by one. The size must then be
  // unchanged, which rules out a partial write, and "1234" must still fit exactly.
  const TempTree tree(
      {{"summary.md", std::string(k_step_summary_limit - 4, 'a')}});
  const std::string path = (tree / "summary.md").string();
  const auto problem = append_step_summary(path, "12345");
  ASSERT_TRUE(problem.has_value());
  EXPECT_NE(problem->find("1 MiB"), std::string::npos) << *problem;
  EXPECT_EQ(std::filesystem::file_size(tree / "summary.md"),
            k_step_summary_limit - 4);
  EXPECT_EQ(append_step_summary(path, "1234"), std::nullopt);
  EXPECT_EQ(std::filesystem::file_size(tree / "summary.md"),
            k_step_summary_limit);
}

TEST(StepSummary, ReportsWhatCannotBeWrittenWithoutBlocking) {
  const TempTree tree({{"dir/", ""}, {"other", ""}});
  // Opening a FIFO for writing normally waits for a reader. None exists here, so a blocking open
  // would hang the test instead of failing it.
  ASSERT_EQ(::mkfifo((tree / "fifo").c_str(), 0644), 0);
  for (const char* name : {"dir", "fifo", "missing/summary.md"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(append_step_summary((tree / name).string(), "x").has_value());
  }
}

}  // namespace
}  // namespace hushtally::cli
