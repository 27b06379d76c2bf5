// The built binary on inputs a hostile or broken checkout can hold: special
// files where source files are expected, names no terminal should print raw,
// trees too deep or too large for careless code. Each run has a deadline, so
// a read that blocks fails here instead of hanging the suite.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "scan/paths.h"
#include "support/run_binary.h"
#include "support/temp_tree.h"

namespace hushtally {
namespace {

namespace fs = std::filesystem;
using testing::BinaryOptions;
using testing::BinaryRun;
using testing::run_binary;
using testing::TempTree;

BinaryOptions in(const fs::path& cwd) {
  BinaryOptions options;
  options.cwd = cwd;
  return options;
}

// A clean run: ended by itself with `status`, within its deadline.
void expect_finished(const BinaryRun& run, int status) {
  EXPECT_FALSE(run.timed_out) << ::testing::PrintToString(run);
  EXPECT_EQ(run.signal, 0) << ::testing::PrintToString(run);
  EXPECT_EQ(run.status, status) << ::testing::PrintToString(run);
}

void make_fifo(const fs::path& path) {
  ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0) << path;
}

// A socket file stays behind after its descriptor is closed.
void make_socket(const fs::path& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string text = path.string();
  ASSERT_LT(text.size(), sizeof address.sun_path) << text;
  std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
  EXPECT_EQ(
      ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address),
      0)
      << text;
  ::close(fd);
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(BadInput, SpecialFilesNamedOnTheCommandLineAreNeverRead) {
  TempTree tree;
  tree.write("ok.py", "x = 1  # noqa\n");
  make_fifo(tree / "fifo.py");
  make_socket(tree / "sock.py");
  ASSERT_EQ(::symlink("/dev/zero", (tree / "zero.py").c_str()), 0);
  ASSERT_EQ(::symlink("/dev/null", (tree / "null.rs").c_str()), 0);

  const BinaryRun run = run_binary(
      {"fifo.py", "sock.py", "zero.py", "null.rs", "ok.py"}, in(tree.root()));
  // Only regular files are scanned; the rest are passed over quietly.
  expect_finished(run, 0);
  EXPECT_EQ(run.out, "ok.py:1:8 ruff * (line)\n");
  EXPECT_EQ(run.err, "hushtally: 1 ignore in 1 file\n");
}

TEST(BadInput, SpecialFilesInAWalkedRepositoryAreNeverRead) {
  TempTree tree({{"src/ok.py", "x = 1  # noqa\n"},
                 {"src/sub/also.py", "y = 2  # noqa: E501\n"},
                 {".git/info/", ""},
                 {"home/.config/git/", ""}});
  // Every file the walker would read for ignore rules is a FIFO, and so is
  // the git configuration that names the global excludes file.
  for (const char* fifo :
       {".gitignore", ".ignore", "src/.gitignore", "src/sub/.ignore",
        ".git/info/exclude", "home/.config/git/ignore", "home/gitconfig",
        "src/fifo.py", "src/sub/fifo.sh"}) {
    make_fifo(tree / fifo);
  }
  make_socket(tree / "src/sock.py");
  ASSERT_EQ(::symlink("/dev/zero", (tree / "src/zero.py").c_str()), 0);

  BinaryOptions options = in(tree.root());
  options.env = {{"HOME", (tree / "home").string()},
                 {"XDG_CONFIG_HOME", (tree / "home/.config").string()},
                 {"GIT_CONFIG_GLOBAL", (tree / "home/gitconfig").string()}};
  const BinaryRun run = run_binary({"src"}, options);
  expect_finished(run, 0);
  EXPECT_EQ(run.out,
            "src/ok.py:1:8 ruff * (line)\n"
            "src/sub/also.py:1:8 ruff E501 (line)\n");
  EXPECT_EQ(run.err, "hushtally: 2 ignores in 2 files\n");
}

// Regular files turn into FIFOs, sockets and links to /dev/zero (and back)
// while the binary walks, reads and, for markdown, reads them again for
// the excerpts: whichever it meets, it must neither block nor read forever.
TEST(BadInput, FilesTurningSpecialDuringTheRunAreNeverRead) {
  constexpr int k_files = 400;
  TempTree tree;
  for (int i = 0; i < k_files; ++i) {
    tree.write("src/f" + std::to_string(i) + ".py", "x = 1  # noqa\n");
  }
  std::atomic<bool> stop{false};
  std::thread swapper([&] {
    const fs::path swap = tree / "swap.tmp";
    const fs::path back = tree / "back.tmp";
    for (int round = 0; !stop; ++round) {
      const fs::path path =
          tree / ("src/f" + std::to_string(round % k_files) + ".py");
      switch (round % 3) {
        case 0:
          ::mkfifo(swap.c_str(), 0644);
          break;
        case 1:
          ::symlink("/dev/zero", swap.c_str());
          break;
        default:
          make_socket(swap);
          break;
      }
      ::rename(swap.c_str(), path.c_str());
      tree.write("back.tmp", "x = 1  # noqa\n");
      ::rename(back.c_str(), path.c_str());
    }
  });
  std::vector<BinaryRun> runs;
  for (const char* format : {"human", "markdown", "human", "markdown"}) {
    runs.push_back(run_binary({"--format", format, "src"}, in(tree.root())));
  }
  stop = true;
  swapper.join();
  for (const BinaryRun& run : runs) {
    EXPECT_FALSE(run.timed_out) << ::testing::PrintToString(run);
    EXPECT_EQ(run.signal, 0) << ::testing::PrintToString(run);
    EXPECT_TRUE(run.status == 0 || run.status == 2)
        << ::testing::PrintToString(run);
    // The only errors are files met as something that is not one.
    for (const std::string& line : lines_of(run.err)) {
      if (line.starts_with("hushtally: error: ")) {
        EXPECT_TRUE(line.ends_with(": not a regular file") ||
                    line.ends_with("(os error 6)") ||
                    line.ends_with("(os error 2)"))
            << line;
      }
    }
  }
}

// Source extensions on binary files and on text that is not UTF-8: each is
// one error and the rest of the tree is still scanned. A NUL is valid
// UTF-8, so a text holding NULs is scanned like any other.
TEST(BadInput, BinaryAndInvalidUtf8FilesAreErrors) {
  TempTree tree;
  const std::pair<const char*, std::string> files[] = {
      {"image.py", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\x01", 18)},
      {"overlong.rs", "// \xc0\xaf\n"},
      {"utf16.js", std::string("\xff\xfe/\0/\0 \0", 8)},
      {"surrogate.sh", "# \xed\xa0\x80\n"},
      {"truncated.ts", "// ok \xe2\x82"},
      {"above_max.toml", "# \xf4\x90\x80\x80\n"},
      {"nul.py", std::string("x = 1\0  # noqa\0\n", 16)},
      {"nul.js", std::string("\0// eslint-disable-line no-console\n", 35)},
      {"empty.rs", ""},
      {"bom.py", "\xef\xbb\xbf"},
  };
  for (const auto& [name, content] : files) tree.write(name, content);

  const BinaryRun run = run_binary({"."}, in(tree.root()));
  expect_finished(run, 2);
  EXPECT_EQ(run.out,
            "nul.js:1:2 eslint no-console (line)\n"
            "nul.py:1:9 ruff * (line)\n");
  const std::string invalid = ": stream did not contain valid UTF-8\n";
  EXPECT_EQ(run.err, "hushtally: error: above_max.toml" + invalid +
                         "hushtally: error: image.py" + invalid +
                         "hushtally: error: overlong.rs" + invalid +
                         "hushtally: error: surrogate.sh" + invalid +
                         "hushtally: error: truncated.ts" + invalid +
                         "hushtally: error: utf16.js" + invalid +
                         "hushtally: 2 ignores in 2 files\n");
}

// Every byte sequence a file name can hold that a report could trip on.
const std::vector<std::string>& hostile_names() {
  static const std::vector<std::string> names = {
      "line\nfeed.py",
      "carriage\rreturn.py",
      "tab\there.py",
      "esc\x1b[2J\x1b]0;title\x07.py",
      "c1\xc2\x9b"
      "31m.py",
      "invalid\xff\xfe.py",
      "mark`down|*_[x]<b>.py",
      "dir\nwith\x1b[7m/inner.py",
  };
  return names;
}

// One suppression per hostile name, a reason and a rule carrying control
// characters, and one file that cannot be read, under a hostile name too.
class HostileNames : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const std::string& name : hostile_names()) {
      tree_.write(name, "x = 1  # noqa: E501  # why \x1b[31mred\x1b[0m\r\n");
    }
    tree_.write("rules.js", "/* eslint-disable a\nb, c\x1b[1m */\n");
    tree_.write("bad\nutf8\x1b[5m.py", "\xff\n");
  }

  BinaryRun run(const std::vector<std::string>& args) const {
    return run_binary(args, in(tree_.root()));
  }

  static constexpr std::size_t k_entries = 9;  // the names and rules.js

  TempTree tree_;
};

