#include "util/walker.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/git_repo.h"
#include "support/temp_tree.h"
#include "support/unprivileged.h"

namespace hushtally::util {
namespace {

namespace fs = std::filesystem;
using hushtally::testing::TempTree;

// Whether the entry's name in its open directory is the entry its path
// names (the inode compared, links not followed).
bool name_in_dir_is_path(const WalkEntry& entry) {
  // Both names are copied into std::string first because the C calls need terminated text. Device
  // and inode are compared together, since an inode number is unique only within one file system.
  struct stat by_name {};
  struct stat by_path {};
  const std::string name(entry.name);
  const std::string path(entry.path);
  return ::fstatat(entry.dirfd, name.c_str(), &by_name, AT_SYMLINK_NOFOLLOW) ==
             0 &&
         ::lstat(path.c_str(), &by_path) == 0 &&
         by_name.st_ino == by_path.st_ino && by_name.st_dev == by_path.st_dev;
}

// Paths of the regular files the walk keeps, relative to `root`.
std::vector<std::string> files_below(const fs::path& root,
                                     const GitEnvironment& environment = {}) {
  std::vector<std::string> files;
  const std::string prefix = root.string() + "/";
  const auto error = walk(
      root.string(), WalkOptions{environment}, [&](const WalkEntry& entry) {
        if (entry.kind == EntryKind::file) {
          files.emplace_back(entry.path.substr(prefix.size()));
          EXPECT_TRUE(name_in_dir_is_path(entry)) << entry.path;
        }
      });
  EXPECT_FALSE(error) << error->message;
  std::sort(files.begin(), files.end());
  return files;
}

// The target is stored as written and resolved from the link's own directory, so "../rules" placed
// at repo/.gitignore means the file beside repo. The function returns void because ASSERT_EQ
// returns from it.
void symlink_or_fail(const std::string& target, const fs::path& link) {
  ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
}

TEST(Walk, VisitsEveryEntryOnceWithoutFollowingLinks) {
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
    EXPECT_TRUE(name_in_dir_is_path(entry)) << entry.path;
  });
  ASSERT_FALSE(error) << error->message;
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen,
            (std::vector<std::string>{
                " dir 0", "a dir 1", "a.b dir 1", "a.b/c file 2", "a.py file 1",
                "a/z.py file 2", "b dir 1", "b/x.py file 2", "empty dir 1",
                "link link 1", "pipe other 1"}));
}

// The root here is hidden and lies under a directory that the outer .ignore excludes, yet it is
// walked. The rules still apply to what is inside: "*.py" drops both files and "!a.py" brings one
// back.
TEST(Walk, RootIsFollowedAndNeverFiltered) {
  TempTree tree({{"real/.hidden/a.py", ""},
                 {"real/.hidden/.b.py", ""},
                 {".ignore", "real\n*.py\n!a.py\n"}});
  symlink_or_fail("real/.hidden", tree / "link");
  EXPECT_EQ(files_below(tree / "real/.hidden"),
            std::vector<std::string>{"a.py"});
  // A link given as the root is followed, unlike a link met during the walk.
  EXPECT_EQ(files_below(tree / "link"), std::vector<std::string>{"a.py"});

  std::vector<std::string> seen;
  const std::string file = (tree / "real/.hidden/.b.py").string();
  // The file is both hidden and matched by "*.py", but as the root it is still reported, once and
  // with its full path.
  ASSERT_FALSE(walk(file, WalkOptions{}, [&](const WalkEntry& entry) {
    seen.emplace_back(entry.path);
    EXPECT_EQ(entry.kind, EntryKind::file);
  }));
  EXPECT_EQ(seen, std::vector<std::string>{file});
}

// Nothing marks plain as a repository, so neither .gitignore that names *.py has any effect there,
// while .ignore works without a repository and removes b.txt. In jj the .jj directory is enough to
// make its .gitignore count.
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
  // Clearing the whole environment also drops home, so the .gitconfig of the first half cannot
  // supply a setting.
  environment = {};
  environment.xdg_config_home = (xdg / "config").string();
  EXPECT_EQ(files_below(xdg / "repo", environment),
            std::vector<std::string>{"b.py"});
}

