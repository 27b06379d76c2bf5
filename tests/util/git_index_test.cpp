#include "util/git_index.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/git_repo.h"
#include "support/temp_tree.h"
#include "util/file.h"

namespace hushtally::util {
namespace {

namespace fs = std::filesystem;
using hushtally::testing::git;
using hushtally::testing::HermeticGit;
using hushtally::testing::TempTree;

TEST(TrackedPaths, FindsPathsAndDirectoriesAcrossBlocks) {
  // More paths than one block holds, with neighbours that share prefixes
  // and sort around '/'.
  std::vector<std::string> paths = {"a",     "a.b",       "a/b",   "a/c/d",
                                    "a0",    "ab/c",      "b/sub", "b/sub.py",
                                    "z\xFF", "\xC3\xA4/x"};
  for (int i = 0; i < 40; ++i) paths.push_back("m/f" + std::to_string(i));
  std::sort(paths.begin(), paths.end());
  TrackedPaths tracked;
  for (const std::string& path : paths) {
    ASSERT_TRUE(tracked.add(path, path == "b/sub")) << path;
  }
  EXPECT_TRUE(tracked.add(paths.back(), false));  // another stage of it
  EXPECT_FALSE(tracked.add("a", false));          // out of order
  EXPECT_EQ(tracked.size(), paths.size());
  for (const std::string& path : paths) {
    EXPECT_TRUE(tracked.contains(path)) << path;
  }
  for (const char* path :
       {"", "A", "a/", "a/b/c", "a/c", "m", "m/f", "m/f40", "zz", "\xC3\xA4"}) {
    EXPECT_FALSE(tracked.contains(path)) << path;
  }
  for (const char* dir : {"a", "a/c", "ab", "b", "m", "\xC3\xA4"}) {
    EXPECT_TRUE(tracked.holds_below(dir)) << dir;
  }
  for (const char* dir : {"a.b", "a/b", "a0", "b/sub", "m/f1", "z", ""}) {
    EXPECT_FALSE(tracked.holds_below(dir)) << dir;
  }
  EXPECT_TRUE(tracked.is_gitlink("b/sub"));
  EXPECT_FALSE(tracked.is_gitlink("b/sub.py"));
  EXPECT_FALSE(TrackedPaths().contains("a"));
  EXPECT_FALSE(TrackedPaths().holds_below("a"));
}

// The paths git lists for a repository, one per entry.
std::vector<std::string> git_listing(const fs::path& repo) {
  const std::string out = git(repo, {"ls-files", "-z"});
  std::vector<std::string> paths;
  for (std::size_t at = 0; at < out.size();) {
    const std::size_t end = out.find('\0', at);
    paths.push_back(out.substr(at, end - at));
    at = end + 1;
  }
  return paths;
}

std::vector<std::string> paths_of(const fs::path& repo,
                                  const TrackedPaths& tracked,
                                  const std::vector<std::string>& expected) {
  std::vector<std::string> found;
  for (const std::string& path : expected) {
    if (tracked.contains(path)) found.push_back(path);
  }
  EXPECT_EQ(tracked.size(), expected.size()) << repo;
  return found;
}

// A repository with names that exercise the formats: long shared
// prefixes (version 4's compression), a long name, names that end where
// others go on, and non-ASCII bytes. The callers add an intent-to-add
// entry (version 3's extended flags) and a tracked file that is ignored.
void fill(const TempTree& tree) {
  tree.write("src/app/models/user.py", "");
  tree.write("src/app/models/user_test.py", "");
  tree.write("src/app/views.py", "");
  tree.write("src/\xC3\xA4.py", "");
  tree.write("a b/[x]*.py", "");
  for (int i = 0; i < 30; ++i) tree.write("gen/f" + std::to_string(i), "");
  tree.write("deep/" + std::string(200, 'd') + "/" + std::string(200, 'n'), "");
  tree.write("later.py", "");
  tree.write("ignored/kept.py", "");
  tree.write(".gitignore", "ignored/\n");
}

// The index of the repository at `repo`, read here, holds what git lists.
void expect_read_as_git_lists(const fs::path& repo) {
  const std::vector<std::string> expected = git_listing(repo);
  ASSERT_GT(expected.size(), 35u);
  const auto bytes = read_file((repo / ".git/index").string());
  ASSERT_TRUE(bytes.ok());
  const auto parsed = parse_git_index(bytes.value());
  ASSERT_TRUE(parsed.ok());
  EXPECT_EQ(paths_of(repo, parsed.value(), expected), expected);
  // Below one directory, only its paths are kept.
  const auto below = parse_git_index(bytes.value(), "src/app/");
  ASSERT_TRUE(below.ok());
  EXPECT_EQ(below.value().size(), 3u);
  EXPECT_TRUE(below.value().contains("src/app/views.py"));
  EXPECT_FALSE(below.value().contains("later.py"));
}

TEST(GitIndex, ReadsEveryVersionAsGitListsIt) {
  const HermeticGit hermetic;
  for (const char* version : {"2", "3", "4"}) {
    SCOPED_TRACE(version);
    TempTree tree;
    git(tree.root(), {"init", "-q"});
    fill(tree);
    git(tree.root(), {"add", "-A"});
    git(tree.root(), {"add", "-f", "ignored/kept.py"});
    git(tree.root(), {"add", "-N", "later.py"});
    git(tree.root(), {"update-index", "--index-version", version});
    expect_read_as_git_lists(tree.root());
  }
}

TEST(GitIndex, ReadsASha256Repository) {
  const HermeticGit hermetic;
  TempTree tree;
  git(tree.root(), {"init", "-q", "--object-format=sha256"});
  fill(tree);
  git(tree.root(), {"add", "-A"});
  expect_read_as_git_lists(tree.root());
}

TEST(GitIndex, SplitAndSparseIndexesAreListedByGit) {
  const HermeticGit hermetic;
  for (const bool split : {true, false}) {
    SCOPED_TRACE(split ? "split" : "sparse");
    TempTree tree;
    git(tree.root(), {"init", "-q"});
    fill(tree);
    git(tree.root(), {"add", "-A"});
    git(tree.root(), {"-c", "user.name=t", "commit", "-q", "-m", "x"});
    if (split) {
      git(tree.root(), {"update-index", "--split-index"});
      tree.write("more.py", "");
      git(tree.root(), {"add", "more.py"});
    } else {
      git(tree.root(), {"sparse-checkout", "init", "--cone", "--sparse-index"});
      git(tree.root(), {"sparse-checkout", "set", "src"});
    }
    const std::vector<std::string> expected = git_listing(tree.root());
    const auto bytes = read_file((tree / ".git/index").string());
    ASSERT_TRUE(bytes.ok());
    // A split index's entries take their names from the shared index.
    EXPECT_FALSE(parse_git_index(bytes.value()).ok());
    const auto listed = read_tracked_paths(tree.root().string(),
                                           (tree / ".git/index").string());
    ASSERT_TRUE(listed.ok()) << listed.error();
    EXPECT_EQ(paths_of(tree.root(), listed.value(), expected), expected);
    EXPECT_TRUE(listed.value().contains(split ? "more.py" : "gen/f1"));
  }
}

TEST(GitIndex, NoIndexIsNothingTrackedAndABrokenOneAnError) {
  const HermeticGit hermetic;
  TempTree tree;
  git(tree.root(), {"init", "-q"});
  const std::string index = (tree / ".git/index").string();
  const auto none = read_tracked_paths(tree.root().string(), index);
  ASSERT_TRUE(none.ok());
  EXPECT_EQ(none.value().size(), 0u);

  fill(tree);
  git(tree.root(), {"add", "-A"});
  const auto bytes = read_file(index);
  ASSERT_TRUE(bytes.ok());
  for (const std::string& text :
       {std::string(), bytes.value().substr(0, 11), std::string("garbage")}) {
    SCOPED_TRACE(text);
    tree.write(".git/index", text);
    EXPECT_FALSE(parse_git_index(text).ok());
    // Git cannot read it either: the walk must not take it as empty.
    const auto broken = read_tracked_paths(tree.root().string(), index);
    ASSERT_FALSE(broken.ok());
    EXPECT_NE(broken.error().find("cannot read the git index " + index),
              std::string::npos)
        << broken.error();
    EXPECT_NE(broken.error().find("git ls-files failed"), std::string::npos);
  }
}

TEST(GitIndex, ListingMarksSubmodules) {
  using namespace std::string_literals;
  const auto parsed = parse_ls_files_stage(
      "100644 e69de29bb2d1d6434b8b29ae775ad8c2e48c5391 0\tb.py\0"
      "160000 4b825dc642cb6eb9a060e54bf8d69288fbee4904 0\tlib\0"
      "100644 e69de29bb2d1d6434b8b29ae775ad8c2e48c5391 0\ta\tb.py\0"s);
  ASSERT_TRUE(parsed.ok());
  EXPECT_TRUE(parsed.value().contains("a\tb.py"));
  EXPECT_TRUE(parsed.value().contains("b.py"));
  EXPECT_TRUE(parsed.value().is_gitlink("lib"));
  const auto below = parse_ls_files_stage(
      "100644 e69de29bb2d1d6434b8b29ae775ad8c2e48c5391 0\tb.py\0"
      "100644 e69de29bb2d1d6434b8b29ae775ad8c2e48c5391 0\tsrc/b.py\0"s,
      "src/");
  ASSERT_TRUE(below.ok());
  EXPECT_EQ(below.value().size(), 1u);
  EXPECT_TRUE(below.value().contains("src/b.py"));
  EXPECT_FALSE(parse_ls_files_stage("100644 x 0 b.py\0"s).ok());
}

}  // namespace
}  // namespace hushtally::util