// Drops the styling the human report writes itself; any escape left came
// from the data.
std::string without_styling(std::string text) {
  for (const char* sequence :
       {"\x1b[0m", "\x1b[1m", "\x1b[2m", "\x1b[31m", "\x1b[32m", "\x1b[33m",
        "\x1b[34m", "\x1b[35m", "\x1b[36m"}) {
    for (std::size_t at = text.find(sequence); at != std::string::npos;
         at = text.find(sequence, at)) {
      text.erase(at, std::strlen(sequence));
    }
  }
  return text;
}

// No control character but the line feed ending each line and tabs, and no
// C1 control (U+0080 to U+009F), which terminals may also obey.
bool is_terminal_safe(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if ((byte < 0x20 && byte != '\n' && byte != '\t') || byte == 0x7F) {
      return false;
    }
    if (byte == 0xC2 && i + 1 < text.size() &&
        static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
        static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
      return false;
    }
  }
  return true;
}

TEST_F(HostileNames, HumanReportKeepsOneLinePerEntryAndNoEscapes) {
  for (const char* color : {"never", "always"}) {
    SCOPED_TRACE(color);
    const BinaryRun result = run({"--color", color, "."});
    expect_finished(result, 2);
    const std::string out = without_styling(result.out);
    const std::string err = without_styling(result.err);
    EXPECT_TRUE(is_terminal_safe(out)) << out;
    EXPECT_TRUE(is_terminal_safe(err)) << err;
    const std::vector<std::string> lines = lines_of(out);
    EXPECT_EQ(lines.size(), k_entries) << out;
    for (const std::string& line : lines) {
      EXPECT_TRUE(line.find(" ruff E501 (line) -- why red") !=
                      std::string::npos ||
                  line.find(" eslint ") != std::string::npos)
          << line;
    }
    EXPECT_EQ(lines_of(err),
              (std::vector<std::string>{
                  "hushtally: error: bad\xef\xbf\xbdutf8.py: stream did not "
                  "contain valid UTF-8",
                  "hushtally: 9 ignores in 9 files"}));
  }
}

