#include "tools/cppcheck.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "scan/pipeline.h"
#include "support/tool_scan.h"
#include "tools/registry.h"

namespace hushtally::tools {
namespace {

using testing::compact::describe;

// "next [a,b:sym] reason", or "none".
std::string parsed(std::string_view raw) {
  const std::optional<CppcheckDirective> d = parse_cppcheck(raw);
  if (!d) return "none";
  static constexpr const char* k_kinds[] = {"next", "file", "begin", "end",
                                            "macro"};
  std::string out = k_kinds[static_cast<int>(d->kind)];
  out += " [";
  for (std::size_t i = 0; i < d->ids.size(); ++i) {
    if (i > 0) out += ',';
    out += d->ids[i].id;
    if (!d->ids[i].symbol.empty()) out += ':' + d->ids[i].symbol;
  }
  out += ']';
  if (d->reason) out += ' ' + *d->reason;
  return out;
}

// Forms from cppcheck's testsuppressions.cpp and its own sources, and the
// reading of its parser.
TEST(ParseCppcheck, ReadsTheCommentAsCppcheckDoes) {
  struct Row {
    const char* raw;
    const char* expected;
  };
  const Row rows[] = {
      {"// cppcheck-suppress uninitvar", "next [uninitvar]"},
      {"//cppcheck-suppress uninitvar", "next [uninitvar]"},
      {"/* cppcheck-suppress[uninitvar]*/", "next [uninitvar]"},
      {"// cppcheck-suppress-begin [uninitvar]", "begin [uninitvar]"},
      {"// cppcheck-suppress-file id", "file [id]"},
      {"// cppcheck-suppress-end id", "end [id]"},
      {"// cppcheck-suppress-macro id", "macro [id]"},
      {"// cppcheck-suppress shadowFunction - TODO: fix this",
       "next [shadowFunction] TODO: fix this"},
      {"// cppcheck-suppress id ; the reason", "next [id] the reason"},
      {"// cppcheck-suppress id // the reason", "next [id] the reason"},
      {"/* cppcheck-suppress id ; why */", "next [id] why"},
      {"/* cppcheck-suppress id */", "next [id]"},
      {"// cppcheck-suppress id symbolName=arr", "next [id:arr]"},
      // cppcheck calls the words a bad attribute, and suppresses anyway.
      {"// cppcheck-suppress nullPointer checked above",
       "next [nullPointer] checked above"},
      {"// cppcheck-suppress [a, b symbolName=x] because",
       "next [a,b:x] because"},
      {"// cppcheck-suppress [a,,b,] ; why", "next [a,b] why"},
      {"// cppcheck-suppress [a extra]", "none"},
      {"// cppcheck-suppress [a, ]", "none"},
      {"// cppcheck-suppress []", "none"},
      {"// cppcheck-suppress [a", "none"},
      {"// cppcheck-suppress: id", "none"},
      {"// cppcheck-suppress-file", "none"},
      {"// cppcheck-suppress", "none"},
      {"// cppcheck-suppress ", "none"},
      {"// cppcheck-suppress-other id", "none"},
      {"// cppcheck-suppressx id", "none"},
      {"// cppcheck-suppress\tid", "none"},
      {"/** cppcheck-suppress id", "none"},
      {"/// cppcheck-suppress id", "none"},
      {"// CPPCHECK-SUPPRESS id", "none"},
      {"// note: cppcheck-suppress id", "none"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.raw);
    EXPECT_EQ(parsed(row.raw), row.expected);
  }
}

struct ScanCase {
  const char* name;
  const char* source;
  std::vector<std::string> expected;
  std::vector<std::string> problems = {};
  friend void PrintTo(const ScanCase& c, std::ostream* os) { *os << c.name; }
};

class CppcheckScan : public ::testing::TestWithParam<ScanCase> {};

TEST_P(CppcheckScan, PlacesDirectives) {
  const testing::compact::Described found = testing::compact::scan_described(
      CppcheckScanner(), "src/a.c", GetParam().source);
  EXPECT_EQ(found.suppressions, GetParam().expected);
  EXPECT_EQ(found.problems, GetParam().problems);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CppcheckScan,
    ::testing::Values(
        ScanCase{"AfterCodeCoversItsLine",
                 "    a++;// cppcheck-suppress uninitvar\nb++;",
                 {"1:9 line 1..1 [uninitvar]"}},
        // Blank and comment lines are passed over to the next code.
        ScanCase{"OwnLineCoversTheNextCode",
                 "// cppcheck-suppress zerodiv\n\n// another\n/* and\n */\n"
                 "int a = 1 / 0;",
                 {"1:1 next-line 6..6 [zerodiv]"}},
        ScanCase{"CommentsAfterAnOwnLineOneShareItsCode",
                 "// cppcheck-suppress a\n/* x */ /* cppcheck-suppress b */\n"
                 "f();",
                 {"1:1 next-line 3..3 [a]", "2:9 next-line 3..3 [b]"}},
        ScanCase{"AfterAnotherCommentIsAfterCode",
                 "f(); /* x */\n/* x */ // cppcheck-suppress a\ng();",
                 {"2:9 line 2..2 [a]"}},
        ScanCase{"AfterALoneBraceCoversTheNextLineToo",
                 "void f()\n{ // cppcheck-suppress zerodiv\n  g();\n}\n"
                 "void h() { // cppcheck-suppress zerodiv\n  g();\n}",
                 {"2:3 line 2..3 [zerodiv]", "5:12 line 5..5 [zerodiv]"}},
        ScanCase{"NothingAfter",
                 "// cppcheck-suppress a\n// b",
                 {"1:1 next-line 2..2 [a]"}},
        ScanCase{
            "FileBeforeAnyCode",
            "/* licence */\n// cppcheck-suppress-file zerodiv ; generated\n"
            "int x;",
            {"2:1 file 1.. [zerodiv] generated"}},
        ScanCase{"FileAfterCode",
                 "#include <a.h>\n// cppcheck-suppress-file zerodiv\n",
                 {},
                 {"cppcheck-suppress-file at line 2: after code it silences "
                  "nothing: cppcheck takes a file suppression only before the "
                  "first line of code"}},
        ScanCase{"Blocks",
                 "// cppcheck-suppress-begin [a, b] ; legacy\nx;\n"
                 "// cppcheck-suppress-end a\ny;\n// cppcheck-suppress-end b\n",
                 {"1:1 block 1..5 [a,b] legacy"}},
        // The -end's ids are those cppcheck applies over the block.
        ScanCase{
            "EndNamesWhatIsSilenced",
            "// cppcheck-suppress-begin a\nx;\n// cppcheck-suppress-end b\n",
            {"1:1 block 1..3 [b]"}},
        // An -end pairs on the line of the last -begin still open.
        ScanCase{"EndClosesTheLastBeginLine",
                 "// cppcheck-suppress-begin a\n// cppcheck-suppress-begin b\n"
                 "// cppcheck-suppress-end a\n",
                 {"2:1 block 2..3 [a]"},
                 {"unmatched cppcheck-suppress-begin a at line 1: without a "
                  "matching cppcheck-suppress-end after it, it silences "
                  "nothing"}},
        ScanCase{"UnmatchedBlocks",
                 "// cppcheck-suppress-begin a symbolName=x\n"
                 "// cppcheck-suppress-end a\n",
                 {},
                 {"unmatched cppcheck-suppress-end a at line 2: no "
                  "cppcheck-suppress-begin is open before it",
                  "unmatched cppcheck-suppress-begin a at line 1: without a "
                  "matching cppcheck-suppress-end after it, it silences "
                  "nothing"}},
        ScanCase{"InStringsAndCodeIsNone",
                 "s = \"// cppcheck-suppress a\";\n"
                 "/** cppcheck-suppress b */\nx;",
                 {}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(CppcheckScanner, StarSilencesEveryCheck) {
  EXPECT_TRUE(silences_whole_tool(tool_id("cppcheck"), "*"));
  EXPECT_FALSE(silences_whole_tool(tool_id("cppcheck"), "zero*"));
}

TEST(CppcheckScanner, FillsTheWholeRecord) {
  const std::string text =
      "f();\n\t/* cppcheck-suppress nullPointer */\r\ng();";
  const SourceFile file = scan::make_source_file("./lib/a.cc", text);
  model::Suppression expected;
  expected.tool = tool_id("cppcheck");
  expected.scope = model::Scope::next_line;
  expected.rules = {"nullPointer"};
  expected.path = "lib/a.cc";
  expected.line = 2;
  expected.end_line = 2;
  expected.column = 2;
  expected.raw = "/* cppcheck-suppress nullPointer */";
  expected.suppressed = {3, 3};
  EXPECT_EQ(CppcheckScanner().scan(file).suppressions,
            std::vector<model::Suppression>{expected});
}

}  // namespace
}  // namespace hushtally::tools
