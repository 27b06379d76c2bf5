// The report of a parallel scan is the report of one thread, byte for byte,
// in every format: the same entries in the same order, the same error lines,
// the same status, whatever the scheduling of the workers.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "support/git_repo.h"
#include "support/run_binary.h"
#include "support/temp_tree.h"

namespace hushtally {
namespace {

namespace fs = std::filesystem;
using testing::BinaryOptions;
using testing::BinaryRun;
using testing::run_binary;
using testing::TempTree;

// One file per language, each with directives of every tool that reads it.
struct Sample {
  const char* extension;
  const char* text;
};

constexpr Sample k_samples[] = {
    {"py",
     "import os  # noqa: F401\n"
     "x = f()  # type: ignore[attr-defined]  # pyright: ignore  # legacy\n"
     "# wordwarden: ignore-block[slang] until cleanup\n"
     "y = 1  # ty: ignore[unresolved-import]\n"},
    {"js",
     "// eslint-disable-next-line no-console -- debugging\n"
     "console.log(1);\n"
     "/* eslint-disable */\n"
     "// biome-ignore lint/style: generated\n"
     "// @ts-ignore\n"},
    {"ts",
     "// @ts-expect-error legacy types\n"
     "let x: number = 'a'; // eslint-disable-line\n"},
    {"rs",
     "#![allow(dead_code)]\n"
     "#[allow(clippy::all, reason = \"ffi\")]\n"
     "fn f() {}\n"},
    {"sh",
     "#!/bin/sh\n"
     "# shellcheck disable=SC2086\n"
     "echo $x\n"},
    {"yml", "key: v  # wordwarden: ignore[pin] upstream\n"},
    {"toml", "# wordwarden: ignore-file[all] generated\nx = 1\n"},
};

// Thousands of files in nested folders, with what makes reports hard to
// keep in order: files that cannot be read or decoded, regions left open,
// and names whose path texts coincide.
void build_tree(const TempTree& tree) {
  tree.write(".ignore", "skipped/\n");
  for (int folder = 0; folder < 40; ++folder) {
    const std::string dir = "pkg" + std::to_string(folder % 7) + "/m" +
                            std::to_string(folder) + "/";
    for (int i = 0; i < 60; ++i) {
      const Sample& sample = k_samples[static_cast<std::size_t>(
          (folder + i) % static_cast<int>(std::size(k_samples)))];
      tree.write(dir + "f" + std::to_string(i) + "." + sample.extension,
                 sample.text);
    }
    tree.write(dir + "bad.py", "x = 1  # caf\xE9\n");
    tree.write(dir + "open.yml", "# wordwarden: ignore-block[pin]\n");
  }
  tree.write("skipped/x.py", "# noqa\n");
  // Invalid UTF-8 names that all read as "dup\uFFFD.py": their records sort
  // as equals, so only the order the files were found in keeps them apart.
  for (int k = 0; k < 64; ++k) {
    tree.write("dup" + std::string(1, static_cast<char>(0x80 + k)) + ".py",
               "# noqa: R" + std::to_string(k) + "\n");
  }
  // A valid name holding U+FFFD itself, between invalid ones below and
  // above its bytes.
  tree.write("dup\xEF\xBF\xBD.py", "# noqa: R100\n");
  tree.write("dup\xF8.py", "# noqa: R101\n");
  ASSERT_EQ(::mkfifo((tree / "pipe.py").c_str(), 0644), 0);
}

// Where two reports part, for a failure message: gtest's own diff of two
// texts this long would take minutes.
std::string first_difference(const std::string& a, const std::string& b) {
  std::size_t at = 0;
  while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
  if (at == a.size() && at == b.size()) return "";
  const std::size_t from = at > 80 ? at - 80 : 0;
  return "reports part at byte " + std::to_string(at) + ":\n" +
         a.substr(from, 160) + "\n---\n" + b.substr(from, 160);
}

void expect_same_run(const BinaryRun& one, const BinaryRun& many) {
  EXPECT_EQ(many.status, one.status);
  EXPECT_EQ(first_difference(one.out, many.out), "");
  EXPECT_EQ(first_difference(one.err, many.err), "");
}

TEST(Parallel, EveryFormatMatchesOneThreadByteForByte) {
  TempTree tree;
  build_tree(tree);
  BinaryOptions options;
  options.cwd = tree.root();
  for (const char* format : {"human", "json", "markdown", "sarif", "gitlab",
                             "github", "rdjsonl", "checkstyle"}) {
    SCOPED_TRACE(format);
    const BinaryRun one = run_binary({"--format", format, "-j1", "."}, options);
    ASSERT_FALSE(one.timed_out);
    EXPECT_EQ(one.status, 2);  // the unreadable files
    // GitHub shows 30 annotations at most, so that format writes no more.
    EXPECT_GT(one.out.size(),
              std::string_view(format) == "github" ? 2000u : 10000u);
    for (const char* threads : {"-j2", "-j7"}) {
      SCOPED_TRACE(threads);
      const BinaryRun many =
          run_binary({"--format", format, threads, "."}, options);
      expect_same_run(one, many);
    }
  }
}

TEST(Parallel, SeveralRootsAndAMissingOneAsOneThreadDoes) {
  TempTree tree;
  build_tree(tree);
  BinaryOptions options;
  options.cwd = tree.root();
  const std::vector<std::vector<std::string>> runs = {
      {"pkg3", "pkg1", "./pkg1/m1", "dup\xFF.py"},
      {"pkg2", "missing", "pkg4"},
  };
  for (const std::vector<std::string>& paths : runs) {
    std::vector<std::string> one = {"--format", "json", "-j1"};
    std::vector<std::string> many = {"--format", "json", "-j3"};
    one.insert(one.end(), paths.begin(), paths.end());
    many.insert(many.end(), paths.begin(), paths.end());
    expect_same_run(run_binary(one, options), run_binary(many, options));
  }
}

// A repository with ignore files at every depth, ignored files that are
// tracked all the same, hidden ones, and the filters of the command line:
// what each thread count keeps and reports is what one thread does.
TEST(Parallel, IgnoreFilesTrackedFilesAndFiltersAsOneThreadDoes) {
  const testing::HermeticGit hermetic;
  TempTree tree;
  std::vector<std::string> forced;
  for (int a = 0; a < 6; ++a) {
    const std::string top = "p" + std::to_string(a) + "/";
    tree.write(top + ".gitignore",
               "*.gen.py\nbuild" + std::to_string(a) + "/\n");
    for (int b = 0; b < 5; ++b) {
      std::string dir = top + "m" + std::to_string(b) + "/";
      if (b % 2 == 0) tree.write(dir + ".ignore", "skip*.ts\n!skip0.ts\n");
      for (int depth = 0; depth < 3; ++depth) {
        if (depth == 1) tree.write(dir + ".gitignore", "!keep.gen.py\nd2/\n");
        for (int f = 0; f < 6; ++f) {
          const std::string n = std::to_string(f);
          tree.write(dir + "f" + n + ".py", "x = 1  # noqa: E" + n + "\n");
          tree.write(dir + "skip" + n + ".ts", "// @ts-ignore\n");
          tree.write(dir + "a" + n + ".gen.py", "y = 2  # type: ignore\n");
        }
        tree.write(dir + "keep.gen.py", "z = 3  # noqa\n");
        tree.write(dir + ".hidden.py", "h = 1  # noqa\n");
        forced.push_back(dir + "a1.gen.py");
        forced.push_back(dir + "skip3.ts");
        dir += "d" + std::to_string(depth + 1) + "/";
      }
    }
    tree.write(top + "build" + std::to_string(a) + "/out.py", "# noqa\n");
    forced.push_back(top + "build" + std::to_string(a) + "/out.py");
  }
  testing::git(tree.root(), {"init", "-q"});
  std::vector<std::string> add = {"add", "-f", "--"};
  add.insert(add.end(), forced.begin(), forced.end());
  testing::git(tree.root(), add);
  BinaryOptions options;
  options.cwd = tree.root();
  const std::vector<std::vector<std::string>> filters = {
      {}, {"--exclude", "m1/", "--exclude", "*5.py"}, {"--hidden"}};
  for (const std::vector<std::string>& filter : filters) {
    for (const char* format : {"json", "human"}) {
      std::vector<std::string> args = {"--format", format};
      args.insert(args.end(), filter.begin(), filter.end());
      args.push_back(".");
      std::vector<std::string> one_args = args;
      one_args.insert(one_args.begin(), "-j1");
      const BinaryRun one = run_binary(one_args, options);
      ASSERT_EQ(one.status, 0) << one.err;
      EXPECT_NE(one.out.find("a1.gen.py"), std::string::npos);
      EXPECT_EQ(one.out.find("a2.gen.py"), std::string::npos);
      for (const char* threads : {"-j3", "-j8"}) {
        SCOPED_TRACE(std::string(format) + " " + threads);
        std::vector<std::string> many_args = args;
        many_args.insert(many_args.begin(), threads);
        expect_same_run(one, run_binary(many_args, options));
      }
    }
  }
}

}  // namespace
}  // namespace hushtally
