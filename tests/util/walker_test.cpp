#include "util/walker.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "support/temp_tree.h"
#include "support/unprivileged.h"

namespace hushtally::util {
namespace {

namespace fs = std::filesystem;
using hushtally::testing::TempTree;

// Paths of the regular files the walk keeps, relative to `root`.
std::vector<std::string> files_below(const fs::path& root,
                                     const GitEnvironment& environment = {}) {
  std::vector<std::string> files;
  const std::string prefix = root.string() + "/";
  const auto error = walk(
      root.string(), WalkOptions{environment}, [&](const WalkEntry& entry) {
        if (entry.kind == EntryKind::file) {
          files.emplace_back(entry.path.substr(prefix.size()));
        }
      });
  EXPECT_FALSE(error) << error->message;
  return files;
}

void symlink_or_fail(const std::string& target, const fs::path& link) {
  ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
}

TEST(Walk, VisitsEveryEntryInPathOrderWithoutFollowingLinks) {
  TempTree tree({{"b/x.py", ""},
                 {"a.py", ""},
                 {"a/z.py", ""},
                 {"a.b/c", ""},
                 {"a/.hidden.py", ""},
                 {".github/ci.yml", ""},
                 {"empty/", ""}});
  symlink_or_fail("a", tree / "link");
  ASSERT_EQ(::mkfifo((tree / "pipe").c_str(), 0600), 0);
  std::vector<std::string> seen;
  const std::string root = (tree / "").string();  // ends with '/'
  const auto error = walk(root, WalkOptions{}, [&](const WalkEntry& entry) {
    const char* kinds[] = {"file", "dir", "link", "other"};
    seen.push_back(std::string(entry.path.substr(root.size())) + " " +
                   kinds[static_cast<int>(entry.kind)] + " " +
                   std::to_string(entry.depth));
  });
  ASSERT_FALSE(error) << error->message;
  EXPECT_EQ(seen, (std::vector<std::string>{
                      " dir 0", "a dir 1", "a/z.py file 2", "a.b dir 1",
                      "a.b/c file 2", "a.py file 1", "b dir 1", "b/x.py file 2",
                      "empty dir 1", "link link 1", "pipe other 1"}));
}

TEST(Walk, RootIsFollowedAndNeverFiltered) {
  TempTree tree({{"real/.hidden/a.py", ""},
                 {"real/.hidden/.b.py", ""},
                 {".ignore", "real\n*.py\n!a.py\n"}});
  symlink_or_fail("real/.hidden", tree / "link");
  EXPECT_EQ(files_below(tree / "real/.hidden"),
            std::vector<std::string>{"a.py"});
  EXPECT_EQ(files_below(tree / "link"), std::vector<std::string>{"a.py"});

  std::vector<std::string> seen;
  const std::string file = (tree / "real/.hidden/.b.py").string();
  ASSERT_FALSE(walk(file, WalkOptions{}, [&](const WalkEntry& entry) {
    seen.emplace_back(entry.path);
    EXPECT_EQ(entry.kind, EntryKind::file);
  }));
  EXPECT_EQ(seen, std::vector<std::string>{file});
}

TEST(Walk, GitRulesApplyOnlyInsideARepository) {
  TempTree tree({{".gitignore", "*.py\n"},
                 {"plain/.gitignore", "*.py\n"},
                 {"plain/a.py", ""},
                 {"plain/b.txt", ""},
                 {"plain/.ignore", "*.txt\n"},
                 {"jj/.jj/", ""},
                 {"jj/.gitignore", "*.txt\n"},
                 {"jj/a.py", ""},
                 {"jj/b.txt", ""}});
  EXPECT_EQ(files_below(tree / "plain"), std::vector<std::string>{"a.py"});
  // The .gitignore above the repository root belongs to no repository.
  EXPECT_EQ(files_below(tree / "jj"), std::vector<std::string>{"a.py"});
}

TEST(Walk, PrecedenceFromDeepestFileToGlobalExcludes) {
  TempTree tree(
      {{"home/.gitconfig", "[core]\n\texcludesFile = ~/global-ignore\n"},
       {"home/global-ignore", "*.gl\n/top.txt\n*.ex\n"},
       {"repo/.git/info/exclude", "*.ex\n!keep.gl\n"},
       {"repo/.gitignore", "*.gi\n!keep.ex\nsub/\n!sub/\n"},
       {"repo/.ignore", "*.ig\n!keep.gi\n"},
       {"repo/d/.gitignore", "!*.gi\n*.ig\n"},
       {"repo/d/.ignore", "!again.ig\n"},
       {"repo/a.ex", ""},
       {"repo/keep.ex", ""},
       {"repo/a.gl", ""},
       {"repo/keep.gl", ""},
       {"repo/a.gi", ""},
       {"repo/keep.gi", ""},
       {"repo/a.ig", ""},
       {"repo/top.txt", ""},
       {"repo/d/top.txt", ""},
       {"repo/d/x.gi", ""},
       {"repo/d/again.ig", ""},
       {"repo/d/no.ig", ""},
       {"repo/sub/s.py", ""}});
  GitEnvironment environment;
  environment.home = (tree / "home").string();
  EXPECT_EQ(
      files_below(tree / "repo", environment),
      (std::vector<std::string>{"d/again.ig", "d/top.txt", "d/x.gi", "keep.ex",
                                "keep.gi", "keep.gl", "sub/s.py"}));
  // Without a core.excludesFile setting the XDG default applies.
  TempTree xdg({{"config/git/ignore", "*.gl\n"},
                {"repo/.git/", ""},
                {"repo/a.gl", ""},
                {"repo/b.py", ""}});
  environment = {};
  environment.xdg_config_home = (xdg / "config").string();
  EXPECT_EQ(files_below(xdg / "repo", environment),
            std::vector<std::string>{"b.py"});
}

TEST(Walk, WorktreesAndSubmodulesFindTheirExcludeFile) {
  TempTree tree({{"main/.git/info/exclude", "*.main\n"},
                 {"main/.git/worktrees/w/commondir", "../..\n"},
                 {"main/.git/modules/sub/info/exclude", "*.sub\n"},
                 {"main/sub/.git", "gitdir: ../.git/modules/sub\n"},
                 {"main/sub/a.sub", ""},
                 {"main/sub/a.main", ""},
                 {"main/a.main", ""},
                 {"main/a.sub", ""},
                 {"wt/.git", "gitdir: ../main/.git/worktrees/w\n"},
                 {"wt/a.main", ""},
                 {"wt/a.py", ""},
                 {"odd/.git", "not a pointer\n"},
                 {"odd/.gitignore", "*.py\n"},
                 {"odd/a.py", ""},
                 {"odd/b.txt", ""}});
  EXPECT_EQ(files_below(tree / "wt"), std::vector<std::string>{"a.py"});
  // The submodule is its own repository: the outer exclude file stops at it.
  EXPECT_EQ(files_below(tree / "main"),
            (std::vector<std::string>{"a.sub", "sub/a.main"}));
  EXPECT_EQ(files_below(tree / "odd"), std::vector<std::string>{"b.txt"});
}

TEST(Walk, AncestorRulesMatchFromTheirOwnDirectory) {
  TempTree tree({{".ignore", "*.skip\n"},
                 {"repo/.git/", ""},
                 {"repo/.gitignore", "/src/gen/\nsrc/*.tmp\n/a.py\n"},
                 {"repo/src/gen/x.py", ""},
                 {"repo/src/a.tmp", ""},
                 {"repo/src/b/a.tmp", ""},
                 {"repo/src/a.py", ""},
                 {"repo/src/c.skip", ""}});
  EXPECT_EQ(files_below(tree / "repo/src"),
            (std::vector<std::string>{"a.py", "b/a.tmp"}));
  // A root spelled with ".." is resolved before its ancestors are read.
  EXPECT_EQ(files_below(tree / "repo/src/gen/../../src"),
            (std::vector<std::string>{"a.py", "b/a.tmp"}));
  // Named on its own, an ignored directory is walked.
  EXPECT_EQ(files_below(tree / "repo/src/gen"),
            std::vector<std::string>{"x.py"});
}

TEST(Walk, IgnoreFilesAreReadOnlyWhenRegularFiles) {
  TempTree tree({{"rules", "*.py\n"},
                 {"repo/.git/", ""},
                 {"repo/a.py", ""},
                 {"repo/.ignore/", ""},
                 {"fifo/a.py", ""}});
  // A link is not followed even for an ignore file, as git does in a tree.
  symlink_or_fail("../rules", tree / "repo/.gitignore");
  ASSERT_EQ(::mkfifo((tree / "fifo/.ignore").c_str(), 0600), 0);
  EXPECT_EQ(files_below(tree / "repo"), std::vector<std::string>{"a.py"});
  EXPECT_EQ(files_below(tree / "fifo"), std::vector<std::string>{"a.py"});
}

TEST(Walk, MissingRootIsAnError) {
  TempTree tree;
  const auto error =
      walk((tree / "nope").string(), WalkOptions{}, [](const WalkEntry&) {});
  ASSERT_TRUE(error);
  EXPECT_EQ(error->message, "failed to read metadata of " +
                                (tree / "nope").string() +
                                ": No such file or directory (os error 2)");
}

std::size_t open_descriptors() {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry :
       fs::directory_iterator("/proc/self/fd")) {
    ++count;
  }
  return count;
}

TEST(Walk, DeepTreesKeepDescriptorsBounded) {
  // Each level holds the next one ("a"), then a directory "b" that is only
  // opened after the deep branch below "a" has been walked.
  constexpr int k_depth = 150;
  TempTree tree;
  tree.write(".ignore", "skip.txt\n");
  std::string dir;
  std::vector<std::string> expected;
  for (int level = 0; level < k_depth; ++level) {
    fs::create_directory(tree / (dir + "b"));
    std::ofstream(tree / (dir + "b/f.txt")).put('\n');
    std::ofstream(tree / (dir + "skip.txt")).put('\n');
    expected.push_back(dir + "b/f.txt");
    dir += "a/";
    if (level + 1 < k_depth) fs::create_directory(tree / dir);
  }
  std::sort(expected.begin(), expected.end(), [](const auto& x, const auto& y) {
    return x.size() > y.size();  // deepest first, as the walk visits them
  });
  const std::size_t before = open_descriptors();
  std::size_t most = 0;
  std::vector<std::string> files;
  const std::string prefix = tree.root().string() + "/";
  const auto error =
      walk(tree.root().string(), WalkOptions{}, [&](const WalkEntry& entry) {
        if (entry.kind == EntryKind::file) {
          files.emplace_back(entry.path.substr(prefix.size()));
        }
        if (entry.depth == k_depth) most = open_descriptors();
      });
  ASSERT_FALSE(error) << error->message;
  EXPECT_EQ(files, expected);
  EXPECT_LT(most, before + 80);
  EXPECT_EQ(open_descriptors(), before);
}

TEST(Walk, UnreadableDirectoryOrIgnoreFileEndsTheWalk) {
  TempTree tree({{"tree/a/locked/x.py", ""},
                 {"tree/b.py", ""},
                 {"repo/.git/", ""},
                 {"repo/d/.gitignore", "*.py\n"}});
  fs::permissions(tree.root(), fs::perms::owner_all | fs::perms::group_read |
                                   fs::perms::group_exec |
                                   fs::perms::others_read |
                                   fs::perms::others_exec);
  fs::permissions(tree / "tree/a/locked", fs::perms::none);
  fs::permissions(tree / "repo/d/.gitignore", fs::perms::none);
  const auto messages = hushtally::testing::unprivileged([&] {
    std::string out;
    for (const char* root : {"tree", "repo"}) {
      const auto error =
          walk((tree / root).string(), WalkOptions{}, [](const WalkEntry&) {});
      out += error ? error->message : "no error";
      out += '\n';
    }
    return out;
  });
  if (!messages) GTEST_SKIP() << "cannot drop root privileges here";
  EXPECT_EQ(*messages, "failed to open directory " +
                           (tree / "tree/a/locked").string() +
                           ": Permission denied (os error 13)\n"
                           "failed to read ignore file " +
                           (tree / "repo/d/.gitignore").string() +
                           ": Permission denied (os error 13)\n");
}

// The differential test: random trees and ignore files in a fresh repository
// without commits, walked by us and listed by git. Set HUSHTALLY_WALK_SEED
// to replay one seed, HUSHTALLY_WALK_SEEDS to try that many random seeds.

std::optional<std::string> run_capture(const std::string& command) {
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return std::nullopt;
  std::string out;
  char buffer[4096];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
    out.append(buffer, n);
  }
  if (::pclose(pipe) != 0) return std::nullopt;
  return out;
}

