#include "scan/pipeline.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "scan/language.h"
#include "support/temp_tree.h"
#include "support/unprivileged.h"
#include "tools/registry.h"
#include "util/writer.h"

namespace hushtally::scan {
namespace {

using model::Language;
using model::Report;
using model::ScanError;
using model::Scope;
using model::Suppression;
using model::Tool;
using tools::name_of;

using testing::ScopedCwd;
using testing::TempTree;

// Every comment holds one of these.
constexpr std::string_view k_every_comment[] = {"#", "//", "/*"};

// One suppression per comment of the languages it reads, carrying the
// comment's raw text; it also keeps every text it was handed.
class FakeScanner final : public tools::ToolScanner {
 public:
  FakeScanner(Tool tool, std::initializer_list<Language> languages)
      : info{.id = tool,
             .name = "fake",
             .languages = model::LanguageSet(languages),
             .scanner = this,
             .keywords = k_every_comment},
        tool_(tool) {}

  tools::ScanResult scan(const tools::SourceFile& file) const override {
    // file.text is only a view, so the text is copied to be still there when the test compares it
    // after the scan.
    texts.emplace_back(file.text);
    tools::ScanResult found;
    for (const comments::Comment& comment : file.extraction.comments) {
      found.suppressions.push_back(
          tools::suppression_from(tool_, file, comment));
    }
    return found;
  }

  const tools::ToolInfo info;
  // Mutable because scan() is const. It grows without a lock, so calls to scan() on one fake must
  // not overlap.
  mutable std::vector<std::string> texts;

