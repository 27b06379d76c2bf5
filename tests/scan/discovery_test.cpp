/*
 * Checks which files a walk over the given paths finds, in what order and under what spelling. The
 * order rests on compare_path_components, which is tested first. The other tests build a small
 * tree, make it the working directory and compare the complete list, so a file too many fails as
 * surely as one too few. The fixture replaces the home directory and the git variables, because
 * ignore rules can also come from git's configuration. Two rules recur: a path named by the caller
 * is not filtered, and results keep the spelling of the root they were found under.
 */
#include "scan/discovery.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "scan/paths.h"
#include "support/temp_tree.h"
#include "support/unprivileged.h"

namespace hushtally::scan {
namespace {

namespace fs = std::filesystem;
using hushtally::testing::ScopedCwd;
using hushtally::testing::TempTree;
using Paths = std::vector<NativePath>;

TEST(ComparePathComponents, OrdersAndEqualsBySpelledComponents) {
  // Comparing whole strings would put "a.b" before "a/b", since "." is a smaller byte than "/". By
  // components, "a" is a prefix of "a.b" and so everything below "a" comes first. The last two
  // names start with bytes above 0x7F and must come after the ASCII ones, which fails if bytes are
  // compared as signed char.
  const char* const ascending[] = {
      "/", "/a",  ".",     "./a", "./a/b", "./b", "..",       "../a",
      "a", "a/b", "a/b/c", "a.b", "a0",    "b",   "\xC3\xA4", "\xFF"};
  for (std::size_t i = 0; i + 1 < std::size(ascending); ++i) {
    SCOPED_TRACE(std::string(ascending[i]) + " < " + ascending[i + 1]);
    EXPECT_LT(compare_path_components(ascending[i], ascending[i + 1]), 0);
    // Swapping the arguments must flip the sign, or sorting with this comparison would be
    // unreliable.
    EXPECT_GT(compare_path_components(ascending[i + 1], ascending[i]), 0);
  }
  // Doubled slashes, a trailing slash and a "." after the first component do not count.
  const std::pair<const char*, const char*> equal[] = {
      {"src/a.py", "src//a.py"},
      {"src/a.py", "src/./a.py"},
      {"src", "src/"},
      {"./src", "././src"},
      {"//a", "/a"},
      {".", "./"}};
  for (const auto& [a, b] : equal) {
    SCOPED_TRACE(std::string(a) + " == " + b);
    EXPECT_EQ(compare_path_components(a, b), 0);
  }
  // A leading "." does count, and ".." is not resolved against the name before it, because through
  // a symbolic link that could lead elsewhere.
  EXPECT_NE(compare_path_components("./src/a.py", "src/a.py"), 0);
  EXPECT_NE(compare_path_components("a/../b", "b"), 0);
}

// Discovery reads the system's and the user's git configuration; tests get
// none.
class Discover : public ::testing::Test {
 protected:
  // Saves the variables before changing them. HOME and XDG_CONFIG_HOME then point into an empty
  // temporary tree, and the system configuration is switched off, so the machine's own ignore
  // settings cannot hide files from a test.
  void SetUp() override {
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "GIT_CONFIG_GLOBAL",
                             "GIT_CONFIG_SYSTEM", "GIT_CONFIG_NOSYSTEM"}) {
      const char* value = std::getenv(name);
      // A variable that was not set is stored as nullopt, because TearDown must unset it again and
      // not leave it as an empty string.
      saved_.emplace_back(
          name, value ? std::optional<std::string>(value) : std::nullopt);
    }
    ::setenv("HOME", (home_ / "home").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home_ / "config").c_str(), 1);
    ::unsetenv("GIT_CONFIG_GLOBAL");
    ::unsetenv("GIT_CONFIG_SYSTEM");
    ::setenv("GIT_CONFIG_NOSYSTEM", "1", 1);
  }
  void TearDown() override {
    for (const auto& [name, value] : saved_) {
      if (value) {
        ::setenv(name.c_str(), value->c_str(), 1);
      } else {
        ::unsetenv(name.c_str());
      }
    }
  }

  // A failed discovery is recorded as a test failure and gives an empty list, so the caller's
  // comparison can still run.
  static Paths found(const Paths& roots, const WalkFilters& filters = {}) {
    auto result = discover(roots, filters);
    EXPECT_TRUE(result.ok())
        << result.error().path << ": " << result.error().message;
    return result.ok() ? result.value() : Paths{};
  }

  // Open to the tests so that they can put files into the replaced home directory. As a member it
  // exists before SetUp uses it and outlives TearDown.
  TempTree home_{{{"home/", ""}, {"config/", ""}}};

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(Discover, OrdersByComponentsAndListsEachSpellingOnce) {
  TempTree tree({{"src/b.py", ""},
                 {"src/a.py", ""},
                 {"src/sub/c.py", ""},
                 {"src.py", ""},
                 {"lib/x.py", ""},
                 {"a.b", ""}});
  ScopedCwd cwd(tree.root());
  // A root given twice is walked into the list only once, and the result is sorted whatever the
  // order of the roots.
  EXPECT_EQ(found({"src", "lib", "src"}),
            (Paths{"lib/x.py", "src/a.py", "src/b.py", "src/sub/c.py"}));
  // Overlapping roots with different spellings list the same file under each of them: "./src/a.py"
  // and "src/a.py" both appear. "./src.py" follows everything in "./src/", as the component order
  // demands.
  EXPECT_EQ(found({".", "src"}),
            (Paths{"./a.b", "./lib/x.py", "./src/a.py", "./src/b.py",
                   "./src/sub/c.py", "./src.py", "src/a.py", "src/b.py",
                   "src/sub/c.py"}));
  // "src/" and "src//" are equal to "src", so their files appear once and without the extra
  // slashes. "./src/sub" is a spelling of its own.
  EXPECT_EQ(found({"src/", "src//", "./src/sub"}),
            (Paths{"./src/sub/c.py", "src/a.py", "src/b.py", "src/sub/c.py"}));
  EXPECT_EQ(found({"src/b.py", "lib", "src/a.py", "src/b.py"}),
            (Paths{"lib/x.py", "src/a.py", "src/b.py"}));
  const std::string absolute = (tree / "lib").string();
  EXPECT_EQ(found({absolute}), Paths{absolute + "/x.py"});
}