TEST_F(HostileNames, MachineReportsParseAndKeepEveryName) {
  std::set<std::string> expected = {"rules.js"};
  for (const std::string& name : hostile_names()) {
    expected.insert(scan::path_text(name));
  }
  const BinaryRun json = run({"--format", "json", "--color", "always", "."});
  expect_finished(json, 2);
  EXPECT_EQ(json.out.find('\x1b'), std::string::npos);
  const nlohmann::json report = nlohmann::json::parse(json.out);
  std::set<std::string> paths;
  for (const auto& entry : report["ignores"]) paths.insert(entry["path"]);
  EXPECT_EQ(paths, expected);
  ASSERT_EQ(report["errors"].size(), 1u);
  EXPECT_EQ(report["errors"][0]["path"],
            scan::path_text("bad\nutf8\x1b[5m.py"));

  // The code-scanning formats are JSON too, one result per suppression.
  const BinaryRun sarif = run({"--format", "sarif", "--color", "always", "."});
  expect_finished(sarif, 2);
  EXPECT_EQ(sarif.out.find('\x1b'), std::string::npos);
  EXPECT_EQ(nlohmann::json::parse(sarif.out)["runs"][0]["results"].size(),
            k_entries);
  const BinaryRun gitlab =
      run({"--format", "gitlab", "--color", "always", "."});
  expect_finished(gitlab, 2);
  EXPECT_EQ(gitlab.out.find('\x1b'), std::string::npos);
  EXPECT_EQ(nlohmann::json::parse(gitlab.out).size(), k_entries);
}