 private:
  Tool tool_;
};

// The raw text is part of each key, so a comparison also shows where a comment was taken to begin
// and end.
std::vector<std::string> keys(const Report& report) {
  std::vector<std::string> out;
  for (const Suppression& s : report.ignores) {
    out.push_back(s.path.str() + ":" + std::to_string(s.line) + ":" +
                  std::to_string(s.column) + ":" +
                  std::string(name_of(s.tool)) + ":" + s.raw);
  }
  return out;
}

std::vector<std::string> errors(const Report& report) {
  std::vector<std::string> out;
  for (const ScanError& e : report.errors)
    out.push_back(e.path + ": " + e.message);
  return out;
}

// Gets the expected wording from the system for a given errno value, so the tests do not depend on
// how a platform phrases its messages.
std::string os_error(int code) {
  return util::describe_os_error(std::error_code(code, std::system_category()));
}

TEST(ScanFiles, NeverOpensFilesOfNoKnownLanguage) {
  TempTree tree({{"README.txt", "# title\n"}, {"logo.png", "\x89PNG\xFF\xFE"}});
  // Opening this FIFO for reading would block until a writer came.
  ASSERT_EQ(::mkfifo((tree / "notes.txt").c_str(), 0644), 0);
  ::chmod((tree / "README.txt").c_str(), 0);
  ScopedCwd cwd(tree.root());

  const Report report = scan_files({"README.txt", "logo.png", "notes.txt"}, {});
  EXPECT_EQ(report.version, 1u);
  EXPECT_TRUE(report.ignores.empty());
  EXPECT_TRUE(report.errors.empty());
  EXPECT_EQ(report.files_scanned, 0u);
}

TEST(ScanFiles, ScansScriptsWithoutAnExtensionByTheirShebang) {
  const std::string directive = "\n# shellcheck disable=SC2086\n";
  TempTree tree({{"bin/deploy", "#!/usr/bin/env bash" + directive},
                 {"bin/tool", "#!/usr/bin/python3.11\n# noqa"},
                 {"bin/data", "# noqa" + directive},
                 {"bin/notes.txt", "#!/bin/sh" + directive},
                 {"bin/node", "#!/usr/bin/env node\n// c\n"},
                 {"bin/blob", "#!/bin/sh\n\xFF\n"}});
  // Nothing says this FIFO is a script: opening it must neither block nor
  // count against the scan.
  ASSERT_EQ(::mkfifo((tree / "bin/pipe").c_str(), 0644), 0);
  ScopedCwd cwd(tree.root());
  const FakeScanner shellcheck(tools::tool_id("shellcheck"), {Language::shell});
  const FakeScanner ruff(tools::tool_id("ruff"), {Language::python});

  const Report report =
      scan_files_using({"bin/blob", "bin/data", "bin/deploy", "bin/node",
                        "bin/notes.txt", "bin/pipe", "bin/tool"},
                       {&shellcheck.info, &ruff.info});
  EXPECT_EQ(keys(report),
            (std::vector<std::string>{
                "bin/deploy:1:1:shellcheck:#!/usr/bin/env bash",
                "bin/deploy:2:1:shellcheck:# shellcheck disable=SC2086",
                "bin/tool:1:1:ruff:#!/usr/bin/python3.11",
                "bin/tool:2:1:ruff:# noqa",
            }));
  EXPECT_EQ(
      errors(report),
      std::vector<std::string>{"bin/blob: stream did not contain valid UTF-8"});
  // Read whole once: the scanner sees all of it, head and rest.
  EXPECT_EQ(ruff.texts,
            std::vector<std::string>{"#!/usr/bin/python3.11\n# noqa"});
}

TEST(ScanFiles, SkipsAFileWithoutAnExtensionItMayNotOpen) {
  // The directory is opened up to everyone while the file's mode is 0, so what fails is reading
  // the file and not reaching it.
  TempTree tree;
  tree.write("run", "#!/bin/sh\n# shellcheck disable=SC2086\n");
  ::chmod(tree.root().c_str(), 0755);
  ::chmod((tree / "run").c_str(), 0);
  ScopedCwd cwd(tree.root());
  // Root may read a file whatever its mode, so the scan has to run without privileges. The outcome
  // comes back as text, and an empty optional means the privileges could not be dropped.
  const std::optional<std::string> found = testing::unprivileged([] {
    const Report report = scan_files({"run"}, {});
    return std::to_string(report.ignores.size()) + " ignores, " +
           std::to_string(report.errors.size()) + " errors";
  });
  if (!found) GTEST_SKIP() << "cannot drop privileges here";
  // Without an extension, nothing shows that the unreadable file is a script, so it is skipped
  // without an error. An unreadable secret.py, tested further down, is reported.
  EXPECT_EQ(*found, "0 ignores, 0 errors");
}

TEST(ScanFiles, DecodesPythonInTheEncodingItDeclares) {
  TempTree tree(
      {{"latin1.py", "# -*- coding: latin-1 -*-\nx = 'caf\xE9'  # \xE9t\xE9\n"},
       {"lying.py", "# coding: euc-jp\n# \xFF\xFF\n"},
       {"undeclared.py", "# \xE9\n"},
       {"declared.sh", "# coding: latin-1\n# \xE9\n"}});
  ScopedCwd cwd(tree.root());
  const FakeScanner ruff(tools::tool_id("ruff"), {Language::python});

  const Report report = scan_files_using(
      {"declared.sh", "latin1.py", "lying.py", "undeclared.py"}, {&ruff.info});
  // Columns count the decoded characters.
  EXPECT_EQ(keys(report), (std::vector<std::string>{
                              "latin1.py:1:1:ruff:# -*- coding: latin-1 -*-",
                              "latin1.py:2:13:ruff:# \xC3\xA9t\xC3\xA9",
                          }));
  EXPECT_EQ(errors(report),
            (std::vector<std::string>{
                "declared.sh: stream did not contain valid UTF-8",
                "lying.py: stream did not contain valid UTF-8",
                "undeclared.py: stream did not contain valid UTF-8",
            }));
}

TEST(ScanFiles, ReportsWhatCannotBeReadAndGoesOn) {
  TempTree tree({{"a.txt", "x"}, {"dir.py/", ""}, {"ok.py", "# fine\n"}});
  ASSERT_EQ(::mkfifo((tree / "pipe.py").c_str(), 0644), 0);
  // Reading this device would never end.
  ASSERT_EQ(::symlink("/dev/zero", (tree / "zero.py").c_str()), 0);
  ScopedCwd cwd(tree.root());
  const FakeScanner ruff(tools::tool_id("ruff"), {Language::python});
  const std::string with_nul("nul\0.py", 7);

  const Report report =
      scan_files_using({"./pipe.py", "gone.py", "ok.py", "dir.py", "a.txt/b.py",
                        "zero.py", with_nul},
                       {&ruff.info});
  EXPECT_EQ(errors(report),
            (std::vector<std::string>{
                "a.txt/b.py: " + os_error(ENOTDIR),
                "dir.py: " + os_error(EISDIR),
                "gone.py: No such file or directory (os error 2)",
                with_nul + ": " + os_error(EINVAL),
                "pipe.py: not a regular file",
                "zero.py: not a regular file",
            }));
  EXPECT_EQ(keys(report), std::vector<std::string>{"ok.py:1:1:ruff:# fine"});
  EXPECT_EQ(report.files_scanned, 1u);
}

TEST(ScanFiles, ReportsAFileItMayNotRead) {
  // As with the script above, the directory is made accessible so that the file's own mode is what
  // refuses the read.
  TempTree tree;
  tree.write("secret.py", "# x\n");
  ::chmod(tree.root().c_str(), 0755);
  ::chmod((tree / "secret.py").c_str(), 0);
  ScopedCwd cwd(tree.root());
  const std::optional<std::string> found = testing::unprivileged([] {
    std::string out;
    // Joined into one string, since that is the form in which the unprivileged run hands back its
    // result.
    for (const std::string& error : errors(scan_files({"secret.py"}, {}))) {
      out += error + "\n";
    }
    return out;
  });
  if (!found) GTEST_SKIP() << "cannot drop privileges here";
  EXPECT_EQ(*found, "secret.py: " + os_error(EACCES) + "\n");
}

TEST(ScanFiles, RejectsTextThatIsNotUtf8) {
  TempTree tree({{"data.py", "x = 1  # caf\xE9\n"}, {"good.py", "# ok\n"}});
  ScopedCwd cwd(tree.root());
  const FakeScanner ruff(tools::tool_id("ruff"), {Language::python});

  const Report report = scan_files_using({"data.py", "good.py"}, {&ruff.info});
  EXPECT_EQ(errors(report), std::vector<std::string>{
                                "data.py: stream did not contain valid UTF-8"});
  EXPECT_EQ(keys(report), std::vector<std::string>{"good.py:1:1:ruff:# ok"});
  EXPECT_EQ(ruff.texts, std::vector<std::string>{"# ok\n"});
  EXPECT_EQ(report.files_scanned, 1u);
}

TEST(ScanFiles, ReadsFilesThatNoSelectedToolAppliesTo) {
  TempTree tree;
  tree.write("app.js", "// \xFF\n");
  ScopedCwd cwd(tree.root());
  EXPECT_EQ(
      errors(scan_files({"app.js"}, {{tools::tool_id("ruff")}})),
      std::vector<std::string>{"app.js: stream did not contain valid UTF-8"});
}

TEST(ScanFiles, HandsTheScannersTheTextAsStored) {
  const std::string big = std::string(100000, 'x') + "\n# big\n";
  TempTree tree({{"empty.py", ""},
                 {"bom.py", "\xEF\xBB\xBF# c\n"},
                 {"crlf.js", "a; // c\r\nb\r\n"},
                 {"big.py", big},
                 {"small.py", "# s"}});
  ScopedCwd cwd(tree.root());
  const FakeScanner eslint(tools::tool_id("eslint"), {Language::javascript});
  const FakeScanner ruff(tools::tool_id("ruff"), {Language::python});

  const Report report =
      scan_files_using({"empty.py", "bom.py", "crlf.js", "big.py", "small.py"},
                       {&eslint.info, &ruff.info});
  EXPECT_TRUE(report.errors.empty());
  EXPECT_EQ(keys(report), (std::vector<std::string>{
                              "big.py:2:1:ruff:# big",
                              "bom.py:1:1:ruff:# c",
                              "crlf.js:1:4:eslint:// c",
                              "small.py:1:1:ruff:# s",
                          }));
  // The buffer one file leaves behind never shows through the next; a byte
  // order mark is no part of the text.
  EXPECT_EQ(ruff.texts, (std::vector<std::string>{"", "# c\n", big, "# s"}));
  EXPECT_EQ(eslint.texts, std::vector<std::string>{"a; // c\r\nb\r\n"});
}

TEST(ScanFiles, ScansAFileListedTwiceTwice) {
  TempTree tree({{"b.py", "x  # b\n"}, {"a.py", "# a\n"}, {"bad.py", "\xC0"}});
  ScopedCwd cwd(tree.root());
  const FakeScanner mypy(tools::tool_id("mypy"), {Language::python});
  const FakeScanner ruff(tools::tool_id("ruff"), {Language::python});

  const Report report = scan_files_using(
      {"b.py", "bad.py", "a.py", "./b.py", "bad.py"}, {&ruff.info, &mypy.info});
  EXPECT_EQ(keys(report), (std::vector<std::string>{
                              "a.py:1:1:mypy:# a",
                              "a.py:1:1:ruff:# a",
                              "b.py:1:4:mypy:# b",
                              "b.py:1:4:mypy:# b",
                              "b.py:1:4:ruff:# b",
                              "b.py:1:4:ruff:# b",
                          }));
  EXPECT_EQ(errors(report), (std::vector<std::string>{
                                "bad.py: stream did not contain valid UTF-8",
                                "bad.py: stream did not contain valid UTF-8",
                            }));
}

TEST(ScanFiles, ListsWhatAScannerFindsWrongAsErrors) {
  TempTree tree;
  tree.write("ci.yml", "# wordwarden: ignore-block[pin]\nkey: v\n");
  ScopedCwd cwd(tree.root());

  const Report report = scan_files_using(
      {"ci.yml"}, {&tools::info_of(tools::tool_id("wordwarden"))});
  ASSERT_EQ(report.ignores.size(), 1u);
  EXPECT_EQ(report.ignores[0].scope, Scope::block);
  EXPECT_EQ(errors(report),
            (std::vector<std::string>{
                "ci.yml: unclosed wordwarden ignore-block for rule \"pin\" "
                "opened at line 1; add a matching `wordwarden: "
                "ignore-end[pin]`"}));
}

TEST(ScanSource, TakesTheLanguageOfTheFileBuilt) {
  const std::string text = "#!/bin/sh\n# shellcheck disable=SC2086\n";
  const Report report = scan_source(make_source_file("bin/run", text), {});
  ASSERT_EQ(report.ignores.size(), 1u);
  EXPECT_EQ(report.ignores[0].tool, tools::tool_id("shellcheck"));
  EXPECT_TRUE(
      scan_source(make_source_file("bin/run", "# noqa\n"), {}).ignores.empty());
}

TEST(ScanFeed, WorkersGiveTheReportOfOneThread) {
  TempTree tree;
  std::vector<model::NativePath> files;
  // Odd numbers become Python files and even ones JavaScript, spread over seven directories, each
  // with one suppression.
  for (int i = 0; i < 300; ++i) {
    const std::string name = "d" + std::to_string(i % 7) + "/f" +
                             std::to_string(i) + (i % 2 ? ".py" : ".js");
    tree.write(name, i % 2 ? "x = 1  # noqa: E" + std::to_string(i) + "\n"
                           : "f(); // eslint-disable-line r" +
                                 std::to_string(i) + "\n");
    files.push_back(name);
    // Holds for 0, 50, 100, 150, 200 and 250, which gives the six errors expected below.
    if (i % 50 == 0) files.push_back("missing" + std::to_string(i) + ".py");
  }
  ScopedCwd cwd(tree.root());
  const Report one = scan_files(files, {}, 1);
  ASSERT_EQ(one.ignores.size(), 300u);
  ASSERT_EQ(one.errors.size(), 6u);
  // Workers may finish files in any order, so equality with the single-threaded report shows that
  // the order of completion does not leak into the result.
  for (const unsigned threads : {2u, 5u}) {
    const Report many = scan_files(files, {}, threads);
    EXPECT_EQ(many.ignores, one.ignores) << threads;
    EXPECT_EQ(many.errors, one.errors) << threads;
  }
}

TEST(ScanFeed, AFeedThatFailsEndsTheScanWithItsError) {
  TempTree tree({{"a.py", "# noqa\n"}, {"b.py", "# noqa\n"}});
  ScopedCwd cwd(tree.root());
  // A feed hands each file to the callback and then returns an error, or an empty optional if all
  // went well. This one fails only after delivering two good files, whose results must not be
  // passed off as a complete report.
  const FileFeed feed = [](const auto& each) {
    each(FoundFile{"a.py"});
    each(FoundFile{"b.py"});
    return std::optional<DiscoverError>(DiscoverError{"c", "gone"});
  };
  for (const unsigned threads : {1u, 3u}) {
    const auto scanned = scan_feed(feed, tools::select_tools({}), threads);
    // Asserted, not just expected, because error() is read next and only makes sense on a failed
    // result.
    ASSERT_FALSE(scanned.ok()) << threads;
    EXPECT_EQ(scanned.error().message, "gone");
  }
}

TEST(MakeSourceFile, PreparesTheFileForTheScanners) {
  const std::string text = "#![allow(x)]\nfn f() {} // c\n";
  const tools::SourceFile file = make_source_file("./src/lib.rs", text);
  // native_path keeps the path as given, while path is the report form without the leading "./".
  EXPECT_EQ(file.native_path, "./src/lib.rs");
  EXPECT_EQ(file.path, "src/lib.rs");
  // The same address means the file refers to the caller's text without copying it, so the text
  // must outlive the SourceFile.
  EXPECT_EQ(file.text.data(), text.data());
  EXPECT_EQ(file.language, Language::rust);
  EXPECT_EQ(file.extraction.attributes.size(), 1u);
  ASSERT_EQ(file.extraction.comments.size(), 1u);
  EXPECT_EQ(file.extraction.comments[0].line, 2u);
}

// A text holding no word any tool of its language needs is not lexed: its
// extraction is empty, attributes and all. Rust's attributes need "allow"
// or "expect" only while the rust tool is among the tools.
TEST(CommentFilterOfTools, PassesOverTextsWithNothingForTheTools) {
  if (!comments::KeywordSearch::fast()) {
    GTEST_SKIP() << "texts are passed over only with a fast search";
  }
  struct Case {
    tools::Selection selection;
    const char* path;
    std::string_view text;
    bool passed_over;
  };
  for (const Case& c : std::initializer_list<Case>{
           {{}, "a.py", "x = 1  # plain\n", true},
           {{}, "a.py", "x = 1  # TYPE: int\n", false},
           {{}, "a.rs", "#[derive(Debug)]\nstruct S; // plain\n", true},
           {{},
            "a.rs",
            "#[derive(Debug)]\nfn f() { x.expect(\"y\"); }\n",
            false},
           {{{tools::tool_id("wordwarden")}},
            "a.rs",
            "#[allow(x)]\nfn f() {}\n",
            true},
           {{{tools::tool_id("eslint")}},
            "a.ts",
            "// @ts-ignore\nlet x = 1;\n",
            true},
           {{{}, {tools::Category::type}}, "a.py", "x = 1  # noqa\n", true},
           {{{}, {tools::Category::type}}, "a.ts", "// @ts-ignore\n", false},
           // No tool reads the language: nothing to lex.
           {{{}, {tools::Category::security}}, "a.py", "# type: int\n", true},
           {{}, "a.ts", "// @ts-ignore\nlet x = 1;\n", false},
       }) {
    SCOPED_TRACE(std::string(c.path) + ": " + std::string(c.text));
    const comments::CommentFilter filter =
        comment_filter(tools::select_tools(c.selection), language_of(c.path));
    EXPECT_EQ(filter.passes_over(c.text), c.passed_over);
    const tools::SourceFile file = make_source_file(c.path, c.text, &filter);
    const bool empty = file.extraction.comments.empty() &&
                       file.extraction.attributes.empty() &&
                       file.extraction.puncts.empty();
    EXPECT_EQ(empty, c.passed_over);
  }
}

}  // namespace
}  // namespace hushtally::scan
