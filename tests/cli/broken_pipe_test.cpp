// Runs the built binary into a reader that quits after one byte: the report
// must end quietly, with the status the report itself gives.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "support/temp_tree.h"

namespace hushtally {
namespace {

struct PipeRun {
  int status = -1;
  std::string stderr_text;
};

// `hushtally ARGS | head -c1`, run by bash so the binary's own status is read
// from PIPESTATUS rather than head's.
PipeRun run_into_head(const testing::TempTree& tree, const std::string& args) {
  const std::string err_path = (tree.root() / "stderr.txt").string();
  tree.write("run.sh", "cd '" + tree.root().string() + "/src' && '" +
                           HUSHTALLY_BINARY + "' " + args + " 2>'" + err_path +
                           "' | head -c1 >/dev/null\nexit ${PIPESTATUS[0]}\n");
  const std::string shell = "bash '" + (tree.root() / "run.sh").string() + "'";
  PipeRun run;
  const int raw = std::system(shell.c_str());
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  std::ifstream in(err_path);
  std::stringstream text;
  text << in.rdbuf();
  run.stderr_text = text.str();
  return run;
}

TEST(BrokenPipe, ReportEndsQuietlyWithTheReportsStatus) {
  // Far more than a pipe buffer of report, so the writes hit a closed pipe.
  std::string source;
  for (int i = 0; i < 20000; ++i) source += "x = 1  # noqa: E501\n";
  testing::TempTree tree({{"src/app.py", source}, {"src/more.py", source}});
  for (const char* format : {"human", "json", "markdown"}) {
    SCOPED_TRACE(format);
    const PipeRun run =
        run_into_head(tree, std::string("--fail-if-found --format ") + format);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.stderr_text.find("cannot write report"), std::string::npos)
        << run.stderr_text;
  }
  const PipeRun plain = run_into_head(tree, "--format json");
  EXPECT_EQ(plain.status, 0);
  EXPECT_EQ(plain.stderr_text, "");
}

}  // namespace
}  // namespace hushtally
