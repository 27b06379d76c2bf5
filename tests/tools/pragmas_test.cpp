#include "tools/pragmas.h"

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
using testing::compact::scan_text;

std::string diagnostic(std::string_view words) {
  const std::optional<DiagnosticPragma> p = parse_diagnostic_pragma(words);
  if (!p) return "none";
  static constexpr const char* k_actions[] = {"ignored", "enabled", "push",
                                              "pop", "system_header"};
  std::string out =
      std::string(p->space) + " " + k_actions[static_cast<int>(p->action)];
  if (!p->kind.empty()) out += " " + std::string(p->kind);
  if (!p->option.empty()) out += " " + p->option;
  return out;
}

TEST(ParseDiagnosticPragma, ReadsGccAndClangForms) {
  struct Row {
    const char* words;
    const char* expected;
  };
  const Row rows[] = {
      {" GCC diagnostic ignored \"-Wformat\"", "GCC ignored -Wformat"},
      {"  clang  diagnostic ignored\t\"-Wshadow\" ", "clang ignored -Wshadow"},
      // Both compilers join adjacent strings into one (unknown) option.
      {" GCC diagnostic ignored \"-Wa\" \"-Wb\"", "GCC ignored -Wa-Wb"},
      {" GCC diagnostic push", "GCC push"},
      {" clang diagnostic pop", "clang pop"},
      {" GCC diagnostic warning \"-Wx\"", "GCC enabled warning -Wx"},
      {" clang diagnostic error \"-Wx\"", "clang enabled error -Wx"},
      {" clang diagnostic fatal \"-Wx\"", "clang enabled fatal -Wx"},
      {" GCC system_header", "GCC system_header"},
      {" clang system_header", "clang system_header"},
      {" gcc diagnostic ignored \"-Wx\"", "none"},
      {" GCC diagnostic ignored", "none"},
      {" GCC diagnostic ignored -Wx", "none"},
      {" GCC diagnostic ignored \"-Wx", "none"},
      {" GCC diagnostic ignored_attributes \"vendor::attr\"", "none"},
      {" GCC visibility push(default)", "none"},
      {" once", "none"},
      {"", "none"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.words);
    EXPECT_EQ(diagnostic(row.words), row.expected);
  }
}

std::string warning(std::string_view words) {
  const std::optional<std::vector<WarningSpec>> specs =
      parse_warning_pragma(words);
  if (!specs) return "none";
  static constexpr const char* k_actions[] = {"disable", "suppress", "enable",
                                              "push", "pop"};
  std::string out;
  for (const WarningSpec& spec : *specs) {
    if (!out.empty()) out += "; ";
    out += k_actions[static_cast<int>(spec.action)];
    for (const std::string& n : spec.numbers) out += " " + n;
    if (!spec.level.empty()) out += " level " + spec.level;
    if (spec.justification) out += " (" + *spec.justification + ")";
  }
  return out;
}

TEST(ParseWarningPragma, ReadsMsvcSpecifiers) {
  struct Row {
    const char* words;
    const char* expected;
  };
  const Row rows[] = {
      {" warning(disable: 4996 4018)", "disable 4996 4018"},
      {" warning( disable : 4507 34; once : 4385; error : 164 )",
       "disable 4507 34; enable 4385; enable 164"},
      {" warning(suppress: 4127, justification: \"by design\")",
       "suppress 4127 (by design)"},
      {" warning(push, 3)", "push level 3"},
      {" warning (pop)", "pop"},
      {" warning(default: 4996)", "enable 4996"},
      {" warning(4: 4996)", "enable 4996"},
      {" warning(disable: 4244; disable: 4312)", "disable 4244; disable 4312"},
      {" warning(bogus: 1; disable: 2)", ""},
      {" warning(disable 2)", ""},
      {" warning disable", "none"},
      {" message(\"warning(disable: 1)\")", "none"},
      {" GCC diagnostic warning \"-Wx\"", "none"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.words);
    EXPECT_EQ(warning(row.words), row.expected);
  }
}