std::string quoted(const std::string& text) {
  std::string out = "'";
  for (const char c : text) {
    if (c == '\'') {
      out += "'\\''";
    } else {
      out += c;
    }
  }
  return out + "'";
}

class RandomTree {
 public:
  RandomTree(unsigned seed, const TempTree& tree)
      : random_(seed), tree_(tree) {}

  // Fills repo/ (already a repository) and the user's configuration in
  // home/; returns the value for GIT_CONFIG_GLOBAL.
  std::string build() {
    fill("repo/", 0);
    if (chance(30)) write_ignore_file("repo/.git/info/exclude");
    std::string config = "/dev/null";
    if (chance(25)) {
      write_ignore_file("home/config/git/ignore");
    } else if (chance(25)) {
      write_ignore_file("home/custom-ignore");
      config = (tree_ / "home/gitconfig").string();
      tree_.write("home/gitconfig",
                  "[user]\n\tname = t\n[core]\n\texcludesFile = " +
                      (tree_ / "home/custom-ignore").string() + "\n");
    }
    return config;
  }

  std::string description() const { return description_; }

 private:
  bool chance(int percent) {
    return pick(100) < static_cast<std::size_t>(percent);
  }
  std::size_t pick(std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_);
  }
  template <std::size_t N>
  const char* one_of(const char* const (&items)[N]) {
    return items[pick(N)];
  }

  void fill(const std::string& dir, int depth) {
    static const char* const k_names[] = {
        "a",        "b",     "ab",   "ba", "a.py",  "b.py", "x.txt", "foo",
        "foobar",   "build", "a b",  "!a", "#a",    "a ",   "[a]",   "a*",
        "\xC3\xA4", "\xFF",  "a\\b", ".h", ".a.py", "d",    "doc",   "gen"};
    std::set<std::string> used;
    const std::size_t count = pick(depth == 0 ? 7 : 5) + (depth == 0 ? 2 : 0);
    for (std::size_t i = 0; i < count; ++i) {
      const std::string name = one_of(k_names);
      if (!used.insert(name).second) continue;
      if (depth < 4 && chance(45 - depth * 8)) {
        fs::create_directories(tree_ / (dir + name));
        fill(dir + name + "/", depth + 1);
      } else {
        tree_.write(dir + name, "");
      }
    }
    if (chance(35)) write_ignore_file(dir + ".gitignore");
  }

  void write_ignore_file(const std::string& path) {
    const std::string text = ignore_file();
    tree_.write(path, text);
    description_ += path + ":\n" + text;
  }

  std::string segment() {
    static const char* const k_segments[] = {
        "a",      "b",      "ab",       "foo",
        "foobar", "build",  "d",        "doc",
        "gen",    "a.py",   "x.txt",    "*",
        "?",      "**",     "a*",       "*.py",
        "*b",     "a?",     "[ab]",     "[!a]",
        "[^b]",   "[a-c]*", "foo**",    "\\!a",
        "\\#a",   "\\*",    "[]a]",     "a b",
        "a\\ ",   "\\[a]",  "\xC3\xA4", "[[:alpha:]]*",
        "**b",    "f*o"};
    return one_of(k_segments);
  }

  std::string pattern_line() {
    if (chance(5)) return "# comment";
    if (chance(4)) return "";
    // Re-including directories makes rules below them observable.
    if (chance(12)) return "!" + segment() + "/";
    std::string line;
    if (chance(25)) line += '!';
    if (chance(20)) line += '/';
    const std::size_t parts = 1 + pick(3);
    for (std::size_t i = 0; i < parts; ++i) {
      if (i > 0) line += '/';
      line += segment();
    }
    if (chance(20)) line += '/';
    if (chance(8)) line += "  ";
    if (chance(4)) line += "\\ ";
    return line;
  }

  std::string ignore_file() {
    std::string text;
    const std::size_t lines = 1 + pick(5);
    for (std::size_t i = 0; i < lines; ++i) {
      text += pattern_line();
      text += chance(5) ? "\r\n" : "\n";
    }
    return text;
  }

  std::mt19937 random_;
  const TempTree& tree_;
  std::string description_;
};