TEST_F(Discover, SkipsHiddenEntriesUnlessNamed) {
  TempTree tree({{".github/ci.yml", ""},
                 {".hidden.py", ""},
                 {"src/.env.py", ""},
                 {"src/app.py", ""}});
  ScopedCwd cwd(tree.root());
  EXPECT_EQ(found({"."}), Paths{"./src/app.py"});
  // Hidden names are skipped only when the walk comes across them. Here the caller names them, and
  // ci.yml below .github is found as well.
  EXPECT_EQ(found({".hidden.py", ".github"}),
            (Paths{".github/ci.yml", ".hidden.py"}));
}

TEST_F(Discover, WalksHiddenEntriesWhenAskedButNeverTheRepositoryStore) {
  TempTree tree({{".git/hooks/pre-commit.sh", ""},
                 {".jj/repo/store.py", ""},
                 {".gitignore", "/.cache/\n"},
                 {".cache/a.py", ""},
                 {".github/workflows/ci.yml", ""},
                 {"src/.env.py", ""},
                 {"src/app.py", ""}});
  ScopedCwd cwd(tree.root());
  const WalkFilters hidden{util::Hidden::walk, {}};
  // Walking hidden entries does not switch off the ignore files: .cache stays out because
  // .gitignore lists it. The .git and .jj directories stay out without any rule.
  EXPECT_EQ(found({"."}, hidden),
            (Paths{"./.github/workflows/ci.yml", "./.gitignore",
                   "./src/.env.py", "./src/app.py"}));
  EXPECT_EQ(found({"."}), Paths{"./src/app.py"});
}

