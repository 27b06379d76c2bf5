#include "util/replace_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

#include "support/temp_tree.h"
#include "support/unprivileged.h"

namespace hushtally::util {
namespace {

namespace fs = std::filesystem;
using hushtally::testing::TempTree;

// Directory entries come in no fixed order, so a set makes them comparable.
std::set<std::string> names_in(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

std::string content_of(const fs::path& path) {
  auto text = read_file(path.string());
  // The marker matches no content expected here, so a failed read shows up as a mismatch.
  return text.ok() ? text.value() : "<unreadable>";
}

TEST(ReplaceFile, CreatesOrReplacesWholeKeepingTheMode) {
  for (const TempFile kind : {TempFile::unnamed_if_possible, TempFile::named}) {
    SCOPED_TRACE(kind == TempFile::named ? "named" : "unnamed");
    TempTree tree;
    const fs::path path = tree / "b.json";
    ASSERT_EQ(replace_file(path.string(), "first\n", kind), std::nullopt);
    EXPECT_EQ(content_of(path), "first\n");
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    ASSERT_EQ(replace_file(path.string(), "second\n", kind), std::nullopt);
    EXPECT_EQ(content_of(path), "second\n");
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(names_in(tree.root()), std::set<std::string>{"b.json"});
  }
}

TEST(ReplaceFile, KeepsTheOwnerWhereItMayBeGivenAway) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root may give a file away";
  TempTree tree;
  const fs::path path = tree / "b.json";
  tree.write("b.json", "old\n");
  ASSERT_EQ(::chown(path.c_str(), 4321, 4322), 0);
  ASSERT_EQ(::chmod(path.c_str(), 0604), 0);
  ASSERT_EQ(replace_file(path.string(), "new\n"), std::nullopt);
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, 4321u);
  EXPECT_EQ(info.st_gid, 4322u);
  EXPECT_EQ(info.st_mode & 07777, 0604u);
}

// The signal a child raises when its write passes the file size limit: the
// limit stops the write halfway, deterministically, and the signal arrives
// there as if sent from outside.
int g_raised_signal = 0;
extern "C" void raise_chosen(int) {
  ::raise(g_raised_signal);
}

// Replaces `path` in a child whose write is cut off halfway by `signal`;
// the signal that ended the child, or -1.
int replace_cut_off_by(const fs::path& path, int signal, TempFile kind) {
  const pid_t child = ::fork();
  if (child == 0) {
    g_raised_signal = signal;
    // A shell starts a background job with SIGINT ignored, and an ignored
    // signal stays ignored: the child stands for a run started in the
    // foreground.
    ::signal(signal, SIG_DFL);
    struct sigaction action {};
    action.sa_handler = raise_chosen;
    ::sigaction(SIGXFSZ, &action, nullptr);
    const struct rlimit limit { 1 << 16, 1 << 16 };
    ::setrlimit(RLIMIT_FSIZE, &limit);
    (void)replace_file(path.string(), std::string(1 << 20, 'x'), kind);
    ::_exit(0);
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child) return -1;
  return WIFSIGNALED(status) ? WTERMSIG(status) : -1;
}

TEST(ReplaceFile, ASignalWhileWritingLeavesNoTemporaryFile) {
  TempTree tree;
  tree.write("b.json", "old\n");
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    EXPECT_EQ(replace_cut_off_by(tree / "b.json", signal, TempFile::named),
              signal);
    EXPECT_EQ(names_in(tree.root()), std::set<std::string>{"b.json"});
    EXPECT_EQ(content_of(tree / "b.json"), "old\n");
  }
  // Without a name until written, the file is gone even after SIGKILL.
  EXPECT_EQ(replace_cut_off_by(tree / "b.json", SIGKILL,
                               TempFile::unnamed_if_possible),
            SIGKILL);
  EXPECT_EQ(names_in(tree.root()), std::set<std::string>{"b.json"});
  EXPECT_EQ(content_of(tree / "b.json"), "old\n");
}

TEST(ReplaceFile, RefusesWhatIsNotARegularFile) {
  TempTree tree({{"target.json", "kept\n"}, {"dir/", ""}});
  // The link's target is relative to the link's own directory. Writing through the link would
  // change target.json, and renaming over it would destroy the link; both are checked below.
  ASSERT_EQ(::symlink("target.json", (tree / "link.json").c_str()), 0);
  ASSERT_EQ(::mkfifo((tree / "fifo").c_str(), 0600), 0);
  for (const char* name : {"link.json", "dir", "fifo"}) {
    SCOPED_TRACE(name);
    const auto error = replace_file((tree / name).string(), "new\n");
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->not_regular());
  }
  EXPECT_EQ(content_of(tree / "target.json"), "kept\n");
  EXPECT_TRUE(fs::is_symlink(tree / "link.json"));
  EXPECT_EQ(names_in(tree.root()),
            (std::set<std::string>{"dir", "fifo", "link.json", "target.json"}));
  const auto missing_dir = replace_file((tree / "no/b.json").string(), "x");
  ASSERT_TRUE(missing_dir);
  EXPECT_EQ(missing_dir->code, ENOENT);
  EXPECT_EQ(replace_file("", "x")->code, EINVAL);
}

TEST(ReplaceFile, LeavesTheOldFileWhenTheDirectoryIsReadOnly) {
  TempTree tree;
  // The root is opened next so that another user can reach ro, whose missing write bit is then
  // what stops the new file.
  tree.write("ro/b.json", "old\n");
  ::chmod(tree.root().c_str(), 0755);
  ::chmod((tree / "ro").c_str(), 0555);
  const std::string path = (tree / "ro/b.json").string();
  // Root is not held back by permission bits, so the attempt has to run without privileges. It
  // reports an error number as text, or "written".
  const auto outcome = hushtally::testing::unprivileged([&] {
    const auto error = replace_file(path, "new\n");
    return error ? std::to_string(error->code) : std::string("written");
  });
  ::chmod((tree / "ro").c_str(), 0755);
  // ro is writable again by now, whether the test skips or goes on.
  if (!outcome) GTEST_SKIP() << "cannot drop privileges here";
  EXPECT_EQ(*outcome, std::to_string(EACCES));
  EXPECT_EQ(content_of(tree / "ro/b.json"), "old\n");
  EXPECT_EQ(names_in(tree / "ro"), std::set<std::string>{"b.json"});
}

}  // namespace
}  // namespace hushtally::util