bool is_hidden_path(std::string_view path) {
  std::size_t start = 0;
  for (;;) {
    if (start < path.size() && path[start] == '.') return true;
    const std::size_t slash = path.find('/', start);
    if (slash == std::string_view::npos) return false;
    start = slash + 1;
  }
}

std::string git_command(const TempTree& tree, const std::string& config,
                        const std::string& arguments) {
  const char* path_variable = std::getenv("PATH");
  const std::string home = (tree / "home").string();
  return "cd " + quoted((tree / "repo").string()) + " && env -i PATH=" +
         quoted(path_variable ? path_variable : "/usr/bin:/bin") +
         " HOME=" + quoted(home) +
         " XDG_CONFIG_HOME=" + quoted(home + "/config") +
         " GIT_CONFIG_NOSYSTEM=1 GIT_CONFIG_GLOBAL=" + quoted(config) +
         " git " + arguments;
}

// Empties the repository's work tree, its exclude file and the home
// directory for the next random tree.
void reset(const TempTree& tree) {
  for (const char* dir : {"repo", "home"}) {
    for (const auto& entry : fs::directory_iterator(tree / dir)) {
      if (entry.path().filename() != ".git") fs::remove_all(entry.path());
    }
  }
  fs::remove(tree / "repo/.git/info/exclude");
}

