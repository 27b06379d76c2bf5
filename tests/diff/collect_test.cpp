#include "diff/collect.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/run_error.h"
#include "support/diff_print.h"
#include "support/git_repo.h"
#include "support/temp_tree.h"
#include "tools/registry.h"
#include "util/process.h"

namespace hushtally::diff {
namespace {

using diff::Hunk;
using diff::LineRange;
using hushtally::testing::git;
using hushtally::testing::git_commit_all;
using hushtally::testing::git_init;
using hushtally::testing::ScopedCwd;
using hushtally::testing::ScopedEnv;
using hushtally::testing::TempTree;

// What the run driver prints for a collection failure.
std::string message_of(const CollectError& error) {
  return cli::message_of(cli::run_error_of(error));
}
// Goes through the same run error as message_of, so a test can check both texts of one failure.
std::string hint_of(const CollectError& error) {
  return cli::hint_of(cli::run_error_of(error));
}

class CollectChanged : public ::testing::Test {
 protected:
  // A history with one of each kind of change, left uncommitted.
  void build_change() {
    git_init(tree_.root());
    tree_.write("src/a.py", "a = 1\n");
    tree_.write("lib/b.py", "b = 1\n");
    tree_.write("README.txt", "read me\n");
    tree_.write("deleted.py", "d = 1\n");
    tree_.write("shrunk.py", "s = 1\nt = 2\n");
    tree_.write("old_name.py", "r = 1\nq = 1\np = 1\no = 1\n");
    git_commit_all(tree_.root(), "base");
    tree_.write("src/a.py", "a = 1\nx = 2  # noqa: E501\n");
    tree_.write("lib/b.py", "b = 2\n");
    tree_.write("README.txt", "read me twice\n");
    std::filesystem::remove(tree_ / "deleted.py");
    tree_.write("shrunk.py", "s = 1\n");
    git(tree_.root(), {"mv", "old_name.py", "new_name.py"});
    tree_.write("new_name.py", "r = 1\nq = 1\np = 1\no = 2\n");
    tree_.write("added.py", "n = 1\n");
    git(tree_.root(), {"add", "-A"});
  }

  // Collects against HEAD. A failure is recorded without ending the test and gives an empty
  // collection, so a later at() on its diff map throws.
  ChangedCollection collect_ok(const std::vector<model::NativePath>& paths) {
    auto result = collect_changed(paths, std::nullopt);
    if (!result.ok()) {
      ADD_FAILURE() << message_of(result.error());
      return {};
    }
    return std::move(result.value());
  }

