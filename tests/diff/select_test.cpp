/*
 * Checks which changed paths a root given by the user selects, first for single pairs through
 * path_selects and then for whole lists through select_changed. Relative roots are settled from
 * their text alone, whereas absolute ones depend on the current directory, so those tests build a
 * tree and enter it with ScopedCwd before calling. select_changed also needs its roots to exist on
 * disk, and returns sorted paths without repeats.
 */
#include "diff/select.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/temp_tree.h"

namespace hushtally::diff {
namespace {

using hushtally::testing::ScopedCwd;
using hushtally::testing::TempTree;
using model::NativePath;

TEST(PathSelects, RelativeRootsAreTakenLexically) {
  struct Row {
    const char* root;
    const char* path;
    bool selects;
  };
  // Matching goes by whole components, so "src" selects "src" and "src/a.py" but not "srcx/a.py".
  // Dot-dot is folded first: "src/.." becomes the current directory and selects everything below
  // it, while "src/../.." climbs above it and selects nothing.
  for (const Row& row : std::vector<Row>{
           {".", "src/a.py", true},
           {"", "src/a.py", true},
           {"src", "src/a.py", true},
           {"src", "src", true},
           {"src/", "src/sub/a.py", true},
           {"./src", "src/a.py", true},
           {"src//sub/.", "src/sub/a.py", true},
           {"src", "srcx/a.py", false},
           {"src", "sr", false},
           {"src/a.py", "src/a.py", true},
           {"src/a.py", "src/a.pyi", false},
           {"src/../lib", "lib/b.py", true},
           {"src/../lib", "src/a.py", false},
           {"src/..", "src/a.py", true},
           {"../other", "other/x.py", false},
           {"..", "src/a.py", false},
           {"src/../..", "src/a.py", false},
           {"Src", "src/a.py", false},
       }) {
    SCOPED_TRACE(std::string(row.root) + " / " + row.path);
    EXPECT_EQ(path_selects(row.root, row.path), row.selects);
  }
}

TEST(PathSelects, AbsoluteRootsAreMadeRelativeToTheCurrentDirectory) {
  TempTree tree({{"src/a.py", ""}, {"lib/b.py", ""}});
  // The temporary directory may itself be reached through a link; the canonical form is the
  // spelling the process sees as its current directory.
  const std::string root = std::filesystem::canonical(tree.root()).string();
  ScopedCwd cwd(root);
  EXPECT_TRUE(path_selects(root + "/src", "src/a.py"));
  EXPECT_FALSE(path_selects(root + "/src", "lib/b.py"));
  EXPECT_TRUE(path_selects(root, "lib/b.py"));
  EXPECT_TRUE(path_selects(root + "/", "lib/b.py"));
  EXPECT_TRUE(path_selects(root + "/src/../lib", "lib/b.py"));
  // The root's text is a prefix of this one, but it names a sibling directory.
  EXPECT_FALSE(path_selects(root + "x/src", "src/a.py"));
  // A directory above the current one selects nothing, even though it contains the changed file.
  EXPECT_FALSE(path_selects("/", "src/a.py"));
  EXPECT_FALSE(path_selects(root + "/..", "src/a.py"));
}

// A shell's $PWD keeps the links it went through; the process only knows
// the resolved directory. An absolute root spelled either way selects the
// same files.
TEST(PathSelects, AbsoluteRootsThroughLinksToTheCurrentDirectory) {
  TempTree tree({{"real/src/a.py", ""}, {"real/lib/b.py", ""}});
  const std::filesystem::path root = std::filesystem::canonical(tree.root());
  std::filesystem::create_directory_symlink(root / "real", root / "link");
  std::filesystem::create_directory_symlink(root / "real/lib",
                                            root / "real/lib-link");
  // The process is now in "real", while the roots below are spelled through "link", which leads to
  // the same directory.
  ScopedCwd cwd(root / "real");
  const std::string link = (root / "link").string();
  EXPECT_TRUE(path_selects(link + "/src", "src/a.py"));
  EXPECT_FALSE(path_selects(link + "/src", "lib/b.py"));
  EXPECT_TRUE(path_selects(link, "lib/b.py"));
  EXPECT_TRUE(path_selects(link + "/lib/../src", "src/a.py"));
  EXPECT_FALSE(path_selects(link + "/..", "src/a.py"));
  // A link below the current directory is a name like any other: it
  // selects what is changed under that name.
  EXPECT_FALSE(path_selects((root / "real/lib-link").string(), "lib/b.py"));
  // Git lists a changed link under its own name, so the root must stay "lib-link" and not be
  // resolved to "lib".
  EXPECT_TRUE(path_selects((root / "real/lib-link").string(), "lib-link"));
}

std::vector<std::string> paths_of(const std::vector<ChangedFile>& files) {
  std::vector<std::string> paths;
  for (const ChangedFile& f : files) paths.push_back(f.path);
  return paths;
}

// Only the path is filled in, since selection is tested by path alone.
std::vector<ChangedFile> changed(const std::vector<std::string>& paths) {
  std::vector<ChangedFile> files;
  for (const std::string& p : paths) files.push_back({p, {}, {}});
  return files;
}

TEST(SelectChanged, SortsByComponentsAndDropsRepeats) {
  TempTree tree({{"src/a.py", ""}, {"lib/b.py", ""}});
  ScopedCwd cwd(tree.root());
  // Deliberately out of order. Some of these paths, such as src.py, are not in the tree: the roots
  // have to exist, the changed files do not.
  const auto files = changed(
      {"src.py", "src-x/a.py", "src/z.py", "lib/b.py", "src/a.py", "src"});
  struct Row {
    std::vector<NativePath> roots;
    std::vector<std::string> expected;
  };
  // Overlapping roots must not repeat a file: "src" twice and "./src/a.py" still give src/a.py
  // once. "../" exists but lies outside, so it gives an empty list and no error.
  for (const Row& row : std::vector<Row>{
           // By components "src" sorts before "src-x" and "src.py", though
           // "src/" is the largest of the three as bytes.
           {{"."},
            {"lib/b.py", "src", "src/a.py", "src/z.py", "src-x/a.py",
             "src.py"}},
           {{"src"}, {"src", "src/a.py", "src/z.py"}},
           {{"src", "src", "./src/a.py"}, {"src", "src/a.py", "src/z.py"}},
           {{"src/../lib", "."},
            {"lib/b.py", "src", "src/a.py", "src/z.py", "src-x/a.py",
             "src.py"}},
           {{"../"}, {}},
       }) {
    SCOPED_TRACE(::testing::PrintToString(row.roots));
    const auto result = select_changed(row.roots, files);
    ASSERT_TRUE(result.ok()) << result.error().message;
    EXPECT_EQ(paths_of(result.value()), row.expected);
  }
}

TEST(SelectChanged, AGivenPathThatDoesNotExistIsFatal) {
  TempTree tree({{"src/a.py", ""}, {"lib/b.py", ""}});
  ScopedCwd cwd(tree.root());
  const auto result =
      select_changed({"src", "./gone", "lib"}, changed({"src/a.py"}));
  ASSERT_FALSE(result.ok());
  // The path is reported in its folded form, without the "./" it was given with. One missing root
  // fails the whole call, although "src" before it selects a file.
  EXPECT_EQ(result.error().path, "gone");
  EXPECT_EQ(result.error().message, "no such file or directory");
}

}  // namespace
}  // namespace hushtally::diff
