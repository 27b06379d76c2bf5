/*
 * Checks how a diff base is resolved and how git's output becomes changed files, line hunks and
 * old file contents. One group of tests builds real repositories in temporary trees, and another
 * puts a shell script in git's place so that arguments, environment and error texts can be
 * compared exactly. The usual path is GitRepo::open, whose result carries a repo and a base, then
 * changed_files with both, and read_blobs for the old blob ids found there. Environment variables
 * and the working directory belong to the whole process, so the scoped guards have to outlive the
 * calls they are meant to affect.
 */
#include "diff/git.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "support/diff_print.h"
#include "support/git_repo.h"
#include "support/temp_tree.h"
#include "util/text.h"

namespace hushtally::diff {
namespace {

using hushtally::testing::git;
using hushtally::testing::git_commit_all;
using hushtally::testing::git_init;
using hushtally::testing::ScopedCwd;
using hushtally::testing::ScopedEnv;
using hushtally::testing::TempTree;

// The helpers here return values, so they cannot use the ASSERT macros, which need a void
// function. They record a failure and hand back an empty value instead, and the test goes on. When
// several expectations fail together, the first message is the one to read.
class GitRunner : public ::testing::Test {
 protected:
  // Leaving out the base passes nullopt, which the tests below see resolved to kind unborn or head
  // depending on whether a commit exists.
  OpenedRepo open_ok(const std::optional<std::string>& base = std::nullopt) {
    auto opened = GitRepo::open(tree_.root().string(), base);
    if (!opened.ok()) {
      ADD_FAILURE() << opened.error().message;
      return {};
    }
    return opened.value();
  }

  // Paths keep the order changed_files gave them, so callers compare against an ordered vector.
  // Names reported in invalid_paths do not show up here.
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

  // rev-parse ends its output with a newline, which has to go before the id can equal an entry of
  // revision_args(). The check keeps pop_back away from an empty string, where it would be
  // undefined.
  std::string head(const std::string& rev = "HEAD") {
    std::string out = git(tree_.root(), {"rev-parse", rev});
    if (!out.empty()) out.pop_back();
    return out;
  }

