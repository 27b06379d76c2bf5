#include "diff/git.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/diff_print.h"
#include "support/git_repo.h"
#include "support/temp_tree.h"

namespace hushtally::diff {
namespace {

using hushtally::testing::git;
using hushtally::testing::git_commit_all;
using hushtally::testing::git_init;
using hushtally::testing::ScopedCwd;
using hushtally::testing::ScopedEnv;
using hushtally::testing::TempTree;

class GitRunner : public ::testing::Test {
 protected:
  OpenedRepo open_ok(const std::optional<std::string>& base = std::nullopt) {
    auto opened = GitRepo::open(tree_.root().string(), base);
    if (!opened.ok()) {
      ADD_FAILURE() << opened.error().message;
      return {};
    }
    return opened.value();
  }

  std::vector<std::string> changed_paths(const OpenedRepo& opened) {
    auto list = changed_files(opened.repo, opened.base);
    if (!list.ok()) {
      ADD_FAILURE() << list.error().message;
      return {};
    }
    std::vector<std::string> paths;
    for (const ChangedFile& f : list.value().files) paths.push_back(f.path);
    return paths;
  }

  std::string head(const std::string& rev = "HEAD") {
    std::string out = git(tree_.root(), {"rev-parse", rev});
    if (!out.empty()) out.pop_back();
    return out;
  }