TEST_F(HostileNames, MarkdownKeepsItsStructure) {
  for (const char* color : {"never", "always"}) {
    SCOPED_TRACE(color);
    const BinaryRun result =
        run({"--format", "markdown", "--color", color, "."});
    expect_finished(result, 2);
    EXPECT_TRUE(is_terminal_safe(result.out)) << result.out;
    std::size_t entries = 0;
    std::size_t fences = 0;
    bool in_errors = false;
    for (const std::string& line : lines_of(result.out)) {
      if (line.starts_with("- **")) {
        ++entries;
        // Tool, rules, reason and a location that is one code span.
        EXPECT_TRUE(line.ends_with(":1`") || line.ends_with(":1``")) << line;
      } else if (line.starts_with("  ```")) {
        ++fences;
      } else if (line == "#### Could not be scanned") {
        in_errors = true;
      } else if (in_errors && line.starts_with("- ")) {
        EXPECT_TRUE(
            line.ends_with(" \xe2\x80\x94 stream did not contain "
                           "valid UTF-8"))
            << line;
      } else {
        // Anything else belongs to the heading, the blank lines or an
        // excerpt block, never to a name that broke out of its line.
        EXPECT_TRUE(line.empty() || line.starts_with("<!--") ||
                    line.starts_with("### ") || line.starts_with("  "))
            << line;
      }
    }
    EXPECT_EQ(entries, k_entries);
    EXPECT_EQ(fences % 2, 0u);
    EXPECT_TRUE(in_errors);
  }
}

// A chain of directories whose path is longer than PATH_MAX, built and
// removed one level at a time, since no single path can name its bottom.
class DeepChain {
 public:
  DeepChain(const fs::path& root, std::size_t depth) {
    int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (std::size_t i = 0; i < depth && fd >= 0; ++i) {
      fds_.push_back(fd);
      ::mkdirat(fd, k_name.c_str(), 0755);
      fd = ::openat(fd, k_name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    }
    if (fd >= 0) fds_.push_back(fd);
  }
  ~DeepChain() {
    ::unlinkat(fds_.back(), "deep.py", 0);
    for (std::size_t i = fds_.size() - 1; i > 0; --i) {
      ::close(fds_[i]);
      ::unlinkat(fds_[i - 1], k_name.c_str(), AT_REMOVEDIR);
    }
    ::close(fds_[0]);
  }
  DeepChain(const DeepChain&) = delete;
  DeepChain& operator=(const DeepChain&) = delete;

  std::size_t depth() const { return fds_.size() - 1; }
  void write_bottom(const std::string& name, const std::string& text) const {
    const int fd = ::openat(fds_.back(), name.c_str(),
                            O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, text.data(), text.size()),
              static_cast<ssize_t>(text.size()));
    ::close(fd);
  }

  static inline const std::string k_name = std::string(200, 'd');

 private:
  std::vector<int> fds_;
};

TEST(BadInput, TreeDeeperThanPathMaxIsScannedWhole) {
  TempTree tree;
  tree.write("top.py", "x = 1  # noqa\n");
  const DeepChain chain(tree.root(), 25);  // 25 * 201 bytes > 4096
  ASSERT_EQ(chain.depth(), 25u);
  chain.write_bottom("deep.py", "y = 2  # noqa\n");
  chain.write_bottom("deeper.py", "z = 3  # noqa\n");

  std::string deep_path;
  for (int i = 0; i < 25; ++i) deep_path += DeepChain::k_name + "/";
  // Whichever thread finds the bottom opens its files from the directory
  // it has open, never by their whole path.
  for (const char* threads : {"-j1", "-j4"}) {
    SCOPED_TRACE(threads);
    const BinaryRun run = run_binary({threads, "."}, in(tree.root()));
    expect_finished(run, 0);
    EXPECT_EQ(run.out, deep_path + "deep.py:1:8 ruff * (line)\n" + deep_path +
                           "deeper.py:1:8 ruff * (line)\n"
                           "top.py:1:8 ruff * (line)\n");
    EXPECT_EQ(run.err, "hushtally: 3 ignores in 3 files\n");
  }
}