// For wt the path runs from the .git file to main/.git/worktrees/w, then through commondir "../.."
// to main/.git, whose info/exclude hides a.main. The submodule's git directory has no commondir,
// so its own info/exclude is used: sub loses a.sub and keeps a.main, the reverse of what happens
// in main.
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
  // A .git file that cannot be parsed still marks a repository, so the .gitignore beside it
  // applies.
  EXPECT_EQ(files_below(tree / "odd"), std::vector<std::string>{"b.txt"});
}

// Only one core.excludesFile is in force at a time; a stronger setting replaces a weaker one
// instead of adding to it. That is why a.sys stays listed wherever another configuration overrides
// the system's.
TEST(Walk, ExcludesFileFromEveryConfigurationGitReads) {
  TempTree tree(
      {{"system", "[core]\n\texcludesFile = ~/system-ignore\n"},
       {"home/system-ignore", "*.sys\n"},
       {"home/local-ignore", "*.loc\n"},
       {"home/work-ignore", "*.wrk\n"},
       {"home/.gitconfig",
        "[includeIf \"gitdir:~/work/\"]\n\tpath = work.inc\n"},
       {"home/work.inc", "[core]\n\texcludesFile = ~/work-ignore\n"},
       {"repo/.git/config", "[core]\n\texcludesFile = ../home/local-ignore\n"},
       {"home/work/w/.git/", ""},
       {"main/.git/worktrees/w/commondir", "../..\n"},
       {"main/.git/config", "[core]\n\texcludesFile = main-ignore\n"},
       {"wt/.git", "gitdir: ../main/.git/worktrees/w\n"},
       {"wt/main-ignore", "*.main\n"}});
  // There is one name for each excludes file, plus a.py, so the name missing from a listing shows
  // which file was used.
  for (const char* dir : {"repo/", "home/work/w/", "wt/", "main/"}) {
    for (const char* name : {"a.sys", "a.loc", "a.wrk", "a.main", "a.py"}) {
      tree.write(std::string(dir) + name, "");
    }
  }
  GitEnvironment environment;
  environment.home = (tree / "home").string();
  environment.config_system = (tree / "system").string();
  // The repository's own setting wins over the system's; a relative one is
  // taken from the repository's top directory.
  EXPECT_EQ(files_below(tree / "repo", environment),
            (std::vector<std::string>{"a.main", "a.py", "a.sys", "a.wrk"}));
  // The global configuration's include applies to repositories under ~/work.
  EXPECT_EQ(files_below(tree / "home/work/w", environment),
            (std::vector<std::string>{"a.loc", "a.main", "a.py", "a.sys"}));
  // A linked worktree reads its main repository's configuration.
  EXPECT_EQ(files_below(tree / "wt", environment),
            (std::vector<std::string>{"a.loc", "a.py", "a.sys", "a.wrk",
                                      "main-ignore"}));
  // Without a system configuration the XDG default is all there is.
  environment.config_system.reset();
  // The default file exists from here on, but the first check still lists a.py because the
  // included setting is in force. Once .gitconfig is emptied, the default takes over: a.py goes
  // and a.wrk returns.
  tree.write("home/.config/git/ignore", "*.py\n");
  EXPECT_EQ(files_below(tree / "home/work/w", environment),
            (std::vector<std::string>{"a.loc", "a.main", "a.py", "a.sys"}));
  tree.write("home/.gitconfig", "");
  EXPECT_EQ(files_below(tree / "home/work/w", environment),
            (std::vector<std::string>{"a.loc", "a.main", "a.sys", "a.wrk"}));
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
  // Opening a FIFO for reading normally waits for a writer, and none comes, so a walk that tried
  // to read this one would hang instead of failing.
  ASSERT_EQ(::mkfifo((tree / "fifo/.ignore").c_str(), 0600), 0);
  EXPECT_EQ(files_below(tree / "repo"), std::vector<std::string>{"a.py"});
  EXPECT_EQ(files_below(tree / "fifo"), std::vector<std::string>{"a.py"});
}

// The message holds the path as given, then the system's text and number for the error; on Linux
// ENOENT is 2.
TEST(Walk, MissingRootIsAnError) {
  TempTree tree;
  const auto error =
      walk((tree / "nope").string(), WalkOptions{}, [](const WalkEntry&) {});
  ASSERT_TRUE(error);
  EXPECT_EQ(error->message, "failed to read metadata of " +
                                (tree / "nope").string() +
                                ": No such file or directory (os error 2)");
}