  hushtally::testing::HermeticGit hermetic_;
  TempTree tree_;
};

TEST_F(GitRunner, OutsideAWorkTreeIsNotARepo) {
  ScopedCwd cwd(tree_.root());
  auto outside = GitRepo::open(".", std::nullopt);
  ASSERT_FALSE(outside.ok());
  EXPECT_EQ(outside.error().kind, GitErrorKind::not_a_repo);
  EXPECT_EQ(outside.error().message, "not inside a git work tree: .");

  // Inside .git, rev-parse succeeds but prints "false".
  git_init(tree_.root());
  auto in_git_dir = GitRepo::open((tree_ / ".git").string(), std::nullopt);
  ASSERT_FALSE(in_git_dir.ok());
  EXPECT_EQ(in_git_dir.error().kind, GitErrorKind::not_a_repo);
}

TEST_F(GitRunner, GitMissingOrNotRunnable) {
  {
    TempTree empty_bin;
    ScopedEnv path("PATH", empty_bin.root().string());
    auto opened = GitRepo::open(tree_.root().string(), std::nullopt);
    ASSERT_FALSE(opened.ok());
    EXPECT_EQ(opened.error().kind, GitErrorKind::not_found);
    EXPECT_EQ(opened.error().message, "git not found on PATH");
  }
  tree_.write("bin/git", "#!/bin/sh\n");
  ::chmod((tree_ / "bin/git").c_str(), 0644);
  const GitRepo repo{tree_.root().string(), (tree_ / "bin/git").string()};
  auto run = run_git(repo, {"status"});
  ASSERT_FALSE(run.ok());
  EXPECT_EQ(run.error().kind, GitErrorKind::spawn);
  EXPECT_EQ(run.error().message,
            "cannot run git: Permission denied (os error 13)");
}

TEST_F(GitRunner, UnbornRepositoryComparesTheIndex) {
  git_init(tree_.root());
  tree_.write("staged.py", "x = 1\n");
  tree_.write("untracked.py", "y = 1\n");
  git(tree_.root(), {"add", "staged.py"});
  const OpenedRepo opened = open_ok();
  EXPECT_EQ(opened.base.kind, DiffBase::Kind::unborn);
  EXPECT_EQ(opened.base.revision_arg(), "--cached");
  EXPECT_EQ(changed_paths(opened), std::vector<std::string>{"staged.py"});
}

TEST_F(GitRunner, HeadComparesTheWorkTreeWithTheLastCommit) {
  git_init(tree_.root());
  tree_.write("a.py", "x = 1\n");
  tree_.write("b.py", "y = 1\n");
  git_commit_all(tree_.root(), "one");
  tree_.write("b.py", "y = 2\n");
  const OpenedRepo opened = open_ok();
  EXPECT_EQ(opened.base.kind, DiffBase::Kind::head);
  EXPECT_EQ(opened.base.revision_arg(), "HEAD");
  EXPECT_EQ(changed_paths(opened), std::vector<std::string>{"b.py"});
}

TEST_F(GitRunner, PlainBaseUsesTheMergeBaseAndRangesPassThrough) {
  git_init(tree_.root());
  tree_.write("base.py", "x = 1\n");
  git_commit_all(tree_.root(), "fork point");
  const std::string fork_point = head();
  git(tree_.root(), {"checkout", "-q", "-b", "feature"});
  tree_.write("feature.py", "f = 1\n");
  git_commit_all(tree_.root(), "feature work");
  git(tree_.root(), {"checkout", "-q", "main"});
  tree_.write("later_on_main.py", "m = 1\n");
  git_commit_all(tree_.root(), "main moves on");
  git(tree_.root(), {"checkout", "-q", "feature"});

  const OpenedRepo commit = open_ok("main");
  EXPECT_EQ(commit.base.kind, DiffBase::Kind::commit);
  EXPECT_EQ(commit.base.revision_arg(), fork_point);
  EXPECT_EQ(changed_paths(commit), std::vector<std::string>{"feature.py"});

  for (const std::string range : {"main..feature", "main...feature"}) {
    SCOPED_TRACE(range);
    const OpenedRepo opened = open_ok(range);
    EXPECT_EQ(opened.base.kind, DiffBase::Kind::range);
    EXPECT_EQ(opened.base.revision_arg(), range);
  }
  // Two dots compare the tips, three the fork point with the tip.
  EXPECT_EQ(changed_paths(open_ok("main..feature")),
            (std::vector<std::string>{"feature.py", "later_on_main.py"}));
  EXPECT_EQ(changed_paths(open_ok("main...feature")),
            std::vector<std::string>{"feature.py"});
}

TEST_F(GitRunner, UnresolvableBaseFailsAtTheChangeList) {
  git_init(tree_.root());
  tree_.write("a.py", "x = 1\n");
  git_commit_all(tree_.root(), "one");
  const OpenedRepo opened = open_ok("nosuchbranch");
  EXPECT_EQ(opened.base.kind, DiffBase::Kind::commit);
  EXPECT_EQ(opened.base.revision_arg(), "nosuchbranch");
  auto list = changed_files(opened.repo, opened.base);
  ASSERT_FALSE(list.ok());
  EXPECT_EQ(list.error().kind, GitErrorKind::failed);
  const std::string prefix =
      "`git diff --raw -z --abbrev=40 --relative nosuchbranch` failed: fatal: ";
  EXPECT_EQ(list.error().message.substr(0, prefix.size()), prefix);
  EXPECT_NE(list.error().message.find("'nosuchbranch'"), std::string::npos);
  EXPECT_NE(list.error().message.back(), '\n');
}

TEST_F(GitRunner, BaseThatGitWouldReadAsAnOptionIsRefused) {
  git_init(tree_.root());
  tree_.write("a.py", "x = 1\n");
  git_commit_all(tree_.root(), "one");
  for (const std::string base : {"--output=written", "--output=a..b"}) {
    SCOPED_TRACE(base);
    auto opened = GitRepo::open(tree_.root().string(), base);
    ASSERT_FALSE(opened.ok());
    EXPECT_EQ(opened.error().kind, GitErrorKind::failed);
    EXPECT_EQ(opened.error().message,
              "--diff-base \"" + base +
                  "\" is not a revision: git would take it as an option");
  }
  EXPECT_FALSE(std::filesystem::exists(tree_ / "written"));
  EXPECT_FALSE(std::filesystem::exists(tree_ / "a..b"));
}

TEST_F(GitRunner, ExportedGitDirForAnotherRepositoryIsIgnored) {
  git_init(tree_.root());
  tree_.write("mine.py", "x = 1\n");
  git_commit_all(tree_.root(), "one");
  tree_.write("mine.py", "x = 2\n");
  TempTree other;
  git_init(other.root());
  other.write("theirs.py", "y = 1\n");
  git_commit_all(other.root(), "theirs");
  other.write("theirs.py", "y = 2\n");

  ScopedEnv dir("GIT_DIR", (other / ".git").string());
  ScopedEnv work_tree("GIT_WORK_TREE", other.root().string());
  ScopedEnv index("GIT_INDEX_FILE", (other / ".git/index").string());
  EXPECT_EQ(changed_paths(open_ok()), std::vector<std::string>{"mine.py"});
}

TEST_F(GitRunner, PathsAreLiteralNotPatterns) {
  git_init(tree_.root());
  for (const char* name :
       {"pages/[id].tsx", "pages/i.tsx", "pages/d.tsx", "pages/*.tsx"}) {
    tree_.write(name, "a\nb\n");
  }
  git_commit_all(tree_.root(), "pages");
  tree_.write("pages/[id].tsx", "a\nB\n");
  tree_.write("pages/i.tsx", "A\nb\n");
  tree_.write("pages/d.tsx", "A\nb\n");
  tree_.write("pages/*.tsx", "a\nb\nc\n");
  // Callers exporting the other pathspec modes must not break the run.
  ScopedEnv glob("GIT_GLOB_PATHSPECS", "1");
  ScopedEnv icase("GIT_ICASE_PATHSPECS", "1");
  const OpenedRepo opened = open_ok();
  for (const auto& [name, expected] : std::vector<std::pair<std::string, Hunk>>{
           {"pages/[id].tsx", Hunk{LineRange{2, 2}, LineRange{2, 2}}},
           {"pages/*.tsx", Hunk{std::nullopt, LineRange{3, 3}}}}) {
    SCOPED_TRACE(name);
    auto read = hunks(opened.repo, opened.base, ChangedFile{name, {}, {}});
    ASSERT_TRUE(read.ok()) << read.error().message;
    EXPECT_EQ(read.value(), std::vector<Hunk>{expected});
  }
}

TEST_F(GitRunner, FileNamesGitPrintsAsTheyAre) {
  git_init(tree_.root());
  tree_.write("bad\xFF.py", "x = 1\n");
  tree_.write("back\\slash.py", "x = 1\n");
  tree_.write("sp ace.py", "x = 1\n");
  git_commit_all(tree_.root(), "names");
  for (const char* name : {"bad\xFF.py", "back\\slash.py", "sp ace.py"}) {
    tree_.write(name, "x = 2\n");
  }
  const OpenedRepo opened = open_ok();
  auto list = changed_files(opened.repo, opened.base);
  ASSERT_TRUE(list.ok()) << list.error().message;
  EXPECT_EQ(list.value().invalid_paths,
            std::vector<std::string>{"bad\xEF\xBF\xBD.py"});
  ASSERT_EQ(list.value().files.size(), 2u);
  for (const ChangedFile& file : list.value().files) {
    SCOPED_TRACE(file.path);
    auto read = hunks(opened.repo, opened.base, file);
    ASSERT_TRUE(read.ok()) << read.error().message;
    EXPECT_EQ(read.value(),
              (std::vector<Hunk>{Hunk{LineRange{1, 1}, LineRange{1, 1}}}));
  }
}

TEST_F(GitRunner, RenamesAndPreviousContents) {
  git_init(tree_.root());
  tree_.write("old_name.py", "a\nb\nc\nd\ne\nf\n");
  tree_.write("kept.py", "k = 1\n");
  tree_.write("blob.py", std::string("\xFF\xFE\x00", 3));
  git_commit_all(tree_.root(), "one");
  git(tree_.root(), {"mv", "old_name.py", "new_name.py"});
  tree_.write("new_name.py", "a\nb\nc\nD\ne\nf\n");
  tree_.write("kept.py", "k = 2\n");
  tree_.write("blob.py", "now text\n");
  tree_.write("added.py", "n = 1\n");
  git(tree_.root(), {"add", "-A"});

  const OpenedRepo opened = open_ok();
  auto list = changed_files(opened.repo, opened.base);
  ASSERT_TRUE(list.ok()) << list.error().message;
  std::map<std::string, ChangedFile> by_path;
  for (const ChangedFile& f : list.value().files) by_path[f.path] = f;
  ASSERT_EQ(by_path.size(), 4u);

  const ChangedFile& renamed = by_path["new_name.py"];
  EXPECT_EQ(renamed.old_path, "old_name.py");
  auto renamed_hunks = hunks(opened.repo, opened.base, renamed);
  ASSERT_TRUE(renamed_hunks.ok()) << renamed_hunks.error().message;
  EXPECT_EQ(renamed_hunks.value(),
            (std::vector<Hunk>{Hunk{LineRange{4, 4}, LineRange{4, 4}}}));
  const auto before_rename = old_file(opened.repo, renamed);
  ASSERT_TRUE(before_rename.has_value());
  EXPECT_EQ(before_rename->path, "old_name.py");
  EXPECT_EQ(before_rename->text, "a\nb\nc\nd\ne\nf\n");

  const auto kept = old_file(opened.repo, by_path["kept.py"]);
  ASSERT_TRUE(kept.has_value());
  EXPECT_EQ(kept->path, "kept.py");
  EXPECT_EQ(kept->text, "k = 1\n");

  EXPECT_FALSE(by_path["added.py"].old_blob.has_value());
  EXPECT_FALSE(old_file(opened.repo, by_path["added.py"]).has_value());
  EXPECT_FALSE(old_file(opened.repo, by_path["blob.py"]).has_value());
  ChangedFile missing_blob{"kept.py", {}, std::string(40, 'a')};
  EXPECT_FALSE(old_file(opened.repo, missing_blob).has_value());
}

TEST_F(GitRunner, PreviousContentsAreReadAsTheScanReadsThem) {
  git_init(tree_.root());
  tree_.write("latin1.py", "# coding: latin-1\nx = 1  # caf\xE9\n");
  tree_.write("latin1.txt", "# coding: latin-1\nx = 1  # caf\xE9\n");
  git_commit_all(tree_.root(), "one");
  tree_.write("latin1.py", "# coding: latin-1\nx = 2  # caf\xE9\n");
  tree_.write("latin1.txt", "# coding: latin-1\nx = 2  # caf\xE9\n");
  git(tree_.root(), {"add", "-A"});

  const OpenedRepo opened = open_ok();
  auto list = changed_files(opened.repo, opened.base);
  ASSERT_TRUE(list.ok()) << list.error().message;
  std::map<std::string, ChangedFile> by_path;
  for (const ChangedFile& f : list.value().files) by_path[f.path] = f;
  const auto python = old_file(opened.repo, by_path["latin1.py"]);
  ASSERT_TRUE(python.has_value());
  EXPECT_EQ(python->text, "# coding: latin-1\nx = 1  # caf\xC3\xA9\n");
  EXPECT_FALSE(old_file(opened.repo, by_path["latin1.txt"]).has_value());
}

// A stand-in for git that shows what it was given, or prints a canned
// output, so the error texts can be checked against exact command lines.
class FakeGit : public ::testing::Test {
 protected:
  GitRepo fake(const std::string& script) {
    tree_.write("git", "#!/bin/sh\n" + script);
    ::chmod((tree_ / "git").c_str(), 0755);
    return GitRepo{".", (tree_ / "git").string()};
  }

