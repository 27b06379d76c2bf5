// The built binary in a git repository, for what code hosts match across
// runs: fingerprints that follow the directive as the code around it
// changes, in full scans and --diff runs alike, and file names from the
// repository root whichever directory the run starts in.
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/git_repo.h"
#include "support/run_binary.h"
#include "support/temp_tree.h"

namespace hushtally {
namespace {

using testing::BinaryOptions;
using testing::BinaryRun;
using testing::HermeticGit;
using testing::run_binary;
using testing::TempTree;

// line -> fingerprint, from a GitLab report.
std::map<int, std::string> fingerprints(const std::string& gitlab) {
  std::map<int, std::string> prints;
  for (const auto& finding : nlohmann::json::parse(gitlab)) {
    prints[finding["location"]["lines"]["begin"]] = finding["fingerprint"];
  }
  return prints;
}

// GitLab fingerprints and SARIF partialFingerprints agree.
std::map<int, std::string> sarif_fingerprints(const std::string& sarif) {
  std::map<int, std::string> prints;
  const nlohmann::json log = nlohmann::json::parse(sarif);
  for (const auto& result : log["runs"][0]["results"]) {
    const auto& region = result["locations"][0]["physicalLocation"]["region"];
    prints[region["startLine"]] =
        result["partialFingerprints"]["suppressionHash/v2"];
  }
  return prints;
}

class FingerprintRuns : public ::testing::Test {
 protected:
  void SetUp() override {
    tree_.write("app.py", k_before);
    testing::git_init(tree_.root());
    testing::git_commit_all(tree_.root(), "base");
    before_ = scan(false);
    ASSERT_EQ(before_.size(), 3u);
  }

  std::map<int, std::string> scan(bool diff) const {
    BinaryOptions options;
    options.cwd = tree_.root();
    std::vector<std::string> args = {"--format", "gitlab"};
    if (diff) args.push_back("--diff");
    const BinaryRun run = run_binary(args, options);
    EXPECT_EQ(run.status, 0) << run.err;
    args[1] = "sarif";
    const BinaryRun sarif = run_binary(args, options);
    const std::map<int, std::string> prints = fingerprints(run.out);
    EXPECT_EQ(sarif_fingerprints(sarif.out), prints);
    return prints;
  }

  static constexpr const char* k_before =
      "a = f()  # type: ignore\n"
      "b = g()  # noqa: E501\n"
      "c = h()  # type: ignore\n";

  HermeticGit git_;
  TempTree tree_;
  std::map<int, std::string> before_;
};

// A different directive inserted above leaves every existing fingerprint
// alone, and the --diff run gives the new one the fingerprint the full scan
// gives it.
TEST_F(FingerprintRuns, InsertedAboveKeepTheExistingOnes) {
  tree_.write("app.py",
              std::string("z = 0  # type: ignore[attr-defined]\n") + k_before);
  const auto after = scan(false);
  EXPECT_EQ(after.at(2), before_.at(1));
  EXPECT_EQ(after.at(3), before_.at(2));
  EXPECT_EQ(after.at(4), before_.at(3));
  const auto diff = scan(true);
  ASSERT_EQ(diff.size(), 1u);
  EXPECT_EQ(diff.at(1), after.at(1));
}

TEST_F(FingerprintRuns, MovedKeepTheirs) {
  tree_.write("app.py",
              "import os\n\n\n"
              "b = g()  # noqa: E501\n"
              "a = f()    #   type: ignore\n"
              "c = h()  # type: ignore\n");
  const auto after = scan(false);
  EXPECT_EQ(after.at(4), before_.at(2));
  EXPECT_EQ(after.at(5), before_.at(1));
  EXPECT_EQ(after.at(6), before_.at(3));
}

// A copy of the last twin is the third of its kind: the --diff run, which
// reports only the copy, counts the two the change did not touch.
TEST_F(FingerprintRuns, DuplicatedGetANewOneInBothModes) {
  tree_.write("app.py", std::string(k_before) + "d = k()  # type: ignore\n");
  const auto after = scan(false);
  ASSERT_EQ(after.size(), 4u);
  for (const int line : {1, 2, 3}) EXPECT_EQ(after.at(line), before_.at(line));
  const auto diff = scan(true);
  ASSERT_EQ(diff.size(), 1u);
  EXPECT_EQ(diff.at(4), after.at(4));
  for (const auto& [line, print] : before_) EXPECT_NE(diff.at(4), print);
}

// Every format a code host reads names sub/s.py from the root, run from
// sub/ or from the root alike; human and JSON keep the scanned path.
TEST(HostPaths, ARunFromASubdirectoryNamesFilesFromTheRoot) {
  HermeticGit git;
  TempTree tree;
  tree.write("sub/s.py", "x = 1  # noqa: E501\n");
  testing::git_init(tree.root());
  const struct {
    const char* format;
    const char* from_root;
  } rows[] = {
      {"sarif", "\"uri\": \"sub/s.py\""},
      {"gitlab", "\"path\": \"sub/s.py\""},
      {"github", "::warning file=sub/s.py,"},
      {"rdjsonl", "\"path\":\"sub/s.py\""},
      {"checkstyle", "<file name=\"sub/s.py\">"},
      {"markdown",
       "[sub/s.py:1](https://github.com/o/r/blob/abcdef1/sub/s.py#L1)"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.format);
    for (const char* dir : {"sub", "."}) {
      BinaryOptions options;
      options.cwd = tree / dir;
      options.env = {{"GITHUB_STEP_SUMMARY", std::nullopt}};
      const BinaryRun run = run_binary(
          {"--format", row.format, "--github-repo", "o/r", "--github-sha",
           "abcdef1", std::string(dir) == "sub" ? "s.py" : "sub/s.py"},
          options);
      EXPECT_EQ(run.status, 0) << run.err;
      EXPECT_NE(run.out.find(row.from_root), std::string::npos) << run.out;
    }
  }
  BinaryOptions in_sub;
  in_sub.cwd = tree / "sub";
  EXPECT_EQ(run_binary({"s.py"}, in_sub).out, "s.py:1:8 ruff E501 (line)\n");
  EXPECT_NE(run_binary({"--format", "json", "s.py"}, in_sub)
                .out.find("\"path\": \"s.py\""),
            std::string::npos);
}

}  // namespace
}  // namespace hushtally