TEST(BadInput, HundredThousandFilesAreAllScanned) {
  TempTree tree;
  // Hard links, a directory's worth to each file: quick to make and remove.
  // One directory holds a hundred thousand entries, which the threads share
  // out among them; a few others two hundred each.
  // A file takes at most 65,000 links on ext4: a new one every 40,000.
  std::string first;
  for (int file = 0; file < 100000; ++file) {
    const std::string name = "d0/" + std::to_string(file) + ".py";
    if (file % 40000 == 0) {
      tree.write(name, "x = 1  # noqa\n");
      first = (tree / name).string();
      continue;
    }
    ASSERT_EQ(::link(first.c_str(), (tree / name).c_str()), 0) << name;
  }
  for (int dir = 1; dir < 6; ++dir) {
    const std::string prefix = "d" + std::to_string(dir) + "/";
    for (int file = 0; file < 200; ++file) {
      const std::string name =
          (tree / (prefix + std::to_string(file) + ".py")).string();
      if (file == 0) fs::create_directory(tree / prefix);
      ASSERT_EQ(::link(first.c_str(), name.c_str()), 0) << name;
    }
  }
  BinaryOptions options = in(tree.root());
  options.deadline = std::chrono::seconds(60);
  const BinaryRun run = run_binary({"-j1", "."}, options);
  expect_finished(run, 0);
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 101000);
  EXPECT_TRUE(run.out.starts_with("d0/0.py:1:8 ruff * (line)\n"));
  EXPECT_TRUE(run.out.ends_with("d5/99.py:1:8 ruff * (line)\n"));
  EXPECT_EQ(run.err, "hushtally: 101000 ignores in 101000 files\n");
  const BinaryRun many = run_binary({"-j6", "."}, options);
  expect_finished(many, 0);
  EXPECT_TRUE(many.out == run.out);
  EXPECT_EQ(many.err, run.err);
  // Removed here: the tree's own cleanup visits every entry twice.
  for (int dir = 0; dir < 6; ++dir) {
    fs::remove_all(tree / ("d" + std::to_string(dir)));
  }
}

// A git that accepts the work tree and the base, holds no configuration
// file, then prints a change of the shape given.
struct FakeGitCase {
  const char* name;
  std::string output;  // what `git diff --raw -z -p` prints
  std::string detail;
  friend void PrintTo(const FakeGitCase& c, std::ostream* os) { *os << c.name; }
};
class FakeGit : public ::testing::TestWithParam<FakeGitCase> {};

const std::string k_id = "1234567890abcdef1234567890abcdef12345678";
const std::string k_zero_id(40, '0');
const std::string k_record = ":100644 100644 " + k_id + " " + k_zero_id + " M";
const std::string k_diff_command =
    "git -c core.quotePath=true diff --raw -z -p --no-abbrev --unified=0 "
    "--inter-hunk-context=0 --no-color --no-ext-diff --no-textconv --text "
    "--find-renames --src-prefix=a/ --dst-prefix=b/ --submodule=short "
    "--relative " +
    k_id + " --";

TEST_P(FakeGit, MalformedOutputIsUnreadable) {
  const FakeGitCase& c = GetParam();
  TempTree tree;
  tree.write("work/src/app.py", "x = 1  # noqa\n");
  tree.write("bin/output", c.output);
  const fs::path bin = tree / "bin";
  tree.write("bin/git",
             "#!/bin/sh\n"
             "case \"$3 $4 $5\" in\n"
             "  'rev-parse --is-inside-work-tree '*) "
             "printf 'true\\nfalse\\nsha1\\n' ;;\n"
             "  'rev-parse --verify '*) echo " +
                 k_id +
                 " ;;\n"
                 "  'ls-tree -z --full-tree') ;;\n"
                 "  '-c core.quotePath=true diff') cat '" +
                 (bin / "output").string() +
                 "' ;;\n"
                 "  *) echo \"fake git: $*\" >&2; exit 1 ;;\n"
                 "esac\n");
  fs::permissions(bin / "git", fs::perms::owner_all);
  BinaryOptions options = in(tree / "work");
  options.env = {{"PATH", bin.string() + ":" + std::getenv("PATH")}};

  const BinaryRun run = run_binary({"--diff"}, options);
  expect_finished(run, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "hushtally: cannot diff: cannot read `" + k_diff_command +
                         "` output: " + c.detail +
                         "\nhint: this git speaks a diff format hushtally "
                         "cannot read \u2014 report it, or drop --diff to "
                         "scan the whole tree\n");
}

