#include "tools/java.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/tool_scan.h"
#include "tools/annotations.h"
#include "tools/registry.h"

namespace hushtally::tools {
namespace {

using testing::compact::describe;
using testing::compact::scan_text;

std::vector<std::string> java(std::string_view text) {
  return describe(scan_text(JavaScanner{}, "A.java", text));
}

std::vector<std::string> spotbugs(std::string_view text) {
  return describe(scan_text(SpotbugsScanner{}, "A.java", text));
}

TEST(AnnotationArguments, ReadsStringsArraysAndNames) {
  struct Row {
    std::string_view arguments;
    std::vector<AnnotationArgument> expected;
  };
  const Row rows[] = {
      {R"("unchecked")", {{"", {"unchecked"}}}},
      {R"({"a", "b",})", {{"", {"a", "b"}}}},
      {R"(value = {"a"}, justification = "why, \"so\"")",
       {{"value", {"a"}}, {"justification", {"why, \"so\""}}}},
      // Kotlin's varargs and arrays.
      {R"("a", "b")", {{"", {"a"}}, {"", {"b"}}}},
      {R"(names = ["a", "b"])", {{"names", {"a", "b"}}}},
      {R"(names = arrayOf("a"))", {{"names", {"a"}}}},
      // Text blocks and raw strings give their text trimmed.
      {"\"\"\"\n  checkstyle:x\n  \"\"\"", {{"", {"checkstyle:x"}}}},
      // What only a compiler can read is given as written; an empty string
      // names nothing.
      {R"(Names.ALL)", {{"", {"Names.ALL"}}}},
      {R"("PMD." +  "X")", {{"", {"PMD.X"}}}},
      {R"("PMD." + X)", {{"", {"\"PMD.\" + X"}}}},
      {R"({"", " "}, x == "y")", {{"", {}}, {"", {"x == \"y\""}}}},
      {"", {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.arguments);
    EXPECT_EQ(annotation_arguments(row.arguments), row.expected);
  }
}

TEST(JavaScanner, ReadsTheFormsOfSuppressWarnings) {
  EXPECT_EQ(
      java("@SuppressWarnings(\"unchecked\") int a;\n"
           "@SuppressWarnings({\"rawtypes\", \"PMD.UnusedLocalVariable\", "
           "\"java:S1234\", \"checkstyle:MagicNumber\"}) int b;\n"
           "@SuppressWarnings(value = {\"a\"}) int c;\n"
           "@java.lang.SuppressWarnings(value = \"b\") int d;\n"
           "@SuppressWarnings(Names.X) int e;\n"),
      (std::vector<std::string>{
          "1:1 next-line 1..1 [unchecked]",
          "2:1 next-line 2..2 [rawtypes,PMD.UnusedLocalVariable,"
          "java:S1234,checkstyle:MagicNumber]",
          "3:1 next-line 3..3 [a]", "4:1 next-line 4..4 [b]",
          "5:1 next-line 5..5 [Names.X]"}));
}

struct RangeCase {
  const char* name;
  std::string_view text;
  std::vector<std::string> expected;
  friend void PrintTo(const RangeCase& c, std::ostream* os) { *os << c.name; }
};

class JavaRanges : public ::testing::TestWithParam<RangeCase> {};

TEST_P(JavaRanges, EndWhereTheDeclarationEnds) {
  EXPECT_EQ(java(GetParam().text), GetParam().expected);
}

// The declaration an annotation covers, as javac's tree has it: from the
// annotation to the declaration's `;`, its body's `}`, or its own `,` or
// `)` in a list.
INSTANTIATE_TEST_SUITE_P(
    Cases, JavaRanges,
    ::testing::Values(
        RangeCase{"Class",
                  "@SuppressWarnings(\"a\")\npublic class A<T> extends B<T>\n"
                  "    implements C, D {\n  int x;\n}\nclass E {}",
                  {"1:1 next-line 1..5 [a]"}},
        RangeCase{"MethodWithThrowsAndBody",
                  "class A {\n  @Override\n  @SuppressWarnings(\"a\")\n"
                  "  public <T> void f(Map<K, V> m)\n      throws X, Y {\n"
                  "    g();\n  }\n}",
                  {"3:3 next-line 3..7 [a]"}},
        RangeCase{"AbstractMethod",
                  "interface I {\n  @SuppressWarnings(\"a\") void f(\n"
                  "      int x);\n  void g();\n}",
                  {"2:3 next-line 2..3 [a]"}},
        RangeCase{"FieldWithAnInitializerBody",
                  "class A {\n  @SuppressWarnings(\"a\")\n  private static "
                  "final Runnable R = () -> {\n    f();\n  };\n  int b;\n}",
                  {"2:3 next-line 2..5 [a]"}},
        RangeCase{"AnonymousClassAndArray",
                  "@SuppressWarnings(\"a\") Object o = new Object() {\n};\n"
                  "@SuppressWarnings(\"b\") int[] v = {1,\n 2};",
                  {"1:1 next-line 1..2 [a]", "3:1 next-line 3..4 [b]"}},
        RangeCase{"ModifiersBeforeAndAfter",
                  "public @SuppressWarnings(\"a\") static\nint x = 1;",
                  {"1:8 next-line 1..2 [a]"}},
        RangeCase{"Parameters",
                  "void f(@SuppressWarnings(\"a\") Map<K,\n    V> m,\n"
                  "    @SuppressWarnings(\"b\") final int n\n) {}",
                  {"1:8 next-line 1..2 [a]", "3:5 next-line 3..3 [b]"}},
        RangeCase{"LocalVariablesInABody",
                  "void f() {\n  @SuppressWarnings(\"a\")\n  List<String> l =\n"
                  "      (List<String>) o;\n  for (@SuppressWarnings(\"b\") "
                  "int i = 0; i < n; i++) {}\n}",
                  {"2:3 next-line 2..4 [a]", "5:8 next-line 5..5 [b]"}},
        RangeCase{"EnumConstants",
                  "enum E implements I {\n  @SuppressWarnings(\"a\") A(1, 2),\n"
                  "  @SuppressWarnings(\"b\") B {\n    void f() {}\n  },\n"
                  "  @SuppressWarnings(\"c\") C;\n"
                  "  @SuppressWarnings(\"d\") void g() throws X, Y {}\n}",
                  {"2:3 next-line 2..2 [a]", "3:3 next-line 3..5 [b]",
                   "6:3 next-line 6..6 [c]", "7:3 next-line 7..7 [d]"}},
        RangeCase{"TypeUseAnnotationsInTheType",
                  "@SuppressWarnings(\"a\")\nList<@Nullable String> f(\n"
                  "    @NonNull Map<@A K, V> m) {\n  return null;\n}",
                  {"1:1 next-line 1..5 [a]"}},
        RangeCase{"TypeArguments",
                  "Map<String, @SuppressWarnings(\"a\") List<T>> m =\n"
                  "    new HashMap<>();",
                  {"1:13 next-line 1..1 [a]"}},
        RangeCase{"LambdaParameters",
                  "f((@SuppressWarnings(\"a\") var x, var y) -> x);",
                  {"1:4 next-line 1..1 [a]"}},
        RangeCase{"RecordAndAnnotationElement",
                  "@SuppressWarnings(\"a\") record R(int x) {\n}\n"
                  "@interface I {\n  @SuppressWarnings(\"b\") String[] v() "
                  "default {\"x\"};\n}",
                  {"1:1 next-line 1..2 [a]", "4:3 next-line 4..4 [b]"}},
        RangeCase{"PatternVariable",
                  "return o instanceof @SuppressWarnings(\"a\") T<?> t\n"
                  "    && t.x == x;",
                  {"1:21 next-line 1..1 [a]"}},
        RangeCase{"UnterminatedRunsToTheEnd",
                  "@SuppressWarnings(\"a\") class A {\n  int x;",
                  {"1:1 next-line 1.. [a]"}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(JavaScanner, TakesTheCommentsInsideOrAfterAsTheJustification) {
  EXPECT_EQ(java("@SuppressWarnings(\"unchecked\") // safe: checked above\n"
                 "int a;\n"
                 "@SuppressWarnings({\"a\", // the API is old\n"
                 "    \"b\"}) int b; // not this\n"
                 "@SuppressWarnings(\"c\") // NOPMD\n"
                 "int c;\n"
                 "/** Not this either. */\n"
                 "@SuppressWarnings(\"d\")\nint d;\n"),
            (std::vector<std::string>{
                "1:1 next-line 1..2 [unchecked] safe: checked above",
                "3:1 next-line 3..4 [a,b] the API is old",
                "5:1 next-line 5..6 [c]", "8:1 next-line 8..9 [d]"}));
}

TEST(JavaScanner, ReportsNothingOutsideAnnotationsOrForEmptyLists) {
  EXPECT_EQ(java("// @SuppressWarnings(\"a\")\n"
                 "/* @SuppressWarnings(\"b\") */\n"
                 "String s = \"@SuppressWarnings(\\\"c\\\")\";\n"
                 "String t = \"\"\"\n  @SuppressWarnings(\"d\")\n  \"\"\";\n"
                 "@SuppressWarnings({}) @SuppressWarnings(\"\") int x;\n"
                 "@SuppressWarningsX(\"e\") @Suppress(\"f\") int y;\n"
                 "@edu.umd.cs.findbugs.annotations.SuppressWarnings(\"g\") "
                 "int z;\n"
                 "@interface I { SuppressWarnings v() default "
                 "@SuppressWarnings(\"h\"); }\n"),
            std::vector<std::string>{});
}

TEST(SpotbugsScanner, ReadsValuesAndTheJustification) {
  EXPECT_EQ(
      spotbugs("@SuppressFBWarnings(value = {\"EI_EXPOSE_REP\", \"EI_EXPO\"},\n"
               "    justification = \"immutable \" + \"copy\")\n"
               "public int[] f() {\n  return a;\n}\n"
               "@edu.umd.cs.findbugs.annotations.SuppressFBWarnings("
               "\"NP\") int b; // reviewed\n"
               "@SuppressFBWarnings int c;\n"
               "@SuppressFBWarnings(justification = \"all of them\") int d;\n"
               "@edu.umd.cs.findbugs.annotations.SuppressWarnings(\"SE\") "
               "int e;\n"
               "@SuppressWarnings(\"NP\") @java.lang.SuppressWarnings(\"NP\") "
               "int f;\n"),
      (std::vector<std::string>{
          "1:1 next-line 1..5 [EI_EXPOSE_REP,EI_EXPO] immutable copy",
          "6:1 next-line 6..6 [NP] reviewed", "7:1 next-line 7..7 []",
          "8:1 next-line 8..8 [] all of them", "9:1 next-line 9..9 [SE]"}));
}

}  // namespace
}  // namespace hushtally::tools