  TempTree tree_;
};

TEST_F(FakeGit, RunsWithTheDirectoryAndACleanEnvironment) {
  ScopedEnv dir("GIT_DIR", "/elsewhere");
  ScopedEnv glob("GIT_NOGLOB_PATHSPECS", "1");
  ScopedEnv kept("HUSHTALLY_TEST_KEPT", "yes");
  const GitRepo repo = fake(
      "printf '[%s]' \"$@\"; "
      "printf ' %s' \"${GIT_DIR-unset}\" \"${GIT_NOGLOB_PATHSPECS-unset}\" "
      "\"$GIT_LITERAL_PATHSPECS\" \"$HUSHTALLY_TEST_KEPT\"; "
      "printf ' \\377 ' >&2; exit 1\n");
  auto failed = run_git(repo, {"diff", "a b", "--", "x"});
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error().kind, GitErrorKind::failed);
  EXPECT_EQ(failed.error().message, "`git diff a b -- x` failed: \xEF\xBF\xBD");

  const GitRepo talker = fake(
      "printf '[%s]' \"$@\"; "
      "printf ' %s' \"${GIT_DIR-unset}\" \"${GIT_NOGLOB_PATHSPECS-unset}\" "
      "\"$GIT_LITERAL_PATHSPECS\" \"$HUSHTALLY_TEST_KEPT\"; "
      "printf ' \\377'\n");
  auto out = run_git(talker, {"diff", "a b"});
  ASSERT_TRUE(out.ok());
  EXPECT_EQ(out.value(), "[-C][.][diff][a b] unset unset 1 yes \xFF");
  auto text = run_git_text(talker, {"diff", "a b"});
  ASSERT_TRUE(text.ok());
  EXPECT_EQ(text.value(), "[-C][.][diff][a b] unset unset 1 yes \xEF\xBF\xBD");
}

TEST_F(FakeGit, ShapeErrorsNameTheCommand) {
  const GitRepo bad_hunk = fake("printf '+x\\n@@ -a +1 @@\\n'\n");
  auto read = hunks(bad_hunk, DiffBase{}, ChangedFile{"src/app.py", {}, {}});
  ASSERT_FALSE(read.ok());
  EXPECT_EQ(read.error().kind, GitErrorKind::unreadable);
  EXPECT_EQ(read.error().message,
            "cannot read `git diff --no-color --unified=0 --relative HEAD -- "
            "src/app.py` output: unreadable hunk header \"@@ -a +1 @@\"");

  const GitRepo bad_status = fake(
      "printf ':100644 100644 %s %s X\\000a.py\\000' "
      "1111111111111111111111111111111111111111 "
      "2222222222222222222222222222222222222222\n");
  auto list = changed_files(bad_status, DiffBase{});
  ASSERT_FALSE(list.ok());
  EXPECT_EQ(list.error().kind, GitErrorKind::unreadable);
  EXPECT_EQ(list.error().message,
            "cannot read `git diff --raw -z --abbrev=40 --relative HEAD` "
            "output: unknown status \"X\"");

  const GitRepo renamed = fake("printf '[%s]' \"$@\" >&2; exit 1\n");
  auto rename_hunks =
      hunks(renamed, DiffBase{DiffBase::Kind::unborn, ""},
            ChangedFile{"new.py", std::string("old.py"), std::nullopt});
  ASSERT_FALSE(rename_hunks.ok());
  EXPECT_EQ(rename_hunks.error().message,
            "`git diff --no-color --unified=0 --relative --cached -- new.py "
            "old.py` failed: [-C][.][diff][--no-color][--unified=0]"
            "[--relative][--cached][--][new.py][old.py]");
}

TEST(Hints, OnePerKind) {
  EXPECT_EQ(hint_of(GitErrorKind::not_found),
            "install git, or drop --diff to scan the whole tree");
  EXPECT_EQ(hint_of(GitErrorKind::unreadable),
            "this git speaks a diff format hushtally cannot read \xE2\x80\x94 "
            "report it, or drop --diff to scan the whole tree");
}

}  // namespace
}  // namespace hushtally::diff