  // Declared before tree_, so it is constructed first and destroyed last, and covers the whole
  // life of the tree.
  hushtally::testing::HermeticGit hermetic_;
  TempTree tree_;
};

// Opening "." from inside the tree keeps the temporary path out of the message, which can then be
// matched whole. The test relies on the temporary directory not lying inside some other work tree.
TEST_F(GitRunner, OutsideAWorkTreeIsNotARepo) {
  ScopedCwd cwd(tree_.root());
  auto outside = GitRepo::open(".", std::nullopt);
  ASSERT_FALSE(outside.ok());
  EXPECT_EQ(outside.error().kind, GitErrorKind::not_a_repo);
  EXPECT_EQ(outside.error().message, "not inside a git work tree: .");

  // Inside .git, rev-parse succeeds but prints "false".
  git_init(tree_.root());
  // The tree itself is a repository by now, so the refusal can only come from pointing at .git.
  auto in_git_dir = GitRepo::open((tree_ / ".git").string(), std::nullopt);
  ASSERT_FALSE(in_git_dir.ok());
  EXPECT_EQ(in_git_dir.error().kind, GitErrorKind::not_a_repo);
}

// Git can fail to start in two places: open finds no program on PATH, or run_git has a program
// that the system will not execute. Each has its own error kind.
TEST_F(GitRunner, GitMissingOrNotRunnable) {
  {
    TempTree empty_bin;
    // PATH holds a single empty directory, so the lookup has nothing to find. The guard ends with
    // the block.
    ScopedEnv path("PATH", empty_bin.root().string());
    auto opened = GitRepo::open(tree_.root().string(), std::nullopt);
    ASSERT_FALSE(opened.ok());
    EXPECT_EQ(opened.error().kind, GitErrorKind::not_found);
    EXPECT_EQ(opened.error().message, "git not found on PATH");
  }
  // The content is a valid script, so the mode 0644 is the only thing that stops it. With no
  // execute bit set at all, even root gets EACCES, which is 13 in the expected text.
  tree_.write("bin/git", "#!/bin/sh\n");
  ::chmod((tree_ / "bin/git").c_str(), 0644);
  // Built by hand as directory and program, which skips the lookup in open and reaches the spawn
  // itself.
  const GitRepo repo{tree_.root().string(), (tree_ / "bin/git").string()};
  auto run = run_git(repo, {"status"});
  ASSERT_FALSE(run.ok());
  EXPECT_EQ(run.error().kind, GitErrorKind::spawn);
  EXPECT_EQ(run.error().message,
            "cannot run git: Permission denied (os error 13)");
}

// Without a commit there is no HEAD to compare with, so the base becomes the id of git's empty
// tree and tracked files count as wholly added.
TEST_F(GitRunner, UnbornRepositoryComparesTheWorkTreeWithTheEmptyTree) {
  git_init(tree_.root());
  tree_.write("staged.py", "x = 1\n");
  tree_.write("intended.py", "y = 1\n");
  tree_.write("untracked.py", "z = 1\n");
  git(tree_.root(), {"add", "staged.py"});
  // With -N the index records the path but not its content. That is enough for git diff to list
  // the file, while untracked.py stays out, hence two files below.
  git(tree_.root(), {"add", "-N", "intended.py"});
  // Edited after staging: the work tree is what is compared.
  tree_.write("staged.py", "x = 1\nx = 2\n");
  const OpenedRepo opened = open_ok();
  EXPECT_EQ(opened.base.kind, DiffBase::Kind::unborn);
  EXPECT_EQ(
      opened.base.revision_args(),
      std::vector<std::string>{"4b825dc642cb6eb9a060e54bf8d69288fbee4904"});
  auto list = changed_files(opened.repo, opened.base);
  ASSERT_TRUE(list.ok()) << list.error().message;
  ASSERT_EQ(list.value().files.size(), 2u);
  EXPECT_EQ(list.value().files[0].path, "intended.py");
  EXPECT_EQ(list.value().files[1].path, "staged.py");
  EXPECT_EQ(list.value().files[1].hunks,
            (std::vector<Hunk>{Hunk{std::nullopt, LineRange{1, 2}}}));
}

// The base is pinned to the full commit id, not the word HEAD. The edit to b.py is never staged,
// so it is found only if the work tree is one side of the comparison.
TEST_F(GitRunner, HeadComparesTheWorkTreeWithTheLastCommit) {
  git_init(tree_.root());
  tree_.write("a.py", "x = 1\n");
  tree_.write("b.py", "y = 1\n");
  git_commit_all(tree_.root(), "one");
  tree_.write("b.py", "y = 2\n");
  const OpenedRepo opened = open_ok();
  EXPECT_EQ(opened.base.kind, DiffBase::Kind::head);
  EXPECT_EQ(opened.base.revision_args(), std::vector<std::string>{head()});
  EXPECT_EQ(changed_paths(opened), std::vector<std::string>{"b.py"});
}

// The history forks once: feature adds feature.py, and main later adds later_on_main.py. Whether
// later_on_main.py appears in a result shows if the comparison began at main's tip or at the fork
// point.
TEST_F(GitRunner, PlainBaseUsesTheMergeBaseAndRangesTheirEnds) {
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
  // HEAD must be feature from here on, since the plain base and the ranges with an empty end are
  // resolved against it.
  git(tree_.root(), {"checkout", "-q", "feature"});
  const std::string main = head("main");
  const std::string feature = head("feature");

  const OpenedRepo commit = open_ok("main");
  EXPECT_EQ(commit.base.kind, DiffBase::Kind::commit);
  // A single revision leaves the work tree as the other side. The ranges below give two revisions
  // and compare commits only.
  EXPECT_EQ(commit.base.revision_args(), std::vector<std::string>{fork_point});
  EXPECT_EQ(changed_paths(commit), std::vector<std::string>{"feature.py"});

  // Two dots compare the ends, three the fork point with the end; an empty
  // end is HEAD.
  struct Row {
    std::string range;
    std::vector<std::string> revisions;
    std::vector<std::string> changed;
  };
  // In "main..feature" later_on_main.py counts as changed because feature lacks it. In "...main"
  // the empty left end is feature, so the comparison runs from the fork point to main and lists
  // only what main added.
  for (const Row& row : std::vector<Row>{
           {"main..feature",
            {main, feature},
            {"feature.py", "later_on_main.py"}},
           {"main..", {main, feature}, {"feature.py", "later_on_main.py"}},
           {"main...feature", {fork_point, feature}, {"feature.py"}},
           {"feature...main", {fork_point, main}, {"later_on_main.py"}},
           {"...main", {fork_point, main}, {"later_on_main.py"}},
       }) {
    SCOPED_TRACE(row.range);
    const OpenedRepo opened = open_ok(row.range);
    EXPECT_EQ(opened.base.kind, DiffBase::Kind::range);
    EXPECT_EQ(opened.base.revision_args(), row.revisions);
    EXPECT_EQ(changed_paths(opened), row.changed);
  }
}

// A base is resolved to a commit before any diff runs. "HEAD:a.py" does name an object, but a
// blob, so peeling it with ^{commit} fails just as an unknown name does.
TEST_F(GitRunner, BaseThatIsNotACommitIsRefusedNamingTheOption) {
  git_init(tree_.root());
  tree_.write("a.py", "x = 1\n");
  git_commit_all(tree_.root(), "one");
  // A directory named like the base: git diff would have read it as a
  // path and compared nothing.
  tree_.write("gone/x.py", "");
  // The message quotes the whole option but blames one end of a range. For "main..gone" the left
  // end resolves and "gone" is reported; "--output=a..b" splits at the dots, and its left end
  // "--output=a" fails first.
  struct Row {
    std::string base;
    std::string rev;  // the revision rev-parse is asked about
  };
  for (const Row& row : std::vector<Row>{
           {"nosuchbranch", "nosuchbranch"},
           {"gone", "gone"},
           {".", "."},
           {"HEAD:a.py", "HEAD:a.py"},
           {"main..gone", "gone"},
           {"gone...main", "gone"},
           // git would read these as options if they reached it as such.
           {"--output=written", "--output=written"},
           {"--output=a..b", "--output=a"},
       }) {
    SCOPED_TRACE(row.base);
    auto opened = GitRepo::open(tree_.root().string(), row.base);
    ASSERT_FALSE(opened.ok());
    EXPECT_EQ(opened.error().kind, GitErrorKind::failed);
    // What follows "fatal: " is git's own wording, which can differ between versions, so the
    // comparison stops there.
    const std::string prefix =
        "--diff-base " + util::quote_literal(row.base) +
        " does not name a commit here: `git rev-parse --verify "
        "--end-of-options " +
        row.rev + "^{commit}` failed: fatal: ";
    EXPECT_EQ(opened.error().message.substr(0, prefix.size()), prefix);
    // Git ends its error text with a newline, which must not reach the message.
    EXPECT_NE(opened.error().message.back(), '\n');
    EXPECT_EQ(hint_of(opened.error()), hint_of(GitErrorKind::failed));
  }
  // Had git diff taken these bases as its --output option, it would have created files with these
  // names in the tree.
  EXPECT_FALSE(std::filesystem::exists(tree_ / "written"));
  EXPECT_FALSE(std::filesystem::exists(tree_ / "a..b"));
}

// Histories that share nothing compare from the base itself; a shallow
// clone only looks unrelated because its history was cut, and comparing
// from the base's tip would blame the change for what the base did since.
TEST_F(GitRunner, NoMergeBaseIsAnErrorOnlyInAShallowClone) {
  // The fork has the same shape as before: feature and main each have one commit after "fork
  // point". Later steps rely on main being exactly one commit past it.
  git_init(tree_.root());
  tree_.write("base.py", "x = 1\n");
  git_commit_all(tree_.root(), "fork point");
  git(tree_.root(), {"checkout", "-q", "-b", "feature"});
  tree_.write("feature.py", "f = 1\n");
  git_commit_all(tree_.root(), "feature work");
  git(tree_.root(), {"checkout", "-q", "main"});
  tree_.write("base.py", "x = 2\n");
  git_commit_all(tree_.root(), "main moves on");
  // An orphan branch starts without a parent. Its first commit shares no ancestor with main even
  // though main's files are still in the index, so the base has to be main's own tip.
  git(tree_.root(), {"checkout", "-q", "--orphan", "unrelated"});
  tree_.write("other.py", "o = 1\n");
  git_commit_all(tree_.root(), "a history of its own");
  const OpenedRepo unrelated = open_ok("main");
  EXPECT_EQ(unrelated.base.revision_args(),
            std::vector<std::string>{head("main")});

  TempTree clone;
  git(clone.root(), {"clone", "-q", "--depth", "1", "--branch", "feature",
                     "file://" + tree_.root().string(), "."});
  // A clone with --depth follows one branch only, so main has to be fetched into its own tracking
  // ref. Depth 1 again leaves that tip without its parent, and the two tips have no visible common
  // ancestor.
  git(clone.root(), {"fetch", "-q", "--depth", "1", "origin",
                     "main:refs/remotes/origin/main"});
  // Both spellings need a merge base, the first implicitly and the second through its three dots,
  // so both must fail the same way.
  for (const std::string base : {"origin/main", "origin/main...HEAD"}) {
    SCOPED_TRACE(base);
    auto opened = GitRepo::open(clone.root().string(), base);
    ASSERT_FALSE(opened.ok());
    EXPECT_EQ(opened.error().kind, GitErrorKind::shallow);
    const std::string start =
        "this clone is shallow, and its history stops before --diff-base " +
        util::quote_literal(base) + " and ";
    EXPECT_EQ(opened.error().message.substr(0, start.size()), start);
    EXPECT_NE(opened.error().message.find("`git merge-base "),
              std::string::npos);
    EXPECT_NE(hint_of(opened.error()).find("git fetch --unshallow"),
              std::string::npos);
  }
  // Two dots need no merge base.
  EXPECT_TRUE(GitRepo::open(clone.root().string(), "origin/main..HEAD").ok());
  // With the missing history fetched, the same base resolves to the fork point, which is main~1.
  // The substr keeps the 40 hex digits of the id and drops the newline.
  git(clone.root(), {"fetch", "-q", "--unshallow", "origin"});
  auto deepened = GitRepo::open(clone.root().string(), "origin/main");
  ASSERT_TRUE(deepened.ok()) << deepened.error().message;
  EXPECT_EQ(deepened.value().base.revision_args(),
            std::vector<std::string>{
                git(tree_.root(), {"rev-parse", "main~1"}).substr(0, 40)});
}

// Both repositories have an uncommitted edit. If the exported variables were obeyed, the list
// would show theirs.py, so the result tells which repository was read.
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

