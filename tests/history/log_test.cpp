#include "history/log.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/git_repo.h"
#include "support/temp_tree.h"

namespace hushtally::history {

void PrintTo(const TreeEntry& entry, std::ostream* os) {
  *os << entry.path << " kind " << static_cast<int>(entry.kind) << " "
      << entry.blob;
}

namespace {

using hushtally::testing::git;
using hushtally::testing::git_commit_all;
using hushtally::testing::git_init;
using hushtally::testing::TempTree;

const std::string k_a(40, 'a');
const std::string k_b(40, 'b');
const std::string k_c(40, 'c');
const std::string k_zero(40, '0');

// What `git log -z --raw --format=...` prints: a header, a line feed before
// the first record, each record and its path.
std::string log_output() {
  std::string out;
  out += "commit " + k_a + " 100 101 2024-01-01T00:00:00+00:00 " + k_b;
  out += '\0';
  out += "\n:100644 100644 " + k_b + ' ' + k_c + " M";
  out += '\0';
  out += "src/a b.py";
  out += '\0';
  out += ":100644 000000 " + k_c + ' ' + k_zero + " D";
  out += '\0';
  out += "gone.py";
  out += '\0';
  out += ":000000 120000 " + k_zero + ' ' + k_c + " A";
  out += '\0';
  out += "link";
  out += '\0';
  out += ":100644 160000 " + k_b + ' ' + k_c + " T";
  out += '\0';
  out += "commit \xff.py";  // a path that looks like a header
  out += '\0';
  // A commit that changed nothing, and a root commit.
  out += "commit " + k_b + " 90 91 2023-12-31T23:00:00-01:00 " + k_c;
  out += '\0';
  out += "commit " + k_c + " 80 81 2023-12-30T00:00:00+00:00 ";
  out += '\0';
  out += "\n:000000 100755 " + k_zero + ' ' + k_a + " A";
  out += '\0';
  out += "run";
  out += '\0';
  return out;
}

void expect_log(const std::vector<Commit>& commits) {
  ASSERT_EQ(commits.size(), 3u);
  EXPECT_EQ(commits[0].id, k_a);
  EXPECT_EQ(commits[0].parents, std::vector<std::string>{k_b});
  EXPECT_EQ(commits[0].author_time, 100);
  EXPECT_EQ(commits[0].commit_time, 101);
  EXPECT_EQ(commits[0].author_date, "2024-01-01T00:00:00+00:00");
  EXPECT_EQ(commits[0].changes,
            (std::vector<TreeEntry>{
                {"src/a b.py", EntryKind::regular_file, k_c,
                 EntryKind::regular_file, k_b},
                {"gone.py", EntryKind::none, "", EntryKind::regular_file, k_c},
                {"link", EntryKind::other, "", EntryKind::none, ""},
                {"commit \xff.py", EntryKind::other, "",
                 EntryKind::regular_file, k_b},
            }));
  EXPECT_TRUE(commits[1].changes.empty());
  EXPECT_TRUE(commits[2].parents.empty());
  EXPECT_EQ(commits[2].changes,
            (std::vector<TreeEntry>{
                {"run", EntryKind::regular_file, k_a, EntryKind::none, ""}}));
}

TEST(LogReader, ReadsCommitsAndTheEntriesTheyChanged) {
  LogReader whole;
  whole.feed(log_output());
  auto read = whole.finish();
  ASSERT_TRUE(read.ok()) << read.error();
  expect_log(read.value());
}

TEST(LogReader, ReadsTheSameOneByteAtATime) {
  LogReader bytes;
  for (const char c : log_output()) bytes.feed(std::string_view(&c, 1));
  auto read = bytes.finish();
  ASSERT_TRUE(read.ok()) << read.error();
  expect_log(read.value());
}

TEST(LogReader, RefusesWhatGitDoesNotPrint) {
  const std::string header = "commit " + k_a + " 1 2 2024-01-01T00:00:00Z";
  const std::string record = ":100644 100644 " + k_b + ' ' + k_c + " M";
  struct Row {
    const char* name;
    std::string output;
    const char* error;
  };
  const Row rows[] = {
      {"RecordBeforeAnyCommit", record + '\0' + "a.py" + '\0',
       "unreadable field"},
      {"RecordWithoutItsPath", header + '\0' + record + '\0', "names no path"},
      {"CutShort", header + '\0' + record.substr(0, 10), "ends inside"},
      {"ShortId", "commit abc 1 2 x" + std::string(1, '\0'),
       "unreadable commit header"},
      {"NoDate", "commit " + k_a + " 1 2  " + std::string(1, '\0'),
       "unreadable commit header"},
      {"TimeNotANumber",
       "commit " + k_a + " 1x 2 2024-01-01T00:00:00Z" + std::string(1, '\0'),
       "unreadable commit header"},
      {"TwoLetterStatus",
       header + '\0' + ":100644 100644 " + k_b + ' ' + k_c + " R1" + '\0',
       "unreadable field"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    LogReader reader;
    reader.feed(row.output);
    auto read = reader.finish();
    ASSERT_FALSE(read.ok());
    EXPECT_NE(read.error().find(row.error), std::string::npos) << read.error();
  }
}

TEST(ReadTree, TakesEveryEntryAndOnlyRegularFilesBlobs) {
  std::string output = "100644 blob " + k_a + "\tsrc/a.py";
  output += '\0';
  output += "100755 blob " + k_b + "\trun me";
  output += '\0';
  output += "120000 blob " + k_c + "\tlink";
  output += '\0';
  output += "160000 commit " + k_c + "\tvendor/sub";
  output += '\0';
  auto read = read_tree(output);
  ASSERT_TRUE(read.ok()) << read.error();
  EXPECT_EQ(read.value(), (std::vector<TreeEntry>{
                              {"src/a.py", EntryKind::regular_file, k_a},
                              {"run me", EntryKind::regular_file, k_b},
                              {"link", EntryKind::other, ""},
                              {"vendor/sub", EntryKind::other, ""},
                          }));
  EXPECT_FALSE(read_tree("100644 blob " + k_a + "\ta.py").ok());
  EXPECT_FALSE(read_tree("100644 blob " + k_a + " a.py" + '\0').ok());
}

struct SpecCase {
  const char* name;
  const char* text;
  std::optional<HistorySpec> spec;
  friend void PrintTo(const SpecCase& c, std::ostream* os) { *os << c.name; }
};

class HistorySpecs : public ::testing::TestWithParam<SpecCase> {};

TEST_P(HistorySpecs, ParseAsDocumented) {
  auto parsed = parse_history_spec(GetParam().text);
  if (!GetParam().spec) {
    EXPECT_FALSE(parsed.ok());
    return;
  }
  ASSERT_TRUE(parsed.ok()) << parsed.error();
  EXPECT_EQ(parsed.value(), *GetParam().spec);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HistorySpecs,
    ::testing::Values(SpecCase{"Count", "200",
                               HistorySpec{200, "HEAD", {}, {}}},
                      SpecCase{"CountOfARevision", "50@origin/main",
                               HistorySpec{50, "origin/main", {}, {}}},
                      SpecCase{"Range", "v1.0..main",
                               HistorySpec{std::nullopt, "main", "v1.0", {}}},
                      SpecCase{"RangeToHead", "v1.0..",
                               HistorySpec{std::nullopt, "HEAD", "v1.0", {}}},
                      SpecCase{"RangeFromHead", "..topic",
                               HistorySpec{std::nullopt, "topic", "HEAD", {}}},
                      SpecCase{"Zero", "0", std::nullopt},
                      SpecCase{"Negative", "-5", std::nullopt},
                      SpecCase{"NotACount", "main", std::nullopt},
                      SpecCase{"CountTooLarge", "4294967296", std::nullopt},
                      SpecCase{"NothingAfterAt", "10@", std::nullopt},
                      SpecCase{"OptionAfterAt", "10@--output=x", std::nullopt},
                      SpecCase{"OptionInRange", "--all..main", std::nullopt},
                      SpecCase{"SymmetricRange", "a...b", std::nullopt},
                      SpecCase{"Empty", "", std::nullopt}),
    [](const auto& test) { return std::string(test.param.name); });

class History : public ::testing::Test {
 protected:
  History() { git_init(tree_.root()); }

  // A commit of `file` with `text`, dated `day` of January 2024.
  std::string commit(const std::string& file, const std::string& text,
                     int day) {
    tree_.write(file, text);
    const std::string date = "2024-01-" + std::string(day < 10 ? "0" : "") +
                             std::to_string(day) + "T12:00:00Z";
    hushtally::testing::ScopedEnv author("GIT_AUTHOR_DATE", date);
    hushtally::testing::ScopedEnv committer("GIT_COMMITTER_DATE", date);
    git_commit_all(tree_.root(), file);
    return head();
  }

  std::string head() {
    std::string id = git(tree_.root(), {"rev-parse", "HEAD"});
    if (!id.empty()) id.pop_back();
    return id;
  }

  util::Result<std::vector<Commit>, diff::GitError> read(
      const HistorySpec& spec) {
    return read_history(diff::GitRepo{tree_.root().string()}, spec);
  }

  static std::vector<std::string> ids(const std::vector<Commit>& commits) {
    std::vector<std::string> out;
    for (const Commit& commit : commits) out.push_back(commit.id);
    return out;
  }

  hushtally::testing::HermeticGit hermetic_;
  TempTree tree_;
};

TEST_F(History, GivesTheOldestTreeWholeAndTheChangesAfterIt) {
  const std::string one = commit("a.py", "a = 1\n", 1);
  const std::string two = commit("b.py", "b = 1\n", 2);
  const std::string three = commit("a.py", "a = 2\n", 3);
  auto last_two = read(HistorySpec{2, "HEAD", {}, {}});
  ASSERT_TRUE(last_two.ok()) << last_two.error().message;
  EXPECT_EQ(ids(last_two.value()), (std::vector<std::string>{two, three}));
  // The oldest carries its whole tree, not its change.
  ASSERT_EQ(last_two.value()[0].changes.size(), 2u);
  EXPECT_EQ(last_two.value()[0].changes[0].path, "a.py");
  EXPECT_EQ(last_two.value()[0].changes[1].path, "b.py");
  ASSERT_EQ(last_two.value()[1].changes.size(), 1u);
  EXPECT_EQ(last_two.value()[1].changes[0].path, "a.py");

  auto range = read(HistorySpec{std::nullopt, "HEAD", one, {}});
  ASSERT_TRUE(range.ok()) << range.error().message;
  EXPECT_EQ(ids(range.value()), (std::vector<std::string>{two, three}));

  auto since = read(HistorySpec{std::nullopt, "HEAD", {}, {{2024, 1, 3}}});
  ASSERT_TRUE(since.ok()) << since.error().message;
  EXPECT_EQ(ids(since.value()), (std::vector<std::string>{three}));

  // More than there are: the history back to its root.
  auto all = read(HistorySpec{100, "HEAD", {}, {}});
  ASSERT_TRUE(all.ok()) << all.error().message;
  EXPECT_EQ(all.value().size(), 3u);
}

TEST_F(History, FollowsFirstParentsThroughAMerge) {
  const std::string base = commit("a.py", "a = 1\n", 1);
  git(tree_.root(), {"checkout", "-q", "-b", "side"});
  commit("side.py", "s = 1\n", 2);
  git(tree_.root(), {"checkout", "-q", "main"});
  const std::string main_two = commit("b.py", "b = 1\n", 3);
  git(tree_.root(), {"merge", "-q", "--no-ff", "-m", "merge", "side"});
  const std::string merge = head();
  auto read_all = read(HistorySpec{10, "HEAD", {}, {}});
  ASSERT_TRUE(read_all.ok()) << read_all.error().message;
  EXPECT_EQ(ids(read_all.value()),
            (std::vector<std::string>{base, main_two, merge}));
  // The merge brought side.py, against its first parent.
  ASSERT_EQ(read_all.value()[2].changes.size(), 1u);
  EXPECT_EQ(read_all.value()[2].changes[0].path, "side.py");
}

TEST_F(History, NamesWhatItCannotRead) {
  auto unborn = read(HistorySpec{5, "HEAD", {}, {}});
  ASSERT_FALSE(unborn.ok());
  EXPECT_NE(unborn.error().message.find("HEAD names no commit"),
            std::string::npos);
  const std::string one = commit("a.py", "a = 1\n", 1);
  auto unknown = read(HistorySpec{std::nullopt, "HEAD", "nope", {}});
  ASSERT_FALSE(unknown.ok());
  EXPECT_EQ(unknown.error().message, "\"nope\" does not name a commit here");
  auto empty = read(HistorySpec{std::nullopt, "HEAD", one, {}});
  ASSERT_FALSE(empty.ok());
  EXPECT_EQ(empty.error().message,
            "there are none of the commits of " + one + "..HEAD");
}

TEST_F(History, AShallowCloneCutBeforeTheSpecIsAnError) {
  for (int day = 1; day <= 4; ++day) {
    commit("a.py", "a = " + std::to_string(day) + "\n", day);
  }
  TempTree clone;
  git(clone.root(),
      {"clone", "-q", "--depth", "2", "file://" + tree_.root().string(), "."});
  const diff::GitRepo repo{clone.root().string()};
  auto cut = read_history(repo, HistorySpec{3, "HEAD", {}, {}});
  ASSERT_FALSE(cut.ok());
  EXPECT_EQ(cut.error().kind, diff::GitErrorKind::shallow);
  // What the clone holds is enough.
  auto held = read_history(repo, HistorySpec{2, "HEAD", {}, {}});
  ASSERT_TRUE(held.ok()) << held.error().message;
  EXPECT_EQ(held.value().size(), 2u);
}

}  // namespace
}  // namespace hushtally::history
