#include "history/blobs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "configs/table.h"
#include "support/git_repo.h"
#include "support/temp_tree.h"
#include "tools/registry.h"

namespace hushtally::history {
namespace {

using hushtally::testing::git;
using hushtally::testing::TempTree;
using model::Language;

class Blobs : public ::testing::Test {
 protected:
  Blobs() {
    git(tree_.root(), {"init", "-q"});
    for (const auto& [path, text] : k_files) {
      tree_.write(path, text);
      ids_.push_back(hash(path));
    }
  }

  std::string hash(const std::string& path) {
    std::string id = git(tree_.root(), {"hash-object", "-w", path});
    if (!id.empty()) id.pop_back();
    return id;
  }

  std::vector<BlobKey> keys() const {
    return {{ids_[0], Language::python},
            {ids_[1], Language::javascript},
            {ids_[2], Language::other},
            {ids_[3], Language::other},
            {ids_[4], Language::yaml},
            // The same content read as another language.
            {ids_[0], Language::shell}};
  }

  util::Result<std::vector<BlobResult>, diff::GitError> scan(
      const std::vector<BlobKey>& keys, unsigned threads) {
    // Two groups, so that several processes read at once.
    std::vector<std::uint32_t> groups;
    for (std::size_t i = 0; i < keys.size(); ++i) {
      groups.push_back(static_cast<std::uint32_t>(i % 2));
    }
    return scan_blobs(diff::GitRepo{tree_.root().string()}, keys, groups,
                      threads);
  }

  static inline const std::vector<std::pair<std::string, std::string>> k_files =
      {
          {"a.py",
           "import os  # noqa: F401  # re-export\n"
           "x = 1  # type: ignore  # until 2020-01-01\n"},
          {"b.js", "// eslint-disable-line \xff no reason\n"},
          {"deploy", "#!/bin/sh\n# shellcheck disable=SC2086\necho $1\n"},
          {"notes", "no shebang  # noqa\n"},
          {"c.yaml", "# wordwarden: ignore-block[units]\nkey: 1\n"},
      };
  hushtally::testing::HermeticGit hermetic_;
  TempTree tree_;
  std::vector<std::string> ids_;
};

TEST_F(Blobs, EachIsScannedInItsLanguage) {
  auto scanned = scan(keys(), 1);
  ASSERT_TRUE(scanned.ok()) << scanned.error().message;
  const std::vector<BlobResult>& results = scanned.value();
  ASSERT_EQ(results.size(), 6u);
  const BlobResult python{
      true,
      {{tools::tool_id("ruff"), true, false, std::nullopt, {"F401"}},
       {tools::tool_id("mypy"), true, true, util::CivilDate{2020, 1, 1}, {}}},
      {}};
  EXPECT_EQ(results[0], python);
  EXPECT_EQ(
      results[1],
      (BlobResult{
          false, {}, {{std::nullopt, "stream did not contain valid UTF-8"}}}));
  ASSERT_TRUE(results[2].scanned);
  ASSERT_EQ(results[2].records.size(), 1u);
  EXPECT_EQ(results[2].records[0].tool, tools::tool_id("shellcheck"));
  EXPECT_EQ(results[3], BlobResult{});
  ASSERT_EQ(results[4].errors.size(), 1u);
  EXPECT_EQ(results[4].errors[0].tool, tools::tool_id("wordwarden"));
  EXPECT_TRUE(results[5].scanned);
  EXPECT_TRUE(results[5].records.empty());
}

TEST_F(Blobs, WorkersGiveWhatOneThreadGives) {
  std::vector<BlobKey> many;
  for (int i = 0; i < 50; ++i) {
    for (const BlobKey& key : keys()) many.push_back(key);
  }
  auto alone = scan(many, 1);
  auto workers = scan(many, 6);
  ASSERT_TRUE(alone.ok());
  ASSERT_TRUE(workers.ok());
  EXPECT_EQ(alone.value(), workers.value());
}

TEST_F(Blobs, AConfigurationReadsNoBaseFromTheWorkTree) {
  // The base on disk is today's; the commit's may have said anything.
  tree_.write("tsconfig.json",
              "{\"extends\": \"./base.json\",\n"
              " \"compilerOptions\": {\"strictNullChecks\": false}}");
  tree_.write("base.json", "{\"compilerOptions\": {\"skipLibCheck\": true}}");
  std::uint16_t row = 0;
  while (configs::k_config_files[row].name != "tsconfig*.json") ++row;
  const BlobKey key{hash("tsconfig.json"), Language::other,
                    static_cast<std::uint16_t>(row + 1), 1};
  const hushtally::testing::ScopedCwd cwd(tree_.root());
  auto scanned = scan({key}, 1);
  ASSERT_TRUE(scanned.ok()) << scanned.error().message;
  const BlobResult want{true,
                        {{tools::tool_id("typescript"),
                          false,
                          false,
                          std::nullopt,
                          {"strictNullChecks"}}},
                        {}};
  EXPECT_EQ(scanned.value(), std::vector<BlobResult>{want});
}

TEST_F(Blobs, ABlobGitLacksIsAnError) {
  for (const unsigned threads : {1u, 3u}) {
    auto scanned =
        scan({keys()[0], {std::string(40, 'e'), Language::python}}, threads);
    ASSERT_FALSE(scanned.ok());
    EXPECT_NE(scanned.error().message.find(std::string(40, 'e')),
              std::string::npos);
  }
}

}  // namespace
}  // namespace hushtally::history
