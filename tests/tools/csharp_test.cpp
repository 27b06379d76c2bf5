#include "tools/csharp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/tool_scan.h"

namespace hushtally::tools {
namespace {

using testing::compact::describe;
using testing::compact::scan_text;

std::vector<std::string> csharp(std::string_view text) {
  return describe(scan_text(CsharpScanner{}, "A.cs", text));
}

TEST(CsharpScanner, PragmaRegionsRunToTheRestoreOfTheirLastWarning) {
  EXPECT_EQ(
      csharp("#pragma warning disable CS0168, CA2000 // both are fine here\n"
             "int a;\n"
             "#pragma warning restore 168\n"
             "#pragma warning restore CA2000\n"
             "#pragma warning disable 649 169 // mcs and csc take blanks\n"
             "#pragma warning restore CS0649, CS0169\n"
             "#  pragma   warning   disable\n"
             "#pragma warning restore CS0168\n"
             "#pragma warning restore\n"
             "#pragma warning disable nullable\n"
             "#pragma warning enable nullable\n"
             "#pragma warning disable CA1822\n"),
      (std::vector<std::string>{
          "1:1 block 1..4 [CS0168,CA2000] both are fine here",
          "5:1 block 5..6 [649,169] mcs and csc take blanks",
          "7:1 block 7..9 []", "10:1 block 10..11 [nullable]",
          "12:1 block 12.. [CA1822]"}));
}

TEST(CsharpScanner, NoPragmaWhereTheCompilerReadsNone) {
  EXPECT_EQ(csharp("int a; #pragma warning disable CS0168\n"
                   "/* #pragma warning disable CS0168 */\n"
                   "string s = @\"\n#pragma warning disable CS0168\n\";\n"
                   "#if false\n#pragma warning disable CS0168\n#endif\n"
                   "#pragma checksum \"a.cs\" \"{406ea660}\" \"ab\"\n"
                   "#pragma warning\n"
                   "#pragma warning restore CS0168\n"
                   "#region #pragma warning disable CS0168\n"),
            std::vector<std::string>{});
}

TEST(CsharpScanner, ReadsEachFormOfSuppressMessage) {
  EXPECT_EQ(
      csharp(
          "[SuppressMessage(\"Microsoft.Design\", "
          "\"CA1020:AvoidNamespacesWithFewTypes\")] int a;\n"
          "[SuppressMessageAttribute(\"c\", \"CA1\", Justification = "
          "\"the \" + \"API\")] int b;\n"
          "[System.Diagnostics.CodeAnalysis.SuppressMessage(\"c\", \"IDE0051\","
          " Justification = @\"kept \"\"as is\"\"\")] int c;\n"
          "[global::System.Diagnostics.CodeAnalysis.SuppressMessageAttribute("
          "\"c\", \"SA1600\")] // documented elsewhere\nint d;\n"
          "[CodeAnalysis.UnconditionalSuppressMessage(\"Trimming\", "
          "\"IL2026:RequiresUnreferencedCode\", Justification = \"\")] int e;\n"
          "[Obsolete, SuppressMessage(\"c\", \"CA2\"), "
          "SuppressMessage(\"c\", \"CA3\")] int f;\n"),
      (std::vector<std::string>{
          "1:1 next-line 1..1 [CA1020]", "2:1 next-line 2..2 [CA1] the API",
          "3:1 next-line 3..3 [IDE0051] kept \"as is\"",
          "4:1 next-line 4..5 [SA1600] documented elsewhere",
          "6:1 next-line 6..6 [IL2026]", "7:1 next-line 7..7 [CA2]",
          "7:1 next-line 7..7 [CA3]"}));
}

TEST(CsharpScanner, GlobalSuppressionsCoverTheFile) {
  EXPECT_EQ(csharp("using System.Diagnostics.CodeAnalysis;\n"
                   "[assembly: SuppressMessage(\"Style\", \"IDE0161\", Scope = "
                   "\"member\", Target = \"~M:N.C.M(System.Int32)\")]\n"
                   "[module: SuppressMessage(\"c\", \"CA1014\", Justification "
                   "= \"internal tool\")]\n"
                   "[return: SuppressMessage(\"c\", \"CA3\")]\n"
                   "int F() => 1;\n"),
            (std::vector<std::string>{"2:1 file 1.. [IDE0161]",
                                      "3:1 file 1.. [CA1014] internal tool",
                                      "4:1 next-line 4..5 [CA3]"}));
}

TEST(CsharpScanner, ReportsNoLookAlikeAndLeavesReSharperItsOwn) {
  EXPECT_EQ(csharp("[My.SuppressMessage(\"c\", \"CA1\")] int a;\n"
                   "[SuppressMessages(\"c\", \"CA1\")] int b;\n"
                   "[SuppressMessage(\"c\")] int c;\n"
                   "[SuppressMessage] int d;\n"
                   "[SuppressMessage(\"ReSharper\", \"InconsistentNaming\")] "
                   "int e;\n"
                   "// [SuppressMessage(\"c\", \"CA1\")]\n"
                   "string s = \"[SuppressMessage(\\\"c\\\", \\\"CA1\\\")]\";\n"
                   "x = y[SuppressMessage(\"c\", \"CA1\")];\n"),
            std::vector<std::string>{});
}

struct RangeCase {
  const char* name;
  std::string_view text;
  std::vector<std::string> expected;
  friend void PrintTo(const RangeCase& c, std::ostream* os) { *os << c.name; }
};

class CsharpRanges : public ::testing::TestWithParam<RangeCase> {};

TEST_P(CsharpRanges, EndWhereTheDeclarationEnds) {
  EXPECT_EQ(csharp(GetParam().text), GetParam().expected);
}

// The declaration an attribute covers: a type or member with a body to its
// `}`, a field, an abstract member or an expression body to its `;`, a
// parameter to its own `,` or the end of its list.
INSTANTIATE_TEST_SUITE_P(
    Cases, CsharpRanges,
    ::testing::Values(
        RangeCase{"ClassAfterDocComments",
                  "/// <summary>A.</summary>\n[SuppressMessage(\"c\", \"a\")]\n"
                  "public sealed class A<T> : B<T>, I\n    where T : class\n{\n"
                  "    int x;\n}\nclass C {}",
                  {"2:1 next-line 2..7 [a]"}},
        RangeCase{
            "MethodAmongOtherAttributes",
            "class A {\n    [Obsolete]\n    [SuppressMessage(\"c\", \"a\")]"
            "\n    [return: NotNull]\n    public T F<T>(Dictionary<K, V> "
            "d)\n    {\n        return default;\n    }\n}",
            {"3:5 next-line 3..8 [a]"}},
        RangeCase{"PropertyWithAnInitializer",
                  "[SuppressMessage(\"c\", \"a\")]\npublic List<int> P { get; "
                  "set; } = new();\nint q;",
                  {"1:1 next-line 1..2 [a]"}},
        RangeCase{"FieldWithACollectionInitializer",
                  "[SuppressMessage(\"c\", \"a\")]\nstatic readonly int[] V = "
                  "{\n    1,\n};\nint w;",
                  {"1:1 next-line 1..4 [a]"}},
        RangeCase{"ExpressionBodyAndAbstractMember",
                  "[SuppressMessage(\"c\", \"a\")] public int F() =>\n    1;\n"
                  "[SuppressMessage(\"c\", \"b\")] public abstract void G(\n"
                  "    int x);\nint h;",
                  {"1:1 next-line 1..2 [a]", "3:1 next-line 3..4 [b]"}},
        RangeCase{"Parameters",
                  "void F([SuppressMessage(\"c\", \"a\")] Dictionary<K,\n"
                  "    V> d,\n    [SuppressMessage(\"c\", \"b\")] int n\n) {}",
                  {"1:8 next-line 1..2 [a]", "3:5 next-line 3..3 [b]"}},
        RangeCase{"EnumMembers",
                  "enum E {\n    [SuppressMessage(\"c\", \"a\")] A = 1,\n"
                  "    [SuppressMessage(\"c\", \"b\")] B\n}",
                  {"2:5 next-line 2..2 [a]", "3:5 next-line 3..3 [b]"}},
        RangeCase{"PragmaBetweenAttributeAndDeclaration",
                  "[SuppressMessage(\"c\", \"a\")]\n#pragma warning disable X\n"
                  "void F()\n{\n}",
                  {"1:1 next-line 1..5 [a]", "2:1 block 2.. [X]"}},
        RangeCase{"UnterminatedRunsToTheEnd",
                  "[SuppressMessage(\"c\", \"a\")] class A {\n  int x;",
                  {"1:1 next-line 1.. [a]"}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(CsharpSuppressMessages, ReadsTheSectionText) {
  EXPECT_EQ(
      csharp_suppress_messages(
          "assembly : SuppressMessage(\"a, b\", @\"C\"\"D\", "
          "Justification = \"\"\"raw\"\"\", Target = \"~T:X\")"),
      (std::vector<CsharpSuppressMessage>{{"a, b", "C\"D", "raw", true}}));
  EXPECT_EQ(
      csharp_suppress_messages("global::A::SuppressMessage(\"a\", \"b\")"),
      std::vector<CsharpSuppressMessage>{});
}

}  // namespace
}  // namespace hushtally::tools
