#include "cli/locations.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/temp_tree.h"

namespace hushtally::cli {
namespace {

using testing::ScopedCwd;
using testing::TempTree;

// A .git directory or a .git file (a linked worktree, a submodule) marks a
// work tree root; the nearest one wins.
TEST(WorkTreeRoot, IsTheNearestDirectoryWithAGitEntry) {
  const TempTree tree({{"repo/.git/HEAD", ""},
                       {"repo/sub/deep/", ""},
                       {"repo/mod/.git", "gitdir: ../.git/modules/mod\n"},
                       {"repo/mod/src/", ""},
                       {"plain/dir/", ""}});
  const std::string root = tree.root().string();
  EXPECT_EQ(work_tree_root(root + "/repo/sub/deep"), root + "/repo");
  EXPECT_EQ(work_tree_root(root + "/repo/"), root + "/repo");
  EXPECT_EQ(work_tree_root(root + "/repo/mod/src"), root + "/repo/mod");
  // The temporary directory is assumed to lie outside any repository.
  EXPECT_EQ(work_tree_root(root + "/plain/dir"), std::nullopt);
  EXPECT_EQ(work_tree_root("relative/dir"), std::nullopt);
}

TEST(CurrentLocations, StartFromTheCurrentDirectory) {
  const TempTree tree({{"repo/.git/HEAD", ""}, {"repo/sub/", ""}});
  {
    const ScopedCwd cwd(tree / "repo/sub");
    const report::Locations locations = current_locations();
    EXPECT_TRUE(locations.in_repository());
    EXPECT_EQ(locations.of("s.py"), "sub/s.py");
    const auto real = std::filesystem::canonical(tree / "repo");
    EXPECT_EQ(locations.of((real / "x.py").string()), "x.py");
  }
  const ScopedCwd cwd(tree.root());
  EXPECT_FALSE(current_locations().in_repository());
}

}  // namespace
}  // namespace hushtally::cli
