// The report of a parallel scan is the report of one thread, byte for byte,
// in every format: the same entries in the same order, the same error lines,
// the same status, whatever the scheduling of the workers.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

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

}  // namespace
}  // namespace hushtally