// Empty when git agrees with the walk, else what differs.
std::string compare_with_git(unsigned seed, const TempTree& tree) {
  reset(tree);
  RandomTree random(seed, tree);
  const std::string config = random.build();
  const auto listed = run_capture(
      git_command(tree, config, "ls-files -z --others --exclude-standard"));
  if (!listed) return "git ls-files failed";
  std::vector<std::string> expected;
  std::string_view rest = *listed;
  while (!rest.empty()) {
    const std::string_view path = rest.substr(0, rest.find('\0'));
    rest.remove_prefix(std::min(rest.size(), path.size() + 1));
    if (!is_hidden_path(path)) expected.emplace_back(path);
  }
  GitEnvironment environment;
  environment.home = (tree / "home").string();
  environment.xdg_config_home = (tree / "home/config").string();
  environment.config_global = config;
  std::vector<std::string> actual = files_below(tree / "repo", environment);
  std::sort(expected.begin(), expected.end());
  std::sort(actual.begin(), actual.end());
  if (actual == expected) return "";
  std::string report = random.description() + "git lists:";
  for (const auto& path : expected) report += " [" + path + "]";
  report += "\nwe list:";
  for (const auto& path : actual) report += " [" + path + "]";
  return report;
}

TEST(WalkAgainstGit, RandomTreesListTheSameFiles) {
  TempTree tree({{"repo/", ""}, {"home/", ""}});
  if (!run_capture(git_command(tree, "/dev/null", "init -q 2>&1"))) {
    GTEST_SKIP() << "git is not available";
  }
  std::vector<unsigned> seeds;
  if (const char* one = std::getenv("HUSHTALLY_WALK_SEED")) {
    seeds.push_back(static_cast<unsigned>(std::strtoul(one, nullptr, 10)));
  } else {
    for (unsigned seed = 1; seed <= 24; ++seed) seeds.push_back(seed);
    const char* count = std::getenv("HUSHTALLY_WALK_SEEDS");
    const unsigned extra =
        count ? static_cast<unsigned>(std::strtoul(count, nullptr, 10)) : 8;
    std::random_device device;
    for (unsigned i = 0; i < extra; ++i) seeds.push_back(device());
  }
  for (const unsigned seed : seeds) {
    const std::string difference = compare_with_git(seed, tree);
    EXPECT_EQ(difference, "") << "replay with HUSHTALLY_WALK_SEED=" << seed;
    if (!difference.empty()) break;
  }
}

}  // namespace
}  // namespace hushtally::util