// The count includes the descriptor the iterator itself holds on /proc/self/fd. Each call adds the
// same one, so it cancels out when two counts are compared.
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
  std::sort(expected.begin(), expected.end());
  const std::size_t before = open_descriptors();
  const std::string prefix = tree.root().string() + "/";
  // The default budget of open directories, and a small one that makes
  // most directories open from the root, on one thread and on three.
  for (const std::size_t budget : {std::size_t{0}, std::size_t{4}}) {
    for (const std::size_t threads : {1u, 3u}) {
      SCOPED_TRACE(std::to_string(budget) + " " + std::to_string(threads));
      std::mutex mutex;
      std::size_t most = 0;
      std::vector<std::string> files;
      const WalkVisitor visit = [&](const WalkEntry& entry) {
        const std::lock_guard lock(mutex);
        if (entry.kind == EntryKind::file) {
          files.emplace_back(entry.path.substr(prefix.size()));
          EXPECT_TRUE(name_in_dir_is_path(entry)) << entry.path;
        }
        most = std::max(most, open_descriptors());
      };
      const std::vector<WalkVisitor> visitors(threads, visit);
      WalkOptions options;
      options.max_open_directories = budget;
      const auto error = walk_parallel(tree.root().string(), options, visitors);
      ASSERT_FALSE(error) << error->message;
      std::sort(files.begin(), files.end());
      EXPECT_EQ(files, expected);
      EXPECT_LT(most, before + (budget == 0 ? 80 : 16));
      EXPECT_EQ(open_descriptors(), before);
    }
  }
}