struct ScanCase {
  const char* name;
  const char* tool;
  const char* source;
  std::vector<std::string> expected;
  friend void PrintTo(const ScanCase& c, std::ostream* os) { *os << c.name; }
};

class PragmaScan : public ::testing::TestWithParam<ScanCase> {};

TEST_P(PragmaScan, PlacesRegions) {
  const std::optional<model::Tool> tool = tool_named(GetParam().tool);
  ASSERT_TRUE(tool);
  EXPECT_EQ(describe(scan_text(*info_of(*tool).scanner, "src/a.cc",
                               GetParam().source)),
            GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PragmaScan,
    ::testing::Values(
        ScanCase{"GccRegionEndsAtItsPop",
                 "gcc",
                 "#pragma GCC diagnostic push\n"
                 "#pragma GCC diagnostic ignored \"-Wunused\" // legacy\n"
                 "int a;\n"
                 "#pragma GCC diagnostic pop\n",
                 {"2:1 block 2..4 [-Wunused] legacy"}},
        ScanCase{"GccRegionWithoutPushRunsToTheEnd",
                 "gcc",
                 "#pragma GCC diagnostic ignored \"-Wunused\"\nint a;\n",
                 {"1:1 block 1.. [-Wunused]"}},
        ScanCase{"GccWarningTakesTheOptionBack",
                 "gcc",
                 "#pragma GCC diagnostic ignored \"-Wa\"\n"
                 "#pragma GCC diagnostic ignored \"-Wb\"\n"
                 "#pragma GCC diagnostic warning \"-Wa\"\n",
                 {"1:1 block 1..3 [-Wa]", "2:1 block 2.. [-Wb]"}},
        // GCC: a pop without a push restores the command line's warnings.
        ScanCase{"GccPopWithoutPushEndsEveryRegion",
                 "gcc",
                 "#pragma GCC diagnostic ignored \"-Wa\"\nx;\n"
                 "#pragma GCC diagnostic pop\n",
                 {"1:1 block 1..3 [-Wa]"}},
        ScanCase{"GccReadsNoClangPragma",
                 "gcc",
                 "#pragma clang diagnostic push\n"
                 "#pragma GCC diagnostic ignored \"-Wa\"\n"
                 "#pragma clang diagnostic pop\n"
                 "#pragma clang diagnostic ignored \"-Wb\"\n",
                 {"2:1 block 2.. [-Wa]"}},
        ScanCase{"GccSystemHeader",
                 "gcc",
                 "  #  pragma GCC system_header\n",
                 {"1:3 block 1.. []"}},
        ScanCase{"GccOperators",
                 "gcc",
                 "_Pragma(\"GCC diagnostic push\") "
                 "_Pragma(\"GCC diagnostic ignored \\\"-Wa\\\"\") f();\n"
                 "_Pragma(\"GCC diagnostic pop\")\n",
                 {"1:32 block 1..2 [-Wa]"}},
        // In a macro it acts where the macro is expanded: it takes no part
        // in the regions of the file.
        ScanCase{"GccOperatorsInAMacro",
                 "gcc",
                 "#define QUIET \\\n"
                 "  _Pragma(\"GCC diagnostic push\") \\\n"
                 "  _Pragma(\"GCC diagnostic ignored \\\"-Wa\\\"\")\n"
                 "#define LOUD _Pragma(\"GCC diagnostic pop\")\n",
                 {"3:3 line 3..3 [-Wa]"}},
        ScanCase{"GccContinuedLineWithComments",
                 "gcc",
                 "#pragma GCC diagnostic /* old API */ ignored \\\n"
                 "  \"-Wdeprecated\" // until 2.0\n",
                 {"1:1 block 1.. [-Wdeprecated] old API until 2.0"}},
        ScanCase{"InCommentsStringsAndErrorsIsNone",
                 "gcc",
                 "// #pragma GCC diagnostic ignored \"-Wa\"\n"
                 "s = \"#pragma GCC diagnostic ignored \\\"-Wb\\\"\";\n"
                 "#error #pragma GCC diagnostic ignored \"-Wc\"\n"
                 "x; #pragma GCC diagnostic ignored \"-Wd\"\n",
                 {}},
        ScanCase{"ClangSharesOneStackWithGcc",
                 "clang",
                 "#pragma GCC diagnostic push\n"
                 "#pragma clang diagnostic ignored \"-Wa\"\n"
                 "#pragma GCC diagnostic ignored \"-Wb\"\n"
                 "#pragma GCC diagnostic pop\n",
                 {"2:1 block 2..4 [-Wa]"}},
        // Clang: a pop without a push does nothing.
        ScanCase{"ClangPopWithoutPushIsIgnored",
                 "clang",
                 "#pragma clang diagnostic ignored \"-Wa\"\n"
                 "#pragma clang diagnostic pop\n"
                 "#pragma clang diagnostic ignored \"-Wb\"\n"
                 "#pragma GCC diagnostic error \"-Wb\"\n"
                 "#pragma clang diagnostic ignored \"-Wc\"\n"
                 "#pragma clang diagnostic fatal \"-Wc\"\n",
                 {"1:1 block 1.. [-Wa]", "3:1 block 3..4 [-Wb]",
                  "5:1 block 5..6 [-Wc]"}},
        ScanCase{"MsvcRegions",
                 "msvc",
                 "#pragma warning(push)\n"
                 "#pragma warning(disable: 4996 4018) // legacy\n"
                 "#pragma warning(default: 4996)\n"
                 "#pragma warning(pop)\n"
                 "#pragma warning(disable: 4244; disable: 4312)\n"
                 "#pragma warning(once: 4244)\n"
                 "#pragma warning(error: 4312)\n"
                 "#pragma warning(pop)\n"
                 "#pragma warning(disable: 4100)\n",
                 {"2:1 block 2..4 [4996,4018] legacy",
                  "5:1 block 5..7 [4244,4312]", "9:1 block 9.. [4100]"}},
        ScanCase{"MsvcSuppressAndPushZero",
                 "msvc",
                 "#pragma warning(suppress: 4127, justification: \"on "
                 "purpose\")\n"
                 "while (1) {}\n"
                 "#pragma warning(push, 0)\n#include <windows.h>\n"
                 "#pragma warning(pop)\n#pragma warning(push, 3)\n",
                 {"1:1 next-line 2..2 [4127] on purpose", "3:1 block 3..5 []"}},
        ScanCase{"MsvcInAMacro",
                 "msvc",
                 "#define OFF(n) __pragma(warning(push)) "
                 "__pragma(warning(disable: n))\n"
                 "__pragma(warning(suppress: 4127)) while (1) {}\n",
                 {"1:40 line 1..1 [n]", "2:1 next-line 3..3 [4127]"}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(PragmaScanners, EverythingSilencesEveryWarning) {
  EXPECT_TRUE(silences_whole_tool(tool_id("clang"), "-Weverything"));
  EXPECT_TRUE(silences_whole_tool(tool_id("gcc"), "-Weverything"));
  EXPECT_FALSE(silences_whole_tool(tool_id("gcc"), "-Wall"));
}

TEST(PragmaScanners, FillTheWholeRecord) {
  const std::string text =
      "x;\n  #pragma warning(disable: \\\r\n 4996)  // POSIX names\r\nint a;";
  const SourceFile file = scan::make_source_file("./win/a.c", text);
  model::Suppression expected;
  expected.tool = tool_id("msvc");
  expected.scope = model::Scope::block;
  expected.rules = {"4996"};
  expected.reason = "POSIX names";
  expected.path = "win/a.c";
  expected.line = 2;
  expected.end_line = 3;
  expected.column = 3;
  expected.raw = "#pragma warning(disable: \\\r\n 4996)  // POSIX names";
  expected.suppressed = {2, std::nullopt};
  EXPECT_EQ(MsvcScanner().scan(file).suppressions,
            std::vector<model::Suppression>{expected});
}

}  // namespace
}  // namespace hushtally::tools
