#include "tools/clang_tidy.h"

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

// The region words, written apart: clang-tidy reading this file would take
// them for regions.
#define BEGIN_ \
  "NOLINT"     \
  "BEGIN"
#define END_ \
  "NOLINT"   \
  "END"

std::vector<std::string> kinds_of(std::string_view text) {
  std::vector<std::string> out;
  for (const NolintToken& token : find_nolints(text)) {
    static constexpr const char* k_names[] = {"nolint", "next", "begin", "end"};
    std::string line = k_names[static_cast<int>(token.kind)];
    line += '@' + std::to_string(token.offset);
    if (token.checks) line += "(" + std::string(*token.checks) + ")";
    line += '-' + std::to_string(token.end);
    out.push_back(line);
  }
  return out;
}

// The tokens as clang-tidy's own tests and its source read them.
TEST(FindNolints, ReadsTheWordsAsClangTidyDoes) {
  struct Row {
    const char* text;
    std::vector<std::string> tokens;
  };
  const Row rows[] = {
      {"// NOLINT", {"nolint@3-9"}},
      {"NOLINT(a,b*)", {"nolint@0(a,b*)-12"}},
      {"NOLINT()", {"nolint@0()-8"}},
      // An unclosed list means every check; the search goes on inside it.
      {"NOLINT(open NOLINT\n)", {"nolint@0-7", "nolint@12-18"}},
      {"NOLINT (x)", {"nolint@0-6"}},
      {"NOLINTNEXTLINE(a) " BEGIN_ " " END_ "(b)",
       {"next@0(a)-17", "begin@18-29", "end@30(b)-42"}},
      // Letters must spell a kind; digits and `_` end the letters.
      {"nolint NOLINTXYZ NoLint NOL\nINT", {}},
      {"xNOLINT2 NOLINT_X", {"nolint@1-7", "nolint@9-15"}},
      {"", {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(kinds_of(row.text), row.tokens);
  }
}

TEST(NolintChecks, DropsEmptyAndNegativeItems) {
  EXPECT_EQ(nolint_checks(" a , -b, ,c* "),
            (std::vector<std::string>{"a", "c*"}));
  EXPECT_EQ(nolint_checks(""), std::vector<std::string>{});
  EXPECT_EQ(nolint_checks("-x"), std::vector<std::string>{});
}

struct ScanCase {
  const char* name;
  const char* source;
  std::vector<std::string> expected;
  std::vector<std::string> problems = {};
  friend void PrintTo(const ScanCase& c, std::ostream* os) { *os << c.name; }
};

class ClangTidyScan : public ::testing::TestWithParam<ScanCase> {};

TEST_P(ClangTidyScan, PlacesDirectives) {
  const testing::compact::Described found = testing::compact::scan_described(
      ClangTidyScanner(), "src/a.cpp", GetParam().source);
  EXPECT_EQ(found.suppressions, GetParam().expected);
  EXPECT_EQ(found.problems, GetParam().problems);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClangTidyScan,
    ::testing::Values(
        ScanCase{"TrailingWithChecksAndReason",
                 "class C { C(int); }; // NOLINT(google-explicit-constructor):"
                 " implicit on purpose",
                 {"1:25 line 1..1 [google-explicit-constructor] implicit on "
                  "purpose"}},
        // clang-tidy reads raw text: a string or code holds one too.
        ScanCase{"InStringsAndCode",
                 "const char* s = \"NOLINT\"; int NOLINT_X;",
                 {"1:18 line 1..1 []", "1:31 line 1..1 []"}},
        ScanCase{"NextLineIsThePhysicalOne",
                 "// NOLINTNEXTLINE\n\nclass E { E(int i); };\n"
                 "/* NOLINTNEXTLINE(a)\n */ int x;",
                 {"1:4 next-line 2..2 []", "4:4 next-line 5..5 [a]"}},
        ScanCase{"ListsThatSilenceNothing",
                 "// NOLINT()\n// NOLINT(-explicit-constructor)\n// NOLINT(,)",
                 {}},
        ScanCase{"UnclosedListIsEveryCheck",
                 "// NOLINT(not-closed-bracket-is-treated-as-skip-all",
                 {"1:4 line 1..1 []"}},
        ScanCase{"SpaceBeforeTheListIsEveryCheck",
                 "// NOLINT (some-other-check)",
                 {"1:4 line 1..1 [] (some-other-check)"}},
        ScanCase{"NotDirectives",
                 "// nolint\n// NOLINTXYZ\n/* NOL\nINT */\n// NO LINT",
                 {}},
        ScanCase{"SeveralOnALine",
                 "x; // NOLINTNEXTLINE(a) NOLINT(b) - the reason\n",
                 {"1:7 next-line 2..2 [a]", "1:25 line 1..1 [b] the reason"}},
        ScanCase{"ReasonsAfterSeparators",
                 "// NOLINT: a\n// NOLINT -- b\n/* NOLINT(x) c */\n"
                 "// NOLINTNEXTLINE d \\\n   e",
                 {"1:4 line 1..1 [] a", "2:4 line 2..2 [] b",
                  "3:4 line 3..3 [x] c", "4:4 next-line 5..5 [] d"}},
        ScanCase{"Regions",
                 "// " BEGIN_ "(a, b)\nx;\n// " END_ "( a , b )\n"
                 "// " BEGIN_ "\n// " BEGIN_ "(c)\n// " END_ "(c)\n"
                 "// " END_ "\n",
                 {"1:4 block 1..3 [a,b]", "4:4 block 4..7 []",
                  "5:4 block 5..6 [c]"}},
        // The quote from clang-tidy's nolintbeginend.cpp: no brackets,
        // every check; the words after are a reason.
        ScanCase{"RegionWithoutBrackets",
                 "// " BEGIN_ " without-brackets-skip-all, another-check\n"
                 "class C { C(int); };\n"
                 "// " END_ " without-brackets-skip-all, another-check\n",
                 {"1:4 block 1..3 [] without-brackets-skip-all, "
                  "another-check"}},
        ScanCase{"RegionOnOneLine",
                 "/* " BEGIN_ " */ x; /* " END_ " */ y;",
                 {"1:4 block 1..1 []"}},
        // An END of other checks closes nothing and leaves the BEGIN open.
        ScanCase{"MismatchedEnd",
                 "// " BEGIN_ "(a)\n// " END_ "(b)\n// " END_ "(a)\n",
                 {"1:4 block 1..3 [a]"},
                 {"unmatched clang-tidy " END_ "(b) at line 2: no " BEGIN_
                  " of the same checks is open before it"}},
        ScanCase{"ItemsInAnotherOrder",
                 "// " BEGIN_ "(a,b)\n// " END_ "(b,a)\n",
                 {},
                 {"unmatched clang-tidy " BEGIN_
                  "(a,b) at line 1: without a matching " END_
                  " of the same checks after it, it silences nothing",
                  "unmatched clang-tidy " END_ "(b,a) at line 2: no " BEGIN_
                  " of the same checks is open before it"}},
        ScanCase{"EmptyListIsNotNone",
                 "// " BEGIN_ "\n// " END_ "()\n",
                 {},
                 {"unmatched clang-tidy " BEGIN_
                  " at line 1: without a matching " END_
                  " of the same checks after it, it silences nothing",
                  "unmatched clang-tidy " END_ "() at line 2: no " BEGIN_ " "
                  "of the same checks is open before it"}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(ClangTidyScanner, FillsTheWholeRecord) {
  const std::string text =
      "int \xC3\xA9 = 1;\n  f(); /* NOLINT(bugprone-*): checked above */\r\n";
  const SourceFile file = scan::make_source_file("./lib/a.h", text);
  model::Suppression expected;
  expected.tool = tool_id("clang-tidy");
  expected.scope = model::Scope::line;
  expected.rules = {"bugprone-*"};
  expected.reason = "checked above";
  expected.path = "lib/a.h";
  expected.line = 2;
  expected.end_line = 2;
  expected.column = 11;
  expected.raw = "NOLINT(bugprone-*): checked above";
  expected.suppressed = {2, 2};
  EXPECT_EQ(ClangTidyScanner().scan(file).suppressions,
            std::vector<model::Suppression>{expected});
}

TEST(ClangTidyScanner, StarSilencesEveryCheck) {
  EXPECT_TRUE(silences_whole_tool(tool_id("clang-tidy"), "*"));
  EXPECT_FALSE(silences_whole_tool(tool_id("clang-tidy"), "google-*"));
}

}  // namespace
}  // namespace hushtally::tools