TEST(Walk, UnreadableDirectoryOrIgnoreFileEndsTheWalk) {
  TempTree tree({{"tree/a/locked/x.py", ""},
                 {"tree/b.py", ""},
                 {"repo/.git/", ""},
                 {"repo/d/.gitignore", "*.py\n"}});
  // Other users need read and search permission on the temporary root, or the unprivileged walks
  // would fail there rather than at the entries locked below.
  fs::permissions(tree.root(), fs::perms::owner_all | fs::perms::group_read |
                                   fs::perms::group_exec |
                                   fs::perms::others_read |
                                   fs::perms::others_exec);
  fs::permissions(tree / "tree/a/locked", fs::perms::none);
  fs::permissions(tree / "repo/d/.gitignore", fs::perms::none);
  // Root is not bound by permission bits, so the walks have to run without that privilege. Both
  // results come back as one text, a line for each root, and "no error" would reveal a walk that
  // got through.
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

// Locked directories all over a tree: whichever threads meet which first,
// the walk reports the one that comes first in path order, as one thread
// going through the tree in that order would.
TEST(WalkParallel, TheErrorFirstInPathOrderWins) {
  TempTree tree;
  std::vector<std::string> locked;
  for (int top = 0; top < 12; ++top) {
    for (int sub = 0; sub < 12; ++sub) {
      const std::string dir =
          "t" + std::to_string(top) + "/s" + std::to_string(sub) + "/";
      for (int f = 0; f < 4; ++f) tree.write(dir + "f" + std::to_string(f), "");
      if ((top * 12 + sub) % 5 == 3) locked.push_back(dir + "deep");
      tree.write(dir + "deep/x/y.py", "");
    }
  }
  fs::permissions(tree.root(), fs::perms::owner_all | fs::perms::group_read |
                                   fs::perms::group_exec |
                                   fs::perms::others_read |
                                   fs::perms::others_exec);
  for (const std::string& dir : locked) {
    fs::permissions(tree / dir, fs::perms::none);
  }
  // t0/s3 comes before t0/s8, t1/s... and t10/...: names byte by byte.
  const std::string first = (tree / "t0/s3/deep").string();
  const auto messages = hushtally::testing::unprivileged([&] {
    std::string out;
    for (const std::size_t threads : {1u, 2u, 8u}) {
      for (int repeat = 0; repeat < 3; ++repeat) {
        const std::vector<WalkVisitor> visitors(threads,
                                                [](const WalkEntry&) {});
        const auto error =
            walk_parallel(tree.root().string(), WalkOptions{}, visitors);
        out += error ? error->message : "no error";
        out += '\n';
      }
    }
    return out;
  });
  if (!messages) GTEST_SKIP() << "cannot drop root privileges here";
  std::string expected;
  for (int i = 0; i < 9; ++i) {
    expected += "failed to open directory " + first +
                ": Permission denied (os error 13)\n";
  }
  EXPECT_EQ(*messages, expected);
}

// Directories removed while the walk runs are passed over without an error,
// and nothing else is lost or visited twice.
TEST(WalkParallel, DirectoriesRemovedMeanwhileAreSkipped) {
  TempTree tree;
  for (int d = 0; d < 60; ++d) {
    for (int f = 0; f < 20; ++f) {
      tree.write("d" + std::to_string(d) + "/sub/f" + std::to_string(f), "");
    }
  }
  std::mutex mutex;
  std::multiset<std::string> files;
  bool removed = false;
  const std::string prefix = tree.root().string() + "/";
  const WalkVisitor visit = [&](const WalkEntry& entry) {
    const std::lock_guard lock(mutex);
    if (entry.kind == EntryKind::file) {
      files.emplace(entry.path.substr(prefix.size()));
    }
    if (!removed && entry.kind == EntryKind::file) {
      removed = true;
      // Every other directory goes, some not yet read, some being read.
      for (int d = 1; d < 60; d += 2) {
        fs::remove_all(tree / ("d" + std::to_string(d)));
      }
    }
  };
  const std::vector<WalkVisitor> visitors(4, visit);
  const auto error =
      walk_parallel(tree.root().string(), WalkOptions{}, visitors);
  ASSERT_FALSE(error) << error->message;
  for (int d = 0; d < 60; ++d) {
    for (int f = 0; f < 20; ++f) {
      const std::string path =
          "d" + std::to_string(d) + "/sub/f" + std::to_string(f);
      const std::size_t seen = files.count(path);
      if (d % 2 == 0) {
        EXPECT_EQ(seen, 1u) << path;
      } else {
        EXPECT_LE(seen, 1u) << path;
      }
    }
  }
}

// Runs git with no user configuration in `dir`.
void git_in(const fs::path& dir, const std::vector<std::string>& args) {
  (void)hushtally::testing::git(dir, args);
}

TEST(Walk, IgnoreFilesNeverHideTrackedFiles) {
  const hushtally::testing::HermeticGit hermetic;
  TempTree tree({{"repo/.gitignore", "build/\n*.gen.py\n"},
                 {"repo/.ignore", "listed.py\nvendor/\n"},
                 {"repo/build/kept.py", ""},
                 {"repo/build/dropped.py", ""},
                 {"repo/build/deeper/kept.py", ""},
                 {"repo/build/deeper/dropped.py", ""},
                 {"repo/build/empty/dropped.py", ""},
                 {"repo/build/.hidden/kept.py", ""},
                 {"repo/a.gen.py", ""},
                 {"repo/b.gen.py", ""},
                 {"repo/listed.py", ""},
                 {"repo/vendor/x.py", ""},
                 {"repo/pkg/.gitignore", "gen/\n"},
                 {"repo/pkg/gen/kept.py", ""},
                 {"repo/pkg/gen/dropped.py", ""},
                 {"repo/plain.py", ""}});
  const fs::path repo = tree / "repo";
  git_in(repo, {"init", "-q"});
  git_in(repo, {"add", "-f", "build/kept.py", "build/deeper/kept.py",
                "build/.hidden/kept.py", "a.gen.py", "listed.py",
                "pkg/gen/kept.py", ".gitignore"});
  EXPECT_EQ(files_below(repo),
            (std::vector<std::string>{"a.gen.py", "build/deeper/kept.py",
                                      "build/kept.py", "listed.py",
                                      "pkg/gen/kept.py", "plain.py"}));
  // From a subdirectory, the repository above still says what it tracks.
  EXPECT_EQ(files_below(repo / "pkg"),
            (std::vector<std::string>{"gen/kept.py"}));
  // A repository inside the walked directory has its own index.
  EXPECT_EQ(
      files_below(tree.root()),
      (std::vector<std::string>{"repo/a.gen.py", "repo/build/deeper/kept.py",
                                "repo/build/kept.py", "repo/listed.py",
                                "repo/pkg/gen/kept.py", "repo/plain.py"}));
  // Hidden entries and the exclude patterns still count.
  std::vector<std::string> files;
  WalkOptions options;
  options.hidden = Hidden::walk;
  options.exclude = IgnoreList::parse("deeper/\n");
  const auto error = walk(repo.string(), options, [&](const WalkEntry& entry) {
    if (entry.kind == EntryKind::file) {
      files.emplace_back(entry.path.substr(repo.string().size() + 1));
    }
  });
  ASSERT_FALSE(error) << error->message;
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{
                       ".gitignore", ".ignore", "a.gen.py",
                       "build/.hidden/kept.py", "build/kept.py", "listed.py",
                       "pkg/.gitignore", "pkg/gen/kept.py", "plain.py"}));
}

