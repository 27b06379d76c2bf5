#include "tools/kotlin.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/tool_scan.h"

namespace hushtally::tools {
namespace {

using testing::compact::describe;
using testing::compact::scan_text;

std::vector<std::string> kotlin(std::string_view text) {
  return describe(scan_text(KotlinScanner{}, "A.kt", text));
}

TEST(KotlinScanner, ReadsTheFormsAndKeepsRuleNamesAsWritten) {
  EXPECT_EQ(
      kotlin("@file:Suppress(\"UNCHECKED_CAST\", \"detekt:MagicNumber\")\n"
             "package a\n"
             "@Suppress(\"ktlint:standard:max-line-length\") val a = 1\n"
             "@kotlin.Suppress(names = [\"DEPRECATION\"]) val b = 2\n"
             "@SuppressWarnings(\"\"\"unused\"\"\") val c = 3\n"
             "@get:Suppress(\"x\") val d = 4\n"
             "@Suppress(\"all\") // the generated API\nval e = 5\n"),
      (std::vector<std::string>{
          "1:1 file 1.. [UNCHECKED_CAST,detekt:MagicNumber]",
          "3:1 next-line 3..3 [ktlint:standard:max-line-length]",
          "4:1 next-line 4..4 [DEPRECATION]", "5:1 next-line 5..5 [unused]",
          "6:1 next-line 6..6 [x]",
          "7:1 next-line 7..8 [all] the generated API"}));
}

struct RangeCase {
  const char* name;
  std::string_view text;
  std::vector<std::string> expected;
  friend void PrintTo(const RangeCase& c, std::ostream* os) { *os << c.name; }
};

class KotlinRanges : public ::testing::TestWithParam<RangeCase> {};

TEST_P(KotlinRanges, EndWhereTheElementEnds) {
  EXPECT_EQ(kotlin(GetParam().text), GetParam().expected);
}

// Kotlin ends a declaration at a line break unless the next line goes on
// with it; a body, a list and a trailing lambda end at their brackets.
INSTANTIATE_TEST_SUITE_P(
    Cases, KotlinRanges,
    ::testing::Values(
        RangeCase{"FunctionWithABody",
                  "@Suppress(\"a\")\n@JvmStatic\nfun f(x: Int): Int {\n"
                  "    return x\n}\nfun g() {}",
                  {"1:1 next-line 1..5 [a]"}},
        RangeCase{"ExpressionBodyOnTheNextLines",
                  "@Suppress(\"a\")\nfun f() =\n    g()\n        .h()\n"
                  "fun i() = 1",
                  {"1:1 next-line 1..4 [a]"}},
        RangeCase{"PropertyWithAGetter",
                  "class C {\n    @Suppress(\"a\")\n    val w: Int\n"
                  "        get() = 3\n    val v = 4\n}",
                  {"2:5 next-line 2..4 [a]"}},
        RangeCase{"InitializerListAndLambda",
                  "@Suppress(\"a\") val y = listOf(\n    1,\n)\n"
                  "@Suppress(\"b\") val z = run {\n    2\n}\nval q = 3",
                  {"1:1 next-line 1..3 [a]", "4:1 next-line 4..6 [b]"}},
        RangeCase{"ClassWithoutABody",
                  "@Suppress(\"a\") data class P(\n    val x: Int,\n) : Q()\n"
                  "class R",
                  {"1:1 next-line 1..3 [a]"}},
        RangeCase{"ContinuationLines",
                  "@Suppress(\"a\") val s = x ?: y\n    ?: z\n"
                  "@Suppress(\"b\") val t = a &&\n    b\nval u = 1",
                  {"1:1 next-line 1..2 [a]", "3:1 next-line 3..4 [b]"}},
        RangeCase{"Parameters",
                  "fun f(\n    @Suppress(\"a\") x: Map<K, V>,\n"
                  "    @Suppress(\"b\") y: Int = g(1, 2)\n) {}",
                  {"2:5 next-line 2..2 [a]", "3:5 next-line 3..3 [b]"}},
        RangeCase{"ExpressionsInABody",
                  "fun f() {\n    @Suppress(\"a\") g { h() }\n"
                  "    val x = @Suppress(\"b\") (y as T)\n    i()\n}",
                  {"2:5 next-line 2..2 [a]", "3:13 next-line 3..3 [b]"}},
        RangeCase{"EnumEntries",
                  "enum class E(val v: Int) {\n    @Suppress(\"a\") A(1),\n"
                  "    @Suppress(\"b\") B(2) {\n        override fun f() {}\n"
                  "    };\n    fun f() {}\n}",
                  {"2:5 next-line 2..2 [a]", "3:5 next-line 3..5 [b]"}},
        RangeCase{"IfElseAndChainsAfterABody",
                  "fun f() {\n    @Suppress(\"a\")\n    return if (x) {\n"
                  "        1\n    } else {\n        2\n    }\n"
                  "    @Suppress(\"b\")\n    return g(y) {\n        h()\n"
                  "    }\n        .i() ?: j\n    @Suppress(\"c\")\n"
                  "    k?.let { l(it) }\n        ?: m()\n    n()\n}",
                  {"2:5 next-line 2..7 [a]", "8:5 next-line 8..12 [b]",
                   "13:5 next-line 13..15 [c]"}},
        RangeCase{"ConstructorOnTheNextLine",
                  "@Suppress(\"a\")\nclass V<T : G>\n@JvmOverloads\n"
                  "constructor(c: C) : B(c) {\n}\nclass W",
                  {"1:1 next-line 1..5 [a]"}},
        RangeCase{"TypeParameters",
                  "fun <@Suppress(\"a\") T : R<T>> f(\n    n: T,\n) {}\n"
                  "interface S<@Suppress(\"b\") in T : R<*>> : X {\n}",
                  {"1:6 next-line 1..1 [a]", "4:13 next-line 4..4 [b]"}},
        RangeCase{"LastLineOfTheFile",
                  "@Suppress(\"a\") val x = 1",
                  {"1:1 next-line 1.. [a]"}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(KotlinScanner, ReportsNothingOutsideAnnotationsOrForOtherNames) {
  EXPECT_EQ(kotlin("// @Suppress(\"a\")\n/* /* @Suppress(\"b\") */ */\n"
                   "val s = \"${\"@Suppress(\\\"c\\\")\"}\"\n"
                   "val t = \"\"\"@Suppress(\"d\")\"\"\"\n"
                   "@Suppress val u = 1\n@Suppress() val v = 2\n"
                   "@SuppressLint(\"e\") val w = 3\nreturn@Suppress\n"),
            std::vector<std::string>{});
}

}  // namespace
}  // namespace hushtally::tools