  // Members are built in this order and destroyed in reverse, so hermetic_ is in place before
  // tree_ exists and outlives it.
  hushtally::testing::HermeticGit hermetic_;
  TempTree tree_;
};

// Removed lines count: a removed line can end a region above it.
TEST_F(CollectChanged, KeepsChangedSourceFilesWithChangedLines) {
  build_change();
  ScopedCwd cwd(tree_.root());
  const ChangedCollection got = collect_ok({"."});
  EXPECT_EQ(got.files, (std::vector<model::NativePath>{
                           "added.py", "lib/b.py", "new_name.py", "shrunk.py",
                           "src/a.py"}));
  EXPECT_TRUE(got.early_errors.empty());
  ASSERT_EQ(got.diff_map.size(), 5u);
  EXPECT_EQ(got.diff_map.at("shrunk.py").hunks,
            (std::vector<Hunk>{Hunk{LineRange{2, 2}, std::nullopt}}));

  const diff::FileDiff& added = got.diff_map.at("added.py");
  EXPECT_EQ(added.hunks,
            (std::vector<Hunk>{Hunk{std::nullopt, LineRange{1, 1}}}));
  EXPECT_FALSE(added.old.has_value());

  const diff::FileDiff& renamed = got.diff_map.at("new_name.py");
  EXPECT_EQ(renamed.hunks,
            (std::vector<Hunk>{Hunk{LineRange{4, 4}, LineRange{4, 4}}}));
  ASSERT_TRUE(renamed.old.has_value());
  EXPECT_EQ(renamed.old->path, "old_name.py");
  EXPECT_EQ(renamed.old->text, "r = 1\nq = 1\np = 1\no = 1\n");

  const diff::FileDiff& edited = got.diff_map.at("src/a.py");
  EXPECT_EQ(edited.hunks,
            (std::vector<Hunk>{Hunk{std::nullopt, LineRange{2, 2}}}));
  ASSERT_TRUE(edited.old.has_value());
  EXPECT_EQ(edited.old->text, "a = 1\n");
}

TEST_F(CollectChanged, OneDiffForTheChangeAndOneCatFileForItsBlobs) {
  build_change();
  // A git that logs its arguments (and what cat-file is asked for), then
  // does the real work.
  auto located = util::run_command({"sh", {"-c", "command -v git"}, {}, {}});
  ASSERT_TRUE(located.ok() && located.value().succeeded());
  std::string real_git = located.value().out;
  real_git.pop_back();
  TempTree wrapper;
  const std::string log = (wrapper / "log").string();
  wrapper.write("git", "#!/bin/sh\necho \"$*\" >>'" + log +
                           "'\nif [ \"$3\" = cat-file ]; then tee -a '" + log +
                           "' | '" + real_git + "' \"$@\"; exit; fi\nexec '" +
                           real_git + "' \"$@\"\n");
  ::chmod((wrapper / "git").c_str(), 0755);
  const char* old_path = ::getenv("PATH");
  ScopedEnv path("PATH", wrapper.root().string() + ":" +
                             (old_path ? old_path : "/usr/bin"));
  ScopedCwd cwd(tree_.root());
  const ChangedCollection got = collect_ok({"src", "README.txt"});
  EXPECT_EQ(got.files, std::vector<model::NativePath>{"src/a.py"});

  std::ifstream in(log);
  std::stringstream runs;
  runs << in.rdbuf();
  const std::string head = git(tree_.root(), {"rev-parse", "HEAD"});
  const std::string blob = git(tree_.root(), {"rev-parse", "HEAD:src/a.py"});
  EXPECT_EQ(runs.str(),
            "-C . rev-parse --is-inside-work-tree --is-shallow-repository "
            "--show-object-format\n"
            "-C . rev-parse --verify --quiet HEAD^{commit}\n"
            "-C . -c core.quotePath=true diff --raw -z -p --no-abbrev "
            "--unified=0 --inter-hunk-context=0 --no-color --no-ext-diff "
            "--no-textconv --text --find-renames --src-prefix=a/ "
            "--dst-prefix=b/ --submodule=short --relative " +
                head.substr(0, head.size() - 1) +
                " --\n"
                "-C . check-attr -z --stdin filter\n"
                "-C . cat-file --batch\n" +
                blob);
}

TEST_F(CollectChanged, ARangeIsReadFromGitNotFromTheWorkTree) {
  git_init(tree_.root());
  tree_.write("app.py", "a = 1\n");
  tree_.write("gone.py", "g = 1\n");
  git_commit_all(tree_.root(), "v1");
  git(tree_.root(), {"tag", "v1"});
  tree_.write("app.py", "a = 1\nb = f()  # noqa: E501\n");
  tree_.write("link.py", "");
  std::filesystem::remove(tree_ / "link.py");
  std::filesystem::create_symlink("app.py", tree_ / "link.py");
  std::filesystem::remove(tree_ / "gone.py");
  git_commit_all(tree_.root(), "v2");
  git(tree_.root(), {"tag", "v2"});
  // The work tree moves on; none of it is the range's.
  tree_.write("app.py", "other\n");
  ScopedCwd cwd(tree_.root());
  auto got = collect_changed({"."}, std::string("v1..v2"));
  ASSERT_TRUE(got.ok()) << message_of(got.error());
  // Nothing is to be read from disk for a range; the content travels in new_text instead.
  EXPECT_TRUE(got.value().files.empty());
  // Only app.py is left: gone.py has no new side, and link.py is a symlink despite its source
  // name.
  ASSERT_EQ(got.value().diff_map.size(), 1u);
  const FileDiff& app = got.value().diff_map.at("app.py");
  EXPECT_EQ(app.new_text, "a = 1\nb = f()  # noqa: E501\n");
  ASSERT_TRUE(app.old.has_value());
  EXPECT_EQ(app.old->text, "a = 1\n");
  EXPECT_EQ(app.hunks,
            (std::vector<Hunk>{Hunk{std::nullopt, LineRange{2, 2}}}));
}

TEST_F(CollectChanged, AFileASparseCheckoutLeavesOutIsReadFromTheIndex) {
  git_init(tree_.root());
  tree_.write("in/a.py", "a = 1\n");
  tree_.write("out/b.py", "b = 1\n");
  git_commit_all(tree_.root(), "base");
  git(tree_.root(), {"checkout", "-q", "-b", "feature"});
  tree_.write("in/a.py", "a = 2\n");
  tree_.write("out/b.py", "b = 2  # noqa\n");
  git_commit_all(tree_.root(), "feature");
  // Removes out/ from the work tree while the index keeps its entry.
  git(tree_.root(), {"sparse-checkout", "set", "in"});
  ASSERT_FALSE(std::filesystem::exists(tree_ / "out/b.py"));
  ScopedCwd cwd(tree_.root());
  auto got = collect_changed({"."}, std::string("main"));
  ASSERT_TRUE(got.ok()) << message_of(got.error());
  EXPECT_EQ(got.value().files, std::vector<model::NativePath>{"in/a.py"});
  // No new_text means the file is read from disk; out/b.py has the text and is absent from files.
  EXPECT_FALSE(got.value().diff_map.at("in/a.py").new_text.has_value());
  EXPECT_EQ(got.value().diff_map.at("out/b.py").new_text, "b = 2  # noqa\n");
}

TEST_F(CollectChanged, AFileAConfiguredCleanFilterConvertsIsNewThroughout) {
  git_init(tree_.root());
  tree_.write("lfs.py", "a = 1\n");
  tree_.write("named.py", "n = 1\n");
  tree_.write("plain.py", "p = 1\n");
  git_commit_all(tree_.root(), "base");
  // Set after the base commit, so the committed lfs.py holds its real text.
  git(tree_.root(), {"config", "filter.pointer.clean", "echo pointer"});
  // A driver without a command is not run: git compares the file itself.
  tree_.write(".gitattributes",
              "lfs.py filter=pointer\nnamed.py filter=nothing\n");
  tree_.write("lfs.py", "a = 1\nb = 2\n");
  tree_.write("named.py", "n = 1\nm = 2\n");
  tree_.write("plain.py", "p = 1\nq = 2\n");
  ScopedCwd cwd(tree_.root());
  const ChangedCollection got = collect_ok({"."});
  // Git compares the filter's output, the single line "pointer", so its line numbers say nothing
  // about the file on disk. One hunk from 1 to the largest 32-bit value covers whatever lines the
  // file has.
  EXPECT_EQ(got.diff_map.at("lfs.py").hunks,
            (std::vector<Hunk>{Hunk{std::nullopt, LineRange{1, 4294967295u}}}));
  for (const char* path : {"named.py", "plain.py"}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(got.diff_map.at(path).hunks,
              (std::vector<Hunk>{Hunk{std::nullopt, LineRange{2, 2}}}));
  }
}

TEST_F(CollectChanged, KeepsScriptsWithoutAnExtensionByTheirShebang) {
  git_init(tree_.root());
  tree_.write("bin/deploy", "#!/bin/sh\necho 1\n");
  tree_.write("bin/data", "x\n");
  tree_.write("bin/tool", "#!/usr/bin/env python3\n");
  git_commit_all(tree_.root(), "base");
  tree_.write("bin/deploy", "#!/bin/sh\necho 2\n");
  // Holds a directive but no shebang, so nothing marks it as a script.
  tree_.write("bin/data", "# shellcheck disable=SC2086\n");
  tree_.write("bin/tool", "#!/usr/bin/env python3\nx = 1  # noqa\n");
  ScopedCwd cwd(tree_.root());
  const ChangedCollection got = collect_ok({"."});
  EXPECT_EQ(got.files,
            (std::vector<model::NativePath>{"bin/deploy", "bin/tool"}));
  ASSERT_EQ(got.diff_map.count("bin/deploy"), 1u);
  ASSERT_TRUE(got.diff_map.at("bin/deploy").old.has_value());
  EXPECT_EQ(got.diff_map.at("bin/deploy").old->text, "#!/bin/sh\necho 1\n");
}

// What the scan did not read before is new throughout: a rename from
// where the walk does not reach, to a language, or a new shebang line.
TEST_F(CollectChanged, AFileComingIntoViewIsNewThroughout) {
  git_init(tree_.root());
  // Each its own text, so that git pairs each rename as made.
  const auto body = [](const char* name) {
    return std::string("x = 1  # noqa\n") + name + " = 2\n";
  };
  tree_.write("tests/fixtures/a.py", body("a"));
  tree_.write(".hidden/b.py", body("b"));
  tree_.write("lib/c.py", body("c"));
  tree_.write("notes.txt", body("notes"));
  tree_.write("bin/tool", "echo 1\n# shellcheck disable=SC2086\necho $1\n");
  tree_.write("src/stays.py", body("stays"));
  tree_.write(".one/d.py", body("d"));
  git_commit_all(tree_.root(), "base");
  std::filesystem::create_directory(tree_ / ".two");
  for (const auto& [from, to] : {std::pair{"tests/fixtures/a.py", "src/a.py"},
                                 {".hidden/b.py", "src/b.py"},
                                 {"lib/c.py", "src/c.py"},
                                 {"notes.txt", "src/notes.py"},
                                 {"src/stays.py", "src/moved.py"},
                                 {".one/d.py", ".two/d.py"}}) {
    git(tree_.root(), {"mv", from, to});
  }
  tree_.write("bin/tool",
              "#!/bin/sh\necho 1\n# shellcheck disable=SC2086\necho $1\n");
  ScopedCwd cwd(tree_.root());
  const scan::WalkFilters filters{util::Hidden::skip,
                                  util::IgnoreList::parse("tests/fixtures/\n")};
  auto got = collect_changed({"src", "bin"}, std::nullopt, filters);
  ASSERT_TRUE(got.ok()) << message_of(got.error());
  const DiffMap& map = got.value().diff_map;
  const std::vector<Hunk> whole = {
      Hunk{std::nullopt, LineRange{1, 4294967295u}}};
  for (const char* path :
       {"src/a.py", "src/b.py", "src/c.py", "src/notes.py", "bin/tool"}) {
    SCOPED_TRACE(path);
    ASSERT_EQ(map.count(path), 1u);
    EXPECT_EQ(map.at(path).hunks, whole);
    EXPECT_FALSE(map.at(path).old.has_value());
  }
  EXPECT_EQ(map.count("src/moved.py"), 0u);

  // From the whole tree lib/ was in view, and between two hidden places
  // the walk reaches neither: renames as git shows them, nothing changed.
  auto whole_tree = collect_changed({"."}, std::nullopt, filters);
  ASSERT_TRUE(whole_tree.ok()) << message_of(whole_tree.error());
  for (const char* path : {"src/c.py", "src/moved.py", ".two/d.py"}) {
    EXPECT_EQ(whole_tree.value().diff_map.count(path), 0u) << path;
  }
}

TEST_F(CollectChanged, ExcludedFilesStayOutWhereverTheyAreRead) {
  git_init(tree_.root());
  tree_.write("vendor/a.py", "a = 1\n");
  tree_.write("src/b.py", "b = 1\n");
  git_commit_all(tree_.root(), "v1");
  tree_.write("vendor/a.py", "a = 1  # noqa\n");
  tree_.write("src/b.py", "b = 1  # noqa\n");
  git_commit_all(tree_.root(), "v2");
  ScopedCwd cwd(tree_.root());
  const scan::WalkFilters filters{util::Hidden::skip,
                                  util::IgnoreList::parse("vendor/\n")};
  for (const std::optional<std::string>& base :
       {std::optional<std::string>("HEAD~1..HEAD"),
        std::optional<std::string>("HEAD~1")}) {
    SCOPED_TRACE(*base);
    auto got = collect_changed({"."}, base, filters);
    ASSERT_TRUE(got.ok()) << message_of(got.error());
    EXPECT_EQ(got.value().diff_map.count("vendor/a.py"), 0u);
    EXPECT_EQ(got.value().diff_map.count("src/b.py"), 1u);
  }
}

TEST_F(CollectChanged, PreviousContentsAreReadAsTheScanReadsThem) {
  git_init(tree_.root());
  tree_.write("latin1.py", "# coding: latin-1\nx = 1  # caf\xE9\n");
  tree_.write("lying.py", "# coding: euc-jp\nx = 1\n# \xFF\xFF\n");
  git_commit_all(tree_.root(), "one");
  tree_.write("latin1.py", "# coding: latin-1\nx = 2  # caf\xE9\n");
  tree_.write("lying.py", "x = 2\n");
  ScopedCwd cwd(tree_.root());
  const ChangedCollection got = collect_ok({"."});
  const auto& python = got.diff_map.at("latin1.py").old;
  ASSERT_TRUE(python.has_value());
  EXPECT_EQ(python->text, "# coding: latin-1\nx = 1  # caf\xC3\xA9\n");
  // Bytes its declaration cannot decode were never text the scan read:
  // every line of the file is new.
  EXPECT_FALSE(got.diff_map.at("lying.py").old.has_value());
  EXPECT_EQ(got.diff_map.at("lying.py").hunks,
            (std::vector<Hunk>{Hunk{std::nullopt, LineRange{1, 4294967295u}}}));
}

TEST_F(CollectChanged, PathsThatAreNotUtf8BecomeEarlyErrors) {
  git_init(tree_.root());
  tree_.write("ok.py", "x = 1\n");
  git_commit_all(tree_.root(), "base");
  tree_.write("bad\xFF.py", "x = 1\n");
  tree_.write("ok.py", "x = 2\n");
  git(tree_.root(), {"add", "-A"});
  ScopedCwd cwd(tree_.root());
  const ChangedCollection got = collect_ok({"."});
  EXPECT_EQ(got.files, std::vector<model::NativePath>{"ok.py"});
  // The byte FF is shown as U+FFFD, encoded EF BF BD, so the error's path is itself valid UTF-8.
  // The bad name does not stop ok.py from being collected.
  EXPECT_EQ(got.early_errors,
            (std::vector<model::ScanError>{
                {"bad\xEF\xBF\xBD.py",
                 "path is not valid UTF-8, so it cannot be scanned"}}));
}

TEST_F(CollectChanged, FailuresAreFatalRunErrors) {
  {
    // The tree is not a repository yet; build_change creates it only after this block has restored
    // the working directory.
    ScopedCwd cwd(tree_.root());
    auto outside = collect_changed({"."}, std::nullopt);
    ASSERT_FALSE(outside.ok());
    EXPECT_EQ(message_of(outside.error()),
              "cannot diff: not inside a git work tree: .");
    EXPECT_EQ(hint_of(outside.error()),
              "run --diff from inside a git work tree, or drop --diff to scan "
              "the whole tree");
  }
  build_change();
  ScopedCwd cwd(tree_.root());
  // One missing path fails the whole call, even though src exists and has changes.
  auto missing = collect_changed({"src", "gone"}, std::nullopt);
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(message_of(missing.error()),
            "cannot read gone: no such file or directory");

  auto bad_base = collect_changed({"."}, std::string("nosuchbranch"));
  ASSERT_FALSE(bad_base.ok());
  // rfind with position 0 tests for a prefix and gives 0 on a match; what follows is git's own
  // wording and is left open.
  EXPECT_EQ(message_of(bad_base.error())
                .rfind("cannot diff: --diff-base \"nosuchbranch\" does not "
                       "name a commit here: `git rev-parse --verify "
                       "--end-of-options nosuchbranch^{commit}` failed: ",
                       0),
            0u);
}

TEST(NarrowToChange, DropsUntouchedAndMarksTheRest) {
  model::Report report;
  for (std::uint32_t line : {1u, 2u, 3u}) {
    model::Suppression s;
    s.tool = tools::tool_id("ruff");
    s.path = "a.py";
    s.line = line;
    s.end_line = line;
    report.ignores.push_back(s);
  }
  report.errors = {{"z.py", "stream did not contain valid UTF-8"}};
  diff::DiffMap map;
  map["a.py"].hunks = {Hunk{std::nullopt, LineRange{3, 3}},
                       Hunk{LineRange{1, 1}, LineRange{1, 1}}};
  narrow_to_change(report, map, {});
  ASSERT_EQ(report.ignores.size(), 2u);
  EXPECT_EQ(report.ignores[0].line, 1u);
  EXPECT_EQ(report.ignores[1].line, 3u);
  for (const model::Suppression& s : report.ignores) {
    EXPECT_EQ(s.change, model::Change::added);
  }
  EXPECT_EQ(report.errors.size(), 1u);
}

}  // namespace
}  // namespace hushtally::diff