constexpr KeptHidden k_kept[] = {
    {"", ".ruff.toml"}, {".cargo", "config.toml"}, {".config", "shellcheckrc"}};

TEST(Walk, KeepsTheHiddenNamesItIsGivenAndNothingBesideThem) {
  TempTree tree({{".ruff.toml", ""},
                 {"sub/.ruff.toml", ""},
                 {".other.toml", ""},
                 {".ruff.toml.d/x.toml", ""},
                 {".cargo/config.toml", ""},
                 {".cargo/other.toml", ""},
                 {".cargo/deeper/config.toml", ""},
                 {"crate/.cargo/config.toml", ""},
                 {".config/shellcheckrc", ""},
                 {".config/.ruff.toml", ""},
                 {"ignored/.ruff.toml", ""},
                 {".ignore", "ignored/\n"}});
  std::vector<std::string> files;
  WalkOptions options;
  options.kept_hidden = k_kept;
  const auto error =
      walk(tree.root().string(), options, [&](const WalkEntry& e) {
        if (e.kind == EntryKind::file) {
          files.emplace_back(e.path.substr(tree.root().string().size() + 1));
        }
      });
  ASSERT_FALSE(error) << error->message;
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files,
            (std::vector<std::string>{
                ".cargo/config.toml", ".config/shellcheckrc", ".ruff.toml",
                "crate/.cargo/config.toml", "sub/.ruff.toml"}));
}

TEST(PassesHidden, AgreesWithTheWalk) {
  const struct {
    const char* relative;
    Hidden hidden;
    bool passes;
  } rows[] = {
      {"src/a.py", Hidden::skip, true},
      {"src/.a.py", Hidden::skip, false},
      {"src/.ruff.toml", Hidden::skip, true},
      {".cargo/config.toml", Hidden::skip, true},
      {".cargo/other.toml", Hidden::skip, false},
      {".cargo/deeper/config.toml", Hidden::skip, false},
      {".ruff.toml/x", Hidden::skip, false},
      {".cargo/other.toml", Hidden::walk, true},
      {".git/config.toml", Hidden::walk, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.relative);
    EXPECT_EQ(passes_hidden(row.relative, row.hidden, k_kept), row.passes);
  }
}

TEST(Walk, WorktreesAndSubmodulesReadTheirOwnIndex) {
  const hushtally::testing::HermeticGit hermetic;
  TempTree tree({{"sub/.gitignore", "*.py\n"},
                 {"sub/lib.py", ""},
                 {"sub/other.py", ""},
                 {"main/.gitignore", "third_party/\n*.log.py\n"},
                 {"main/a.log.py", ""},
                 {"main/b.log.py", ""}});
  git_in(tree / "sub", {"init", "-q"});
  git_in(tree / "sub", {"add", "-f", ".gitignore", "lib.py"});
  git_in(tree / "sub", {"commit", "-q", "-m", "sub"});
  const fs::path main = tree / "main";
  git_in(main, {"init", "-q"});
  git_in(main, {"add", "-f", ".gitignore", "a.log.py"});
  git_in(main, {"-c", "protocol.file.allow=always", "submodule", "add", "-q",
                "-f", (tree / "sub").string(), "third_party/sub"});
  git_in(main, {"commit", "-q", "-m", "main"});
  // The submodule is tracked though its directory is ignored, and walked
  // as its own repository: its index keeps lib.py alone.
  EXPECT_EQ(files_below(main),
            (std::vector<std::string>{"a.log.py", "third_party/sub/lib.py"}));
  git_in(main, {"worktree", "add", "-q", (tree / "wt").string()});
  tree.write("wt/c.log.py", "");
  git_in(tree / "wt", {"add", "-f", "c.log.py"});
  tree.write("wt/d.log.py", "");
  // A linked worktree has an index of its own.
  EXPECT_EQ(files_below(tree / "wt"),
            (std::vector<std::string>{"a.log.py", "c.log.py"}));
  EXPECT_EQ(files_below(main),
            (std::vector<std::string>{"a.log.py", "third_party/sub/lib.py"}));
}