TEST_F(Discover, ExcludePatternsMatchBelowEachGivenPath) {
  TempTree tree({{"src/app.py", ""},
                 {"src/top.py", ""},
                 {"src/vendor/lib.py", ""},
                 {"src/vendor/keep.py", ""},
                 {"src/gen/a.gen.py", ""},
                 {"src/gen/keep.gen.py", ""},
                 {"lib/top.py", ""},
                 {"vendor", ""}});
  ScopedCwd cwd(tree.root());
  // A directory pattern prunes the walk, so nothing below it comes back.
  const WalkFilters filters{
      util::Hidden::skip,
      util::IgnoreList::parse("vendor/\n!vendor/keep.py\n*.gen.py\n"
                              "!keep.gen.py\n/top.py\n")};
  // Below src, "/top.py" removes src/top.py. The vendor directory is never entered, so
  // "!vendor/keep.py" has nothing to bring back. The gen directory is entered, and there
  // "!keep.gen.py" does rescue its file from "*.gen.py".
  EXPECT_EQ(found({"src"}, filters),
            (Paths{"src/app.py", "src/gen/keep.gen.py"}));
  // "/top.py" is anchored at each given path; the file named vendor is no
  // directory.
  EXPECT_EQ(found({"."}, filters),
            (Paths{"./lib/top.py", "./src/app.py", "./src/gen/keep.gen.py",
                   "./src/top.py", "./vendor"}));
  // With src/vendor itself as the root, the pattern "vendor/" is no longer tested against it, so
  // keep.py is listed. lib.py would be listed either way, since it is also named directly.
  EXPECT_EQ(found({"src/vendor/lib.py", "src/vendor"}, filters),
            (Paths{"src/vendor/keep.py", "src/vendor/lib.py"}));
}

TEST_F(Discover, HonoursIgnoreFilesButNeverFiltersANamedPath) {
  TempTree tree({{"repo/.git/", ""},
                 {"repo/.gitignore", "build/\n*.log\n*.py\n!keep*.py\n"},
                 {"repo/.ignore", "!keep_ignore.py\nkeep_git.py\n"},
                 {"repo/build/a.c", ""},
                 {"repo/out.log", ""},
                 {"repo/a.py", ""},
                 {"repo/keep_git.py", ""},
                 {"repo/keep_ignore.py", ""},
                 {"repo/keep.py", ""},
                 {"plain/.gitignore", "*.py\n"},
                 {"plain/.ignore", "*.txt\n"},
                 {"plain/a.py", ""},
                 {"plain/a.txt", ""}});
  ScopedCwd cwd(tree.root());
  // .gitignore drops all Python files except keep*.py, which leaves three. Then .ignore, which
  // takes precedence, drops keep_git.py, so two remain.
  EXPECT_EQ(found({"repo"}), (Paths{"repo/keep.py", "repo/keep_ignore.py"}));
  // The rules "build/" and "*.log" match the named paths themselves, and those are exempt. Nothing
  // matches a.c below build.
  EXPECT_EQ(found({"repo/build", "repo/out.log"}),
            (Paths{"repo/build/a.c", "repo/out.log"}));
  // No repository around plain/: only .ignore counts there.
  EXPECT_EQ(found({"plain"}), Paths{"plain/a.py"});
}

TEST_F(Discover, TakesTheExcludesFileFromGitsConfiguration) {
  // The include path is relative to the file that contains it: "../../team" from repo/.git leads
  // to team in the tree's root. The excludesFile in there, "../team-ignore", resolves from repo
  // instead; taken from team's own directory it would point outside the tree.
  TempTree tree({{"system", "[core]\n\texcludesFile = ~/ignore\n"},
                 {"repo/.git/config", "[include]\n\tpath = ../../team\n"},
                 {"team", "[core]\n\texcludesFile = ../team-ignore\n"},
                 {"team-ignore", "*.gen.py\n"},
                 {"repo/a.py", ""},
                 {"repo/a.gen.py", ""},
                 {"repo/a.sys.py", ""}});
  // The "~" in the system file expands to the HOME set by the fixture, which is this directory.
  home_.write("home/ignore", "*.sys.py\n");
  ScopedCwd cwd(tree.root());
  ::setenv("GIT_CONFIG_SYSTEM", (tree / "system").c_str(), 1);
  ::setenv("GIT_CONFIG_NOSYSTEM", "0", 1);
  // The repository's setting, through its include, overrides the system's.
  EXPECT_EQ(found({"repo"}), (Paths{"repo/a.py", "repo/a.sys.py"}));
  // With the repository's setting gone, the system's takes over and drops a.sys.py in place of
  // a.gen.py.
  tree.write("repo/.git/config", "");
  EXPECT_EQ(found({"repo"}), (Paths{"repo/a.gen.py", "repo/a.py"}));
  ::setenv("GIT_CONFIG_NOSYSTEM", "true", 1);
  // Now the system file is not read either, so nothing is excluded. The "0" used before and the
  // "true" here show that the variable is read as a boolean.
  EXPECT_EQ(found({"repo"}),
            (Paths{"repo/a.gen.py", "repo/a.py", "repo/a.sys.py"}));
}