  // Exported only after both repositories are set up, so the setup commands above run without
  // them.
  ScopedEnv dir("GIT_DIR", (other / ".git").string());
  ScopedEnv work_tree("GIT_WORK_TREE", other.root().string());
  ScopedEnv index("GIT_INDEX_FILE", (other / ".git/index").string());
  EXPECT_EQ(changed_paths(open_ok()), std::vector<std::string>{"mine.py"});
}

// Each file's hunks come from its own section of the one patch, whatever
// its name: no name can match another file's section.
TEST_F(GitRunner, EveryFileGetsItsOwnHunks) {
  git_init(tree_.root());
  const std::vector<std::string> names = {
      "pages/[id].tsx", "pages/i.tsx", "pages/*.tsx", "sp ace.py",
      "a b/c d.py",     "a\\b.py",     "a/b.py",      "t\xC3\xA9st.py",
      "tab\there.py",   "quo\"te.py",  "new\nline.py"};
  for (const std::string& name : names) tree_.write(name, "a\nb\nc\n");
  git_commit_all(tree_.root(), "names");
  // File k gets line k + 1 appended, so every file's hunk differs.
  for (std::size_t k = 0; k < names.size(); ++k) {
    std::string text = "a\nb\nc\n";
    for (std::size_t i = 0; i <= k; ++i) text += "x\n";
    tree_.write(names[k], text);
  }
  // Tells git to treat pathspecs as globs. Asking for files one at a time by name would then
  // return hunks of other files for the bracket and star names.
  ScopedEnv glob("GIT_GLOB_PATHSPECS", "1");
  const OpenedRepo opened = open_ok();
  auto list = changed_files(opened.repo, opened.base);
  ASSERT_TRUE(list.ok()) << list.error().message;
  std::map<std::string, std::vector<Hunk>> by_path;
  for (const ChangedFile& f : list.value().files) by_path[f.path] = f.hunks;
  // Equal sizes show that no two names were merged and none was lost. A wrong name would still be
  // caught below, where looking it up creates an empty hunk list.
  ASSERT_EQ(by_path.size(), names.size());
  for (std::size_t k = 0; k < names.size(); ++k) {
    SCOPED_TRACE(names[k]);
    const auto count = static_cast<std::uint32_t>(k + 1);
    EXPECT_EQ(by_path[names[k]],
              (std::vector<Hunk>{Hunk{std::nullopt, LineRange{4, 3 + count}}}));
  }
}

// The byte FF never occurs in UTF-8, so that path cannot be passed on as text. It is reported with
// U+FFFD in place of the byte, and leaving it out must not shift the hunks of ok.py, whose section
// is in the same patch.
TEST_F(GitRunner, PathsThatAreNotUtf8AreListedApart) {
  git_init(tree_.root());
  tree_.write("bad\xFF.py", "x = 1\n");
  tree_.write("ok.py", "x = 1\n");
  git_commit_all(tree_.root(), "names");
  tree_.write("bad\xFF.py", "x = 2\n");
  tree_.write("ok.py", "x = 2\n");
  const OpenedRepo opened = open_ok();
  auto list = changed_files(opened.repo, opened.base);
  ASSERT_TRUE(list.ok()) << list.error().message;
  EXPECT_EQ(list.value().invalid_paths,
            std::vector<std::string>{"bad\xEF\xBF\xBD.py"});
  ASSERT_EQ(list.value().files.size(), 1u);
  EXPECT_EQ(list.value().files[0].hunks,
            (std::vector<Hunk>{Hunk{LineRange{1, 1}, LineRange{1, 1}}}));
}

TEST_F(GitRunner, RenamesAndBlobs) {
  git_init(tree_.root());
  // Five of the six lines survive the edit below, well above git's default of 50 percent
  // similarity for a rename.
  tree_.write("old_name.py", "a\nb\nc\nd\ne\nf\n");
  tree_.write("kept.py", "k = 1\n");
  // The explicit length keeps the NUL, which a plain literal would lose. A NUL near the start is
  // what makes git call a file binary.
  tree_.write("blob.py", std::string("\xFF\xFE\x00", 3));
  git_commit_all(tree_.root(), "one");
  git(tree_.root(), {"mv", "old_name.py", "new_name.py"});
  tree_.write("new_name.py", "a\nb\nc\nD\ne\nf\n");
  tree_.write("kept.py", "k = 2\n");
  tree_.write("blob.py", "now text\n");
  tree_.write("added.py", "n = 1\n");
  // new_name.py and added.py have to be in the index, as git diff against a commit leaves
  // untracked files out.
  git(tree_.root(), {"add", "-A"});

  const OpenedRepo opened = open_ok();
  auto list = changed_files(opened.repo, opened.base);
  ASSERT_TRUE(list.ok()) << list.error().message;
  std::map<std::string, ChangedFile> by_path;
  for (const ChangedFile& f : list.value().files) by_path[f.path] = f;
  ASSERT_EQ(by_path.size(), 4u);

  // The reference stays valid through the later by_path lookups, because std::map does not move
  // its elements.
  const ChangedFile& renamed = by_path["new_name.py"];
  EXPECT_EQ(renamed.old_path, "old_name.py");
  EXPECT_EQ(renamed.hunks,
            (std::vector<Hunk>{Hunk{LineRange{4, 4}, LineRange{4, 4}}}));
  EXPECT_EQ(by_path["blob.py"].hunks,
            (std::vector<Hunk>{Hunk{LineRange{1, 1}, LineRange{1, 1}}}));
  // A new file has nothing on the old side, so callers must test old_blob before they dereference
  // it.
  EXPECT_FALSE(by_path["added.py"].old_blob.has_value());

  // One cat-file for every blob, in the order asked; nothing for one git
  // does not have.
  auto blobs = read_blobs(opened.repo,
                          {*renamed.old_blob, *by_path["kept.py"].old_blob,
                           std::string(40, 'a'), *by_path["blob.py"].old_blob});
  ASSERT_TRUE(blobs.ok()) << blobs.error().message;
  // Results line up with the requests by index. The unknown id of forty 'a' leaves nullopt in its
  // slot instead of shortening the list, and blob.py returns its committed bytes, NUL included,
  // not the text now in the work tree.
  EXPECT_EQ(blobs.value(), (std::vector<std::optional<std::string>>{
                               "a\nb\nc\nd\ne\nf\n", "k = 1\n", std::nullopt,
                               std::string("\xFF\xFE\x00", 3)}));
}

// What a repository, its user or the calling environment can set to change
// what git diff prints. None of it may change the hunks read: a binary or
// external diff would hide added lines, wider context would report
// untouched ones, and other prefixes or quoting would lose the sections.
struct HostileSetting {
  // Becomes part of the test's name, so it must be unique in the suite and use only letters,
  // digits and underscores.
  const char* name;
  // Written to the repository's own config by the test, whereas env below is exported to the
  // process while the diff runs.
  std::vector<std::pair<std::string, std::string>> config;
  std::vector<std::pair<std::string, std::string>> env;
  std::string attributes;  // .gitattributes, as a change could add it
  // googletest finds this by argument-dependent lookup and uses it to show the parameter; without
  // it a failure would print raw bytes.
  friend void PrintTo(const HostileSetting& h, std::ostream* os) {
    *os << h.name;
  }
};

class HostileSettings : public ::testing::TestWithParam<HostileSetting> {};

// The same edits are read under each setting and must give the same hunks. The edits are chosen so
// that a setting that took effect would show: close hunks could merge, a copy or rename could
// change form, and a NUL could turn a file binary.
TEST_P(HostileSettings, ChangeTheHunksOfNoFile) {
  hushtally::testing::HermeticGit hermetic;
  TempTree tree;
  git_init(tree.root());
  std::string lines;
  for (int i = 1; i <= 12; ++i) lines += "l" + std::to_string(i) + " = 1\n";
  tree.write("a.py", lines);
  tree.write("nul.js", "f();\n");
  tree.write("t\xC3\xA9st.py", "x = 1\n");
  std::string other_lines;
  for (int i = 1; i <= 12; ++i)
    other_lines += "m" + std::to_string(i) + " = 1\n";
  tree.write("old.py", other_lines);
  git_commit_all(tree.root(), "base");
  std::string edited = lines;
  edited.replace(edited.find("l5 = 1"), 6, "l5 = 2");
  edited.replace(edited.find("l7 = 1"), 6, "l7 = 2");
  tree.write("a.py", edited);
  // Identical to the committed a.py, which changes in the same diff. With copy detection on, git
  // would report an exact copy without hunks; the expected result is twelve added lines.
  tree.write("copy.py", lines);
  tree.write("nul.js", std::string("f();\ng(); // \0 # noqa\n", 21));
  tree.write("t\xC3\xA9st.py", "x = 2\n");
  // Used by the OrderFile setting, which puts nul.js first in the output. It is written for each
  // setting and left out of the comparison later.
  tree.write("order", "nul.js\n*\n");
  std::filesystem::remove(tree / "old.py");
  std::string moved = other_lines;
  moved.replace(moved.find("m3 = 1"), 6, "m3 = 2");
  tree.write("moved.py", moved);
  if (!GetParam().attributes.empty()) {
    tree.write(".gitattributes", GetParam().attributes);
  }
  // Staging comes before the config and environment are applied, so those can only affect the
  // reads under test.
  git(tree.root(), {"add", "-A"});
  for (const auto& [key, value] : GetParam().config) {
    git(tree.root(), {"config", key, value});
  }
  // The guards have to last until the end of the test, as one local to the loop would be gone
  // after its iteration. Holding them by pointer lets the vector grow without moving the guards
  // themselves.
  std::vector<std::unique_ptr<ScopedEnv>> env;
  for (const auto& [name, value] : GetParam().env) {
    env.push_back(std::make_unique<ScopedEnv>(name, value));
  }

  auto opened = GitRepo::open(tree.root().string(), std::nullopt);
  ASSERT_TRUE(opened.ok()) << opened.error().message;
  auto list = changed_files(opened.value().repo, opened.value().base);
  ASSERT_TRUE(list.ok()) << list.error().message;
  std::map<std::string, std::vector<Hunk>> hunks;
  for (const ChangedFile& f : list.value().files) {
    // Both files exist to carry a setting, and .gitattributes is present only for some of them, so
    // neither belongs in the shared expectation.
    if (f.path != ".gitattributes" && f.path != "order")
      hunks[f.path] = f.hunks;
  }
  const std::map<std::string, std::vector<Hunk>> expected = {
      {"a.py",
       {Hunk{LineRange{5, 5}, LineRange{5, 5}},
        Hunk{LineRange{7, 7}, LineRange{7, 7}}}},
      {"copy.py", {Hunk{std::nullopt, LineRange{1, 12}}}},
      {"moved.py", {Hunk{LineRange{3, 3}, LineRange{3, 3}}}},
      {"nul.js", {Hunk{std::nullopt, LineRange{2, 2}}}},
      {"t\xC3\xA9st.py", {Hunk{LineRange{1, 1}, LineRange{1, 1}}}},
  };
  EXPECT_EQ(hunks, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, HostileSettings,
    ::testing::Values(
        HostileSetting{"None", {}, {}, ""},
        HostileSetting{"AttributeNoDiff", {}, {}, "*.py -diff\n*.js -diff\n"},
        HostileSetting{"AttributeBinary", {}, {}, "* binary\n"},
        HostileSetting{"Textconv",
                       {{"diff.shift.textconv", "sed 1d"}},
                       {},
                       "*.py diff=shift\n"},
        HostileSetting{"DriverCommand",
                       {{"diff.shift.command", "true"}},
                       {},
                       "*.py diff=shift\n"},
        HostileSetting{"DiffExternal", {{"diff.external", "true"}}, {}, ""},
        HostileSetting{
            "GitExternalDiff", {}, {{"GIT_EXTERNAL_DIFF", "true"}}, ""},
        HostileSetting{"GitDiffOpts", {}, {{"GIT_DIFF_OPTS", "-u5"}}, ""},
        HostileSetting{
            "InterHunkContextParameter",
            {},
            {{"GIT_CONFIG_PARAMETERS", "'diff.interhunkcontext'='10'"}},
            ""},
        HostileSetting{
            "InterHunkContext", {{"diff.interHunkContext", "10"}}, {}, ""},
        HostileSetting{"ContextCount",
                       {},
                       {{"GIT_CONFIG_COUNT", "1"},
                        {"GIT_CONFIG_KEY_0", "diff.context"},
                        {"GIT_CONFIG_VALUE_0", "5"}},
                       ""},
        HostileSetting{
            "BigFileThreshold", {{"core.bigFileThreshold", "1"}}, {}, ""},
        HostileSetting{"NoPrefix", {{"diff.noprefix", "true"}}, {}, ""},
        HostileSetting{
            "MnemonicPrefix", {{"diff.mnemonicPrefix", "true"}}, {}, ""},
        HostileSetting{"QuotePathOff", {{"core.quotePath", "false"}}, {}, ""},
        HostileSetting{"QuotePathOffParameter",
                       {},
                       {{"GIT_CONFIG_PARAMETERS", "'core.quotepath'='false'"}},
                       ""},
        HostileSetting{"Copies", {{"diff.renames", "copies"}}, {}, ""},
        HostileSetting{"NoRenames", {{"diff.renames", "false"}}, {}, ""},
        HostileSetting{"Colors",
                       {{"color.ui", "always"}, {"color.diff", "always"}},
                       {},
                       ""},
        HostileSetting{"SuppressBlankEmpty",
                       {{"diff.suppressBlankEmpty", "true"}},
                       {},
                       ""},
        HostileSetting{"OrderFile", {{"diff.orderFile", "order"}}, {}, ""},
        HostileSetting{"Relative", {{"diff.relative", "true"}}, {}, ""},
        HostileSetting{"SubmoduleLog", {{"diff.submodule", "log"}}, {}, ""},
        HostileSetting{"EveryOneAtOnce",
                       {{"core.bigFileThreshold", "1"},
                        {"diff.external", "true"},
                        {"diff.noprefix", "true"},
                        {"core.quotePath", "false"},
                        {"diff.renames", "copies"},
                        {"color.ui", "always"}},
                       {{"GIT_DIFF_OPTS", "-u5"}},
                       "* binary\n"}),
    [](const auto& test) { return std::string(test.param.name); });

// A stand-in for git that shows what it was given, or prints a canned
// output, so the error texts can be checked against exact command lines.
class FakeGit : public ::testing::Test {
 protected:
  // Each call overwrites the same file, so a GitRepo from an earlier call would run the newer
  // script. Finish with one fake before making the next. The file is named git so that a PATH
  // lookup can find it too.
  GitRepo fake(const std::string& script) {
    tree_.write("git", "#!/bin/sh\n" + script);
    ::chmod((tree_ / "git").c_str(), 0755);
    return GitRepo{".", (tree_ / "git").string()};
  }

  TempTree tree_;
};

TEST_F(FakeGit, RunsWithTheDirectoryAndACleanEnvironment) {
  // Three fates are covered: the first four variables must be removed, GIT_OPTIONAL_LOCKS must
  // change from 1 to 0, and the unrelated last one must pass through.
  const std::vector<std::pair<std::string, std::string>> exported = {
      {"GIT_DIR", "/elsewhere"},     {"GIT_NOGLOB_PATHSPECS", "1"},
      {"GIT_EXTERNAL_DIFF", "true"}, {"GIT_DIFF_OPTS", "-u5"},
      {"GIT_OPTIONAL_LOCKS", "1"},   {"HUSHTALLY_TEST_KEPT", "yes"}};
  std::vector<std::unique_ptr<ScopedEnv>> env;
  for (const auto& [name, value] : exported) {
    env.push_back(std::make_unique<ScopedEnv>(name, value));
  }
  // The shell repeats '[%s]' for each argument, so "a b" shows up as a single one. ${NAME-unset}
  // prints "unset" only for a missing variable; one that was merely emptied would print nothing
  // and fail the comparison.
  const std::string show =
      "printf '[%s]' \"$@\"; "
      "printf ' %s' \"${GIT_DIR-unset}\" \"${GIT_NOGLOB_PATHSPECS-unset}\" "
      "\"${GIT_EXTERNAL_DIFF-unset}\" \"${GIT_DIFF_OPTS-unset}\" "
      "\"$GIT_LITERAL_PATHSPECS\" \"$GIT_OPTIONAL_LOCKS\" "
      "\"$HUSHTALLY_TEST_KEPT\"; ";
  const GitRepo repo = fake(show + "printf ' \\377 ' >&2; exit 1\n");
  auto failed = run_git(repo, {"diff", "a b", "--", "x"});
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error().kind, GitErrorKind::failed);
  // The message gives the command without the -C option that was really passed, takes its reason
  // from stderr, trims the spaces around it, and replaces the invalid byte with U+FFFD.
  EXPECT_EQ(failed.error().message, "`git diff a b -- x` failed: \xEF\xBF\xBD");

  const GitRepo talker = fake(show + "printf ' \\377'\n");
  const std::string shown =
      "[-C][.][diff][a b] unset unset unset unset 1 0 yes ";
  auto out = run_git(talker, {"diff", "a b"});
  ASSERT_TRUE(out.ok());
  // run_git returns the raw byte, while run_git_text below replaces it. Content that must stay
  // exact needs the first.
  EXPECT_EQ(out.value(), shown + "\xFF");
  auto text = run_git_text(talker, {"diff", "a b"});
  ASSERT_TRUE(text.ok());
  EXPECT_EQ(text.value(), shown + "\xEF\xBF\xBD");
}

TEST_F(FakeGit, ErrorsNameTheCommandThatRan) {
  // Built by hand, as the scripts never look an id up. The 40 digits only need to be recognisable
  // in the command line.
  const DiffBase head{DiffBase::Kind::head, "", std::string(40, '1'),
                      std::nullopt};
  // Spelled out in full, so a change to the options changed_files passes has to be repeated here.
  // The options given explicitly are what override the settings tried above.
  const std::string diff_command =
      "git -c core.quotePath=true diff --raw -z -p --no-abbrev --unified=0 "
      "--inter-hunk-context=0 --no-color --no-ext-diff --no-textconv --text "
      "--find-renames --src-prefix=a/ --dst-prefix=b/ --submodule=short "
      "--relative " +
      std::string(40, '1') + " --";
  const GitRepo bad_hunk = fake(
      "printf ':100644 100644 %s %s M\\000a.py\\000\\000' "
      "1111111111111111111111111111111111111111 "
      "2222222222222222222222222222222222222222\n"
      "printf 'diff --git a/a.py b/a.py\\n@@ -a +1 @@\\n'\n");
  // The script prints one raw record, an empty NUL-terminated field that ends the list, and then a
  // patch whose old position is "a" instead of a number. The list parses, and the error quotes the
  // hunk header.
  auto read = changed_files(bad_hunk, head);
  ASSERT_FALSE(read.ok());
  EXPECT_EQ(read.error().kind, GitErrorKind::unreadable);
  EXPECT_EQ(read.error().message,
            "cannot read `" + diff_command +
                "` output: unreadable hunk header \"@@ -a +1 @@\"");

  const GitRepo bad_status = fake(
      "printf ':100644 100644 %s %s X\\000a.py\\000' "
      "1111111111111111111111111111111111111111 "
      "2222222222222222222222222222222222222222\n");
  // The record is well formed except for its status letter, so the error must name the status and
  // not the missing patch.
  auto list = changed_files(bad_status, head);
  ASSERT_FALSE(list.ok());
  EXPECT_EQ(list.error().kind, GitErrorKind::unreadable);
  EXPECT_EQ(list.error().message,
            "cannot read `" + diff_command + "` output: unknown status \"X\"");

  const GitRepo failing = fake("printf '[%s]' \"$@\" >&2; exit 1\n");
  const DiffBase range{DiffBase::Kind::range, "a..b", std::string(40, '1'),
                       std::string(40, '2')};
  auto failed = changed_files(failing, range);
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error().kind, GitErrorKind::failed);
  // Cuts the final " --", three characters, to place the second revision before it. The separator
  // has to stay last so that git cannot take a revision for a path.
  const std::string range_command =
      diff_command.substr(0, diff_command.size() - 3) + ' ' +
      std::string(40, '2') + " --";
  // The 11 extra characters are the opening backtick and the ten of "` failed: ". After them comes
  // the script's echo of its arguments, which is not compared.
  EXPECT_EQ(failed.error().message.substr(0, range_command.size() + 11),
            "`" + range_command + "` failed: ");