TEST(Walk, AnIndexNeitherWeNorGitCanReadEndsTheWalk) {
  const hushtally::testing::HermeticGit hermetic;
  TempTree tree({{"repo/.gitignore", "*.gen.py\n"},
                 {"repo/a.gen.py", ""},
                 {"repo/b.py", ""}});
  git_in(tree / "repo", {"init", "-q"});
  tree.write("repo/.git/index", "garbage");
  std::vector<std::string> files;
  const auto error =
      walk((tree / "repo").string(), WalkOptions{}, [](const WalkEntry&) {});
  ASSERT_TRUE(error);
  EXPECT_NE(error->message.find("cannot read the git index"), std::string::npos)
      << error->message;
  // Nothing ignored, nothing to ask the index.
  tree.write("repo/.gitignore", "");
  EXPECT_EQ(files_below(tree / "repo"),
            (std::vector<std::string>{"a.gen.py", "b.py"}));
}

// The differential test: random trees and ignore files in a fresh repository
// without commits, some files of them added whether ignored or not, walked
// by us and listed by git. Set HUSHTALLY_WALK_SEED
// to replay one seed, HUSHTALLY_WALK_SEEDS to try that many random seeds.

std::optional<std::string> run_capture(const std::string& command) {
  // The command goes through the shell, and only its standard output is captured.
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return std::nullopt;
  std::string out;
  char buffer[4096];
  std::size_t n = 0;
  // The byte count is used, not a terminator, because the output of "ls-files -z" contains NUL
  // bytes.
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
    out.append(buffer, n);
  }
  // Any status other than success discards the output, so callers never take a partial listing for
  // a complete one.
  if (::pclose(pipe) != 0) return std::nullopt;
  return out;
}

// Makes one shell word. Nothing is special inside single quotes except the quote itself, which is
// written by closing, escaping and reopening: it's becomes 'it'\''s'.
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

// The configuration files git is pointed at.
struct GitConfigFiles {
  // Reads as an empty file, which keeps the machine's own git configuration out of the comparison.
  std::string system = "/dev/null";
  std::string global = "/dev/null";
};

// Everything is drawn from one generator, so the seed fixes the tree; adding, removing or
// reordering a draw changes what an existing seed replays. build() expects a freshly reset tree,
// because configuration is appended to whatever the files hold. The TempTree is kept by reference
// and must outlive this object. The ignore files and settings written are also logged for the
// failure report.
class RandomTree {
 public:
  RandomTree(unsigned seed, const TempTree& tree)
      : random_(seed), tree_(tree) {}

  // Fills repo/ (already a repository) and the configuration git reads:
  // the system's and the user's in home/, the repository's own, and files
  // they include, any of which may name the excludes file.
  GitConfigFiles build() {
    fill("repo/", 0);
    if (chance(30)) write_ignore_file("repo/.git/info/exclude");
    // This is the default excludes file, since home/config is passed to git and to the walk as
    // XDG_CONFIG_HOME. It matters when no setting names another file.
    if (chance(25)) write_ignore_file("home/config/git/ignore");
    GitConfigFiles config;
    // Up to two settings, each in one of the three files, directly or
    // through an include; the later file wins where both count.
    for (int i = 0, settings = static_cast<int>(pick(3)); i < settings; ++i) {
      const std::string ignore = "home/ignore-" + std::to_string(i);
      write_ignore_file(ignore);
      const char* const k_files[] = {"home/system", "home/global",
                                     "repo/.git/config"};
      const std::string file = k_files[pick(3)];
      // Git is pointed at a file only if a setting was put in it; otherwise the entry stays
      // /dev/null.
      if (file == "home/system") config.system = (tree_ / file).string();
      if (file == "home/global") config.global = (tree_ / file).string();
      add_config(file, setting_lines(ignore, i));
    }
    return config;
  }
  std::string description() const { return description_; }

