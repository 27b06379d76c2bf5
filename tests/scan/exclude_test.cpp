/*
 * Checks which changed files the ignore patterns drop, and how a path is placed below a scan root.
 * The first test covers relative_below on its own, working on path text. The next feeds
 * is_excluded one parsed IgnoreList with varying roots, since the same path can be excluded under
 * one root and kept under another. The last applies such a list to a whole vector, which
 * drop_excluded changes in place.
 */
#include "scan/exclude.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/temp_tree.h"

namespace hushtally::scan {
namespace {

using Paths = std::vector<model::NativePath>;

TEST(RelativeBelow, TakesRootAndPathLexically) {
  hushtally::testing::TempTree tree({{"src/a.py", ""}, {"lib/x.py", ""}});
  hushtally::testing::ScopedCwd cwd(tree.root());
  // Read after ScopedCwd has entered the tree, so that this absolute root names the tree's own
  // src.
  const std::string absolute_src =
      std::filesystem::current_path().string() + "/src";
  const struct {
    std::string root;
    const char* path;
    std::optional<std::string> relative;
  } rows[] = {
      {"src", "src/a.py", "a.py"},
      {".", "src/a.py", "src/a.py"},
      {"./src/", "src/sub/a.py", "sub/a.py"},
      {"src/../lib", "lib/x.py", "x.py"},
      {"src", "src", ""},
      {"src", "srcx/a.py", std::nullopt},
      {"..", "src/a.py", std::nullopt},
      {absolute_src, "src/a.py", "a.py"},
  };
  // An empty result means the path is the root itself, nullopt that it lies outside. Whole
  // components count: "srcx/a.py" begins with "src" but is not below it.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.root + " " + row.path);
    EXPECT_EQ(relative_below(row.root, row.path), row.relative);
  }
}

TEST(IsExcluded, HoldsChangedFilesToTheWalksPatterns) {
  // Order matters: src/keep.gen.py matches *.gen.py, then the later !keep.gen.py takes it back.
  const util::IgnoreList exclude = util::IgnoreList::parse(
      "vendor/\n!vendor/keep.py\n/gen/\n*.gen.py\n!keep.gen.py\n/top.py\n");
  const struct {
    Paths roots;
    const char* path;
    bool excluded;
  } rows[] = {
      {{"."}, "vendor/x.py", true},
      {{"."}, "src/vendor/x.py", true},
      // A pruned directory hides its whole contents, as in the walk.
      {{"."}, "vendor/keep.py", true},
      {{"."}, "src/a.gen.py", true},
      {{"."}, "src/keep.gen.py", false},
      {{"."}, "src/app.py", false},
      // Anchored patterns are anchored at the root that holds the file.
      {{"src"}, "src/gen/a.py", true},
      {{"."}, "src/gen/a.py", false},
      {{"src"}, "src/top.py", true},
      {{"."}, "src/top.py", false},
      {{".", "src"}, "src/top.py", false},    // the root "." keeps it
      {{"src/top.py"}, "src/top.py", false},  // a named path stays
      // No root holds it: taken from the current directory.
      {{"lib"}, "gen/a.py", true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(::testing::Message()
                 << row.roots.size() << " roots, " << row.path);
    EXPECT_EQ(is_excluded(row.roots, row.path, exclude), row.excluded);
  }
}

TEST(DropExcluded, KeepsTheRestInOrder) {
  Paths files{"b.py", "vendor/a.py", "a.py", "src/vendor/c.py"};
  const Paths roots{"."};
  drop_excluded(files, roots, util::IgnoreList::parse("vendor/\n"));
  EXPECT_EQ(files, (Paths{"b.py", "a.py"}));
  drop_excluded(files, roots, util::IgnoreList());
  EXPECT_EQ(files, (Paths{"b.py", "a.py"}));
}

}  // namespace
}  // namespace hushtally::scan