const std::string k_one_file = k_record + std::string(1, '\0') + "src/app.py" +
                               std::string(2, '\0') +
                               "diff --git a/src/app.py b/src/app.py\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, FakeGit,
    ::testing::Values(
        FakeGitCase{"RecordWithoutColon",
                    k_record.substr(1) + std::string(1, '\0') + "src/app.py",
                    "unreadable record \"" + k_record.substr(1) + "\""},
        FakeGitCase{"UnknownStatus",
                    ":100644 100644 " + k_id + " " + k_zero_id + " X" +
                        std::string(1, '\0') + "src/app.py",
                    "unknown status \"X\""},
        FakeGitCase{"ShortObjectId",
                    ":100644 100644 " + k_id.substr(1) + " " + k_zero_id +
                        " M" + std::string(1, '\0') + "src/app.py",
                    "unreadable record \":100644 100644 " + k_id.substr(1) +
                        " " + k_zero_id + " M\""},
        FakeGitCase{"RecordWithoutPath", k_record + std::string(1, '\0'),
                    "record \"" + k_record + "\" names no path"},
        // The same record before the patch: the patch is no path.
        FakeGitCase{"RecordWithoutPathBeforeThePatch",
                    k_record + std::string(2, '\0') +
                        "diff --git a/src/app.py b/src/app.py\n"
                        "@@ -1 +1 @@\n-x = 1\n+x = 1  # noqa\n",
                    "record \"" + k_record + "\" names no path"},
        FakeGitCase{"RenameWithoutItsSecondPathBeforeThePatch",
                    ":100644 100644 " + k_id + " " + k_zero_id + " R100" +
                        std::string(1, '\0') + "old.py" + std::string(2, '\0') +
                        "diff --git a/old.py b/src/app.py\n"
                        "@@ -1 +1 @@\n-x = 1\n+x = 1  # noqa\n",
                    "record \":100644 100644 " + k_id + " " + k_zero_id +
                        " R100\" names no path"},
        FakeGitCase{"SixParts", k_record + " M" + std::string(1, '\0'),
                    "unreadable record \"" + k_record + " M\""},
        // Control bytes and invalid UTF-8 in git's output are quoted, never
        // printed raw.
        FakeGitCase{"BinaryGarbage", ":\x1b[2J\xff\n\t",
                    "unreadable record \":\\u{1b}[2J\xef\xbf\xbd\\n\\t\""},
        FakeGitCase{"SectionOfAnotherFile",
                    k_record + std::string(1, '\0') + "src/app.py" +
                        std::string(2, '\0') +
                        "diff --git a/src/other.py b/src/other.py\n",
                    "patch section \"diff --git a/src/other.py "
                    "b/src/other.py\" names no changed file"},
        FakeGitCase{"HunkNumberNotDecimal", k_one_file + "@@ -a +1 @@\n",
                    "unreadable hunk header \"@@ -a +1 @@\""},
        FakeGitCase{
            "HunkEndPast32Bits",
            k_one_file + "@@ -1 +1 @@\n-a\n+b\n@@ -2,4294967295 +1 @@\n",
            "unreadable hunk header \"@@ -2,4294967295 +1 @@\""},
        FakeGitCase{"HunkWithNoSide",
                    k_one_file +
                        "--- a/src/app.py\n+++ b/src/app.py\n@@ -0,0 +0,0 @@\n",
                    "unreadable hunk header \"@@ -0,0 +0,0 @@\""},
        FakeGitCase{"HunkWithoutNewSide", k_one_file + "@@ -3,1 @@ x\n",
                    "unreadable hunk header \"@@ -3,1 @@ x\""},
        FakeGitCase{"HunkMissingItsLines",
                    k_one_file + "@@ -1 +1,2 @@\n-a\n+b\n",
                    "the output ends inside hunk \"@@ -1 +1,2 @@\""},
        FakeGitCase{"HunkHeaderWithEscapes",
                    k_one_file + "@@ -1\x1b]0;t\x07 +1 @@\n",
                    "unreadable hunk header \"@@ -1\\u{1b}]0;t\\u{7} +1 @@\""}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace hushtally