 private:
  // pick(100) yields 0 to 99, so chance(30) holds for the 30 values 0 to 29.
  bool chance(int percent) {
    return pick(100) < static_cast<std::size_t>(percent);
  }
  // n must be at least 1; with 0 the upper bound would wrap around to the largest size_t.
  std::size_t pick(std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_);
  }
  template <std::size_t N>
  const char* one_of(const char* const (&items)[N]) {
    return items[pick(N)];
  }

  // The lines that set core.excludesFile to `ignore`, directly or through
  // an include whose condition may or may not hold.
  std::string setting_lines(const std::string& ignore, int n) {
    const std::string setting =
        "[core]\n\texcludesFile = " + (tree_ / ignore).string() + "\n";
    if (chance(40)) return setting;
    const std::string included = "home/inc-" + std::to_string(n);
    add_config(included, setting);
    // The conditions are meant to differ in outcome. By git's rules a relative pattern may match
    // at any depth and a trailing slash covers all that lies below, so "repo/" holds for the git
    // directory repo/.git while plain "repo" does not. The onbranch ones depend on the branch that
    // git init chose.
    static const char* const k_sections[] = {
        "[include]",
        "[includeIf \"gitdir:repo/\"]",
        "[includeIf \"gitdir:repo\"]",
        "[includeIf \"gitdir/i:REPO/.GIT\"]",
        "[includeIf \"gitdir:REPO/\"]",
        "[includeIf \"gitdir:/nowhere/\"]",
        "[includeIf \"onbranch:master\"]",
        "[includeIf \"onbranch:m*\"]",
        "[includeIf \"onbranch:main\"]",
    };
    // Relative include paths are taken from the including file's directory.
    const std::string path =
        chance(50) ? (tree_ / included).string() : "../../" + included;
    // The relative form reaches the file only from repo/.git/config, where "../../" is the tree's
    // top. From home/ it leads one level above the tree, which exercises an include whose file is
    // missing.
    return std::string(one_of(k_sections)) + "\n\tpath = " + path + "\n";
  }

  // The old text is read and written back with the addition, so the configuration from git init
  // and earlier settings survive. A file that does not exist yet counts as empty.
  void add_config(const std::string& file, const std::string& text) {
    std::ifstream in(tree_ / file);
    std::stringstream before;
    before << in.rdbuf();
    tree_.write(file, before.str() + text);
    description_ += file + " += " + text;
  }

  void fill(const std::string& dir, int depth) {
    // Several names contain characters that are special in patterns, such as '!', '#', '[', '*', a
    // backslash and a trailing space, and one is a byte that is not valid UTF-8.
    static const char* const k_names[] = {
        "a",        "b",     "ab",   "ba", "a.py",  "b.py", "x.txt", "foo",
        "foobar",   "build", "a b",  "!a", "#a",    "a ",   "[a]",   "a*",
        "\xC3\xA4", "\xFF",  "a\\b", ".h", ".a.py", "d",    "doc",   "gen"};
    std::set<std::string> used;
    // The top level draws 2 to 8 names and deeper ones 0 to 4. These are upper limits, as a name
    // drawn twice is skipped; otherwise it could be wanted as both file and directory.
    const std::size_t count = pick(depth == 0 ? 7 : 5) + (depth == 0 ? 2 : 0);
    for (std::size_t i = 0; i < count; ++i) {
      const std::string name = one_of(k_names);
      if (!used.insert(name).second) continue;
      // The chance of a directory falls from 45 percent at the top to 21 at depth 3, and depth 4
      // holds only files, which bounds the recursion.
      if (depth < 4 && chance(45 - depth * 8)) {
        fs::create_directories(tree_ / (dir + name));
        fill(dir + name + "/", depth + 1);
      } else {
        tree_.write(dir + name, "");
      }
    }
    // Only .gitignore is written, not .ignore: git does not read the latter, so the listings would
    // differ for no fault of the walk.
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

// Looks at the start of each path component, so "a/.h" is hidden and "a.py" is not. Git lists such
// files and the walk skips them, so they must leave git's list before comparing. The size check
// covers a path ending in a slash.
bool is_hidden_path(std::string_view path) {
  std::size_t start = 0;
  for (;;) {
    if (start < path.size() && path[start] == '.') return true;
    const std::size_t slash = path.find('/', start);
    if (slash == std::string_view::npos) return false;
    start = slash + 1;
  }
}

std::string git_command(const TempTree& tree, const GitConfigFiles& config,
                        const std::string& arguments) {
  // "env -i" clears the environment, so an inherited GIT_DIR or similar cannot redirect git; PATH
  // is handed on so that git is found. The arguments are not quoted, which lets a caller add a
  // redirection.
  const char* path_variable = std::getenv("PATH");
  const std::string home = (tree / "home").string();
  return "cd " + quoted((tree / "repo").string()) + " && env -i PATH=" +
         quoted(path_variable ? path_variable : "/usr/bin:/bin") +
         " HOME=" + quoted(home) +
         " XDG_CONFIG_HOME=" + quoted(home + "/config") +
         " GIT_CONFIG_SYSTEM=" + quoted(config.system) +
         " GIT_CONFIG_GLOBAL=" + quoted(config.global) + " git " + arguments;
}

// Empties the repository's work tree, its exclude file and the home
// directory, and puts back the configuration `git init` wrote, for the next
// random tree.
void reset(const TempTree& tree, const std::string& repo_config) {
  for (const char* dir : {"repo", "home"}) {
    for (const auto& entry : fs::directory_iterator(tree / dir)) {
      if (entry.path().filename() != ".git") fs::remove_all(entry.path());
    }
  }
  fs::remove(tree / "repo/.git/info/exclude");
  fs::remove(tree / "repo/.git/index");
  tree.write("repo/.git/config", repo_config);
}

// Empty when git agrees with the walk, else what differs.
std::string compare_with_git(unsigned seed, const TempTree& tree,
                             const std::string& repo_config) {
  reset(tree, repo_config);
  RandomTree random(seed, tree);
  const GitConfigFiles config = random.build();
  // Some files are tracked, ignored or not: the walk must keep those too.
  std::mt19937 pick(seed);
  std::string add = "--literal-pathspecs add -f --";
  for (const auto& entry : fs::recursive_directory_iterator(tree / "repo")) {
    const std::string path =
        entry.path().lexically_relative(tree / "repo").string();
    if (path.starts_with(".git") || !entry.is_regular_file()) continue;
    if (pick() % 4 == 0) add += " " + quoted(path);
  }
  if (!run_capture(git_command(tree, config, add + " >/dev/null 2>&1"))) {
    return "git add failed: " + add;
  }
  const auto listed = run_capture(git_command(
      tree, config, "ls-files -z --cached --others --exclude-standard"));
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
  environment.config_global = config.global;
  environment.config_system = config.system;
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
  if (!run_capture(git_command(tree, {}, "init -q 2>&1"))) {
    GTEST_SKIP() << "git is not available";
  }
  // Saved before any random tree is built, because build() may append to this file and reset() has
  // to restore it.
  std::ifstream in(tree / "repo/.git/config");
  std::stringstream repo_config;
  repo_config << in.rdbuf();
  std::vector<unsigned> seeds;
  if (const char* one = std::getenv("HUSHTALLY_WALK_SEED")) {
    seeds.push_back(static_cast<unsigned>(std::strtoul(one, nullptr, 10)));
  } else {
    // Seeds 1 to 24 give a repeatable base, with 8 fresh ones added unless the variable sets
    // another number; 0 leaves just the fixed ones.
    for (unsigned seed = 1; seed <= 24; ++seed) seeds.push_back(seed);
    const char* count = std::getenv("HUSHTALLY_WALK_SEEDS");
    const unsigned extra =
        count ? static_cast<unsigned>(std::strtoul(count, nullptr, 10)) : 8;
    std::random_device device;
    for (unsigned i = 0; i < extra; ++i) seeds.push_back(device());
  }
  for (const unsigned seed : seeds) {
    const std::string difference =
        compare_with_git(seed, tree, repo_config.str());
    EXPECT_EQ(difference, "") << "replay with HUSHTALLY_WALK_SEED=" << seed;
    // The first difference ends the run, so the output holds one report and one seed to replay.
    if (!difference.empty()) break;
  }
}

}  // namespace
}  // namespace hushtally::util