TEST_F(Discover, AppliesAncestorsRulesToTheGivenSpelling) {
  TempTree tree({{"repo/.git/info/exclude", "/src/*.ex\n"},
                 {"repo/.gitignore", "/src/gen/\n"},
                 {"repo/src/gen/x.py", ""},
                 {"repo/src/a.ex", ""},
                 {"repo/src/app.py", ""}});
  ScopedCwd cwd(tree / "repo/src");
  // The rules lie in the parent directory and are anchored there, so "./a.ex" has to be matched as
  // "/src/a.ex". The walk must therefore look above the given root and know where it lies in the
  // repository.
  EXPECT_EQ(found({"."}), Paths{"./app.py"});
  // Another spelling of the same directory must give the same files, listed under that spelling.
  EXPECT_EQ(found({"../src"}), Paths{"../src/app.py"});
  // The leading "./" is kept in the found path but dropped from the text shown to users.
  EXPECT_EQ(path_text("./app.py"), "app.py");
}

TEST_F(Discover, ListsNoSymbolicLinksBelowARoot) {
  TempTree tree({{"real/a.py", ""}, {"src/b.py", ""}});
  ASSERT_EQ(::symlink("b.py", (tree / "src/link.py").c_str()), 0);
  ASSERT_EQ(::symlink("../real", (tree / "src/dir").c_str()), 0);
  ASSERT_EQ(::symlink("real", (tree / "root").c_str()), 0);
  ASSERT_EQ(::symlink("src/b.py", (tree / "file.py").c_str()), 0);
  ScopedCwd cwd(tree.root());
  // Both links are skipped, the one to a file and the one to a directory, so neither b.py nor the
  // files in real are listed a second time.
  EXPECT_EQ(found({"src"}), Paths{"src/b.py"});
  // A link named as a root is followed, and its files keep the name of the link.
  EXPECT_EQ(found({"root", "file.py"}), (Paths{"file.py", "root/a.py"}));
}

TEST_F(Discover, ListsNamesThatAreNotUtf8) {
  TempTree tree;
  tree.write("bad\xFF.py", "");
  ScopedCwd cwd(tree.root());
  const Paths files = found({"."});
  // The found path keeps the raw byte, since the file could not be opened under any other name.
  ASSERT_EQ(files, Paths{"./bad\xFF.py"});
  // The text form replaces the invalid byte with U+FFFD, which is EF BF BD in UTF-8.
  EXPECT_EQ(path_text(files[0]), "bad\xEF\xBF\xBD.py");
}

TEST_F(Discover, MissingPathFailsTheWholeDiscovery) {
  TempTree tree;
  tree.write("src/a.py", "");
  ScopedCwd cwd(tree.root());
  // Both orders are tried, so the error must not depend on whether a good root came first. No
  // partial list is returned.
  for (const Paths& roots :
       {Paths{"src", "nope\xFF"}, Paths{"nope\xFF", "src"}}) {
    const auto result = discover(roots);
    ASSERT_FALSE(result.ok());
    // The error holds the text form of the path, with the invalid byte already replaced.
    EXPECT_EQ(result.error().path, "nope\xEF\xBF\xBD");
    EXPECT_EQ(result.error().message, "no such file or directory");
  }
}

TEST_F(Discover, WalkerErrorCarriesTheGivenRoot) {
  TempTree tree({{"src/ok.py", ""}, {"src/locked/x.py", ""}});
  // The check below runs without root rights, possibly as another user, who needs read and search
  // permission on the tree's root to reach src.
  fs::permissions(tree.root(), fs::perms::others_read | fs::perms::others_exec,
                  fs::perm_options::add);
  fs::permissions(tree / "src/locked", fs::perms::none);
  ScopedCwd cwd(tree.root());
  // Root can open a directory whatever its permission bits say, so the failure would not occur
  // with those rights.
  const auto outcome = hushtally::testing::unprivileged([] {
    const auto result = discover({"./src"});
    return result.ok() ? std::string("no error")
                       : result.error().path + ": " + result.error().message;
  });
  if (!outcome) GTEST_SKIP() << "cannot drop root privileges here";
  // The path is the given root in its text form, "src", while the message names the directory that
  // failed in the walk's own spelling, "./src/locked".
  EXPECT_EQ(*outcome,
            "src: failed to open directory ./src/locked: Permission denied "
            "(os error 13)");
}

}  // namespace
}  // namespace hushtally::scan