  // A cat-file that stops short is unreadable, not a file without content.
  const GitRepo short_batch = fake("printf '%s blob 10\\nabc' x\n");
  // The header announces 10 bytes and only "abc" follows, so the reader must notice the shortfall
  // of 7 instead of returning the three bytes.
  auto blobs = read_blobs(short_batch, {std::string(40, '3')});
  ASSERT_FALSE(blobs.ok());
  EXPECT_EQ(blobs.error().message,
            "cannot read `git cat-file --batch` output: the output ends "
            "inside an object");
}

TEST_F(FakeGit, ARefusedRepositoryShowsGitsReasonAndWhatToTrust) {
  // The returned GitRepo is not needed: open finds the script through PATH. Only the first line of
  // this output should reach the message, without "fatal: " and without git's advice.
  fake(
      "printf \"fatal: detected dubious ownership in repository at "
      "'/srv/x'\\nTo add an exception for this directory, call:\\n\\n"
      "\\tgit config --global --add safe.directory /srv/x\\n\" >&2\n"
      "exit 128\n");
  // The script is now the only program on PATH. It still runs because /bin/sh is named by its full
  // path and printf, echo and exit are built into the shell.
  ScopedEnv path("PATH", tree_.root().string());
  ScopedCwd cwd(tree_.root());
  auto opened = GitRepo::open(".", std::nullopt);
  ASSERT_FALSE(opened.ok());
  EXPECT_EQ(opened.error().kind, GitErrorKind::refused);
  EXPECT_EQ(opened.error().message,
            "git refuses to read this repository: detected dubious ownership "
            "in repository at '/srv/x'");
  // No .git above: the kind's hint.
  EXPECT_EQ(hint_of(opened.error()), hint_of(GitErrorKind::refused));

  // The work tree's top, found as git finds it, in a command to paste.
  tree_.write("top dir/.git/HEAD", "");
  // Writing a file creates the directory to start from, one level below the one holding .git, so
  // the hint has to search upwards.
  tree_.write("top dir/sub/x", "");
  // Guards are destroyed in reverse order, so this one ends before cwd does.
  ScopedCwd below(tree_ / "top dir/sub");
  auto named = GitRepo::open(".", std::nullopt);
  ASSERT_FALSE(named.ok());
  // canonical resolves links in the temporary path, matching the path the hint prints. The space
  // in "top dir" shows why the command quotes it.
  const std::string top =
      std::filesystem::canonical(tree_ / "top dir").string();
  EXPECT_EQ(hint_of(named.error()),
            "if you trust whoever owns it, mark it safe with `git config "
            "--global --add safe.directory '" +
                top + "'` (in CI, before hushtally runs), or run as its owner");

  // Any other failure of the first run means no work tree.
  fake("echo 'fatal: not a git repository' >&2; exit 128\n");
  // This script exits with 128 as the refusing one did, so the two kinds can only be told apart by
  // what git wrote.
  auto not_a_repo = GitRepo::open(".", std::nullopt);
  ASSERT_FALSE(not_a_repo.ok());
  EXPECT_EQ(not_a_repo.error().kind, GitErrorKind::not_a_repo);
}

// These are the fixed texts looked up by kind alone. The overload that takes a whole error can be
// more specific, as the safe.directory hint above shows.
TEST(Hints, OnePerKind) {
  EXPECT_EQ(hint_of(GitErrorKind::not_found),
            "install git, or drop --diff to scan the whole tree");
  EXPECT_EQ(hint_of(GitErrorKind::unreadable),
            "this git speaks a diff format hushtally cannot read \xE2\x80\x94 "
            "report it, or drop --diff to scan the whole tree");
}

}  // namespace
}  // namespace hushtally::diff
