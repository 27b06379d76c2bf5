#include "comments/jvm.h"

#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "comments/lexer.h"
#include "reference_lexer.h"
#include "support/lexing.h"

namespace hushtally::comments {
namespace {

using model::Language;
constexpr CommentKind L = CommentKind::line;
constexpr CommentKind B = CommentKind::block;

using Expected = fuzz::LexedComment;

std::vector<Expected> comments_of(std::string_view text, Language language) {
  return fuzz::lexed_from(extract(text, language)).comments;
}

using LexCase = testing::LanguageLexCase;

class JvmComments : public ::testing::TestWithParam<LexCase> {};

TEST_P(JvmComments, AreFoundWithTheirPositions) {
  EXPECT_EQ(comments_of(GetParam().text, GetParam().language),
            GetParam().comments);
}

// Every string form that can hide a comment marker, and every form that
// can fake one, in each language.
INSTANTIATE_TEST_SUITE_P(
    Cases, JvmComments,
    ::testing::Values(
        LexCase{"JavaMarkersInAString",
                Language::java,
                R"(s = "// no /* no \" //"; // yes)",
                {{"// yes", " yes", 1, 26, 1, 32, L, false}}},
        LexCase{"JavaTextBlockHoldsQuotesAndMarkers",
                Language::java,
                "s = \"\"\"\n  \"\" // no \\\"\"\" /* no\n  \"\"\"; // yes",
                {{"// yes", " yes", 3, 8, 3, 14, L, false}}},
        LexCase{"JavaCharLiterals",
                Language::java,
                "c = '\"'; d = '\\''; e = '/'; // yes",
                {{"// yes", " yes", 1, 29, 1, 35, L, false}}},
        LexCase{"JavaBlockCommentsDoNotNest",
                Language::java,
                "/* a /* b */ x(); /** doc */",
                {{"/* a /* b */", " a /* b ", 1, 1, 1, 13, B, true},
                 {"/** doc */", "* doc ", 1, 19, 1, 29, B, false}}},
        LexCase{"JavaUnicodeEscapesAreText",
                Language::java,
                "// a \\u000a b\n/* \\u002a\\u002f c */",
                {{"// a \\u000a b", " a \\u000a b", 1, 1, 1, 14, L, true},
                 {"/* \\u002a\\u002f c */", " \\u002a\\u002f c ", 2, 1, 2, 21,
                  B, true}}},
        LexCase{"JavaStrayQuoteEndsAtTheLine",
                Language::java,
                "s = \"open\n// yes",
                {{"// yes", " yes", 2, 1, 2, 7, L, true}}},
        LexCase{"KotlinBlockCommentsNest",
                Language::kotlin,
                "/* a /* b */ still */ x // yes",
                {{"/* a /* b */ still */", " a /* b */ still ", 1, 1, 1, 22, B,
                  true},
                 {"// yes", " yes", 1, 25, 1, 31, L, false}}},
        LexCase{"KotlinTemplateHoldsStringsAndComments",
                Language::kotlin,
                "s = \"${ \"}\" /* c */ } // no\" // yes",
                {{"/* c */", " c ", 1, 13, 1, 20, B, false},
                 {"// yes", " yes", 1, 30, 1, 36, L, false}}},
        LexCase{"KotlinNestedTemplates",
                Language::kotlin,
                "s = \"${ f { \"${ g() }\" } } // no\" // yes",
                {{"// yes", " yes", 1, 35, 1, 41, L, false}}},
        LexCase{"KotlinRawStringEndsAtTheLastQuotes",
                Language::kotlin,
                "s = \"\"\"a // no\n \\\"\"\"\"\" // yes",
                {{"// yes", " yes", 2, 9, 2, 15, L, false}}},
        LexCase{"KotlinRawStringTemplate",
                Language::kotlin,
                "s = \"\"\"${ \"\"\"}\"\"\" // c\n} // no\"\"\" // yes",
                {{"// c", " c", 1, 19, 1, 23, L, false},
                 {"// yes", " yes", 2, 12, 2, 18, L, false}}},
        LexCase{"KotlinDollarWithoutBraceIsText",
                Language::kotlin,
                "s = \"$x // no\" // yes",
                {{"// yes", " yes", 1, 16, 1, 22, L, false}}},
        LexCase{"KotlinBacktickedName",
                Language::kotlin,
                "fun `a // b \"`() {} // yes",
                {{"// yes", " yes", 1, 21, 1, 27, L, false}}},
        LexCase{"KotlinLabelIsNoAnnotation",
                Language::kotlin,
                "return@f /* yes */",
                {{"/* yes */", " yes ", 1, 10, 1, 19, B, false}}},
        LexCase{"ScalaInterpolatorOpensCode",
                Language::scala,
                "s\"${ \"}\" } // no $$ $\" \" // yes",
                {{"// yes", " yes", 1, 26, 1, 32, L, false}}},
        LexCase{"ScalaPlainStringHasNoInterpolation",
                Language::scala,
                "\"${\" // yes",
                {{"// yes", " yes", 1, 6, 1, 12, L, false}}},
        LexCase{"ScalaSymbolAndChar",
                Language::scala,
                "'sym // yes\n'\"' /* yes */",
                {{"// yes", " yes", 1, 6, 1, 12, L, false},
                 {"/* yes */", " yes ", 2, 5, 2, 14, B, false}}},
        LexCase{"ScalaTripleQuotedAndNested",
                Language::scala,
                "\"\"\" // \\\"\"\" /* a /* b */ */ x",
                {{"/* a /* b */ */", " a /* b */ ", 1, 13, 1, 28, B, false}}}),
    [](const auto& test) { return std::string(test.param.name); });

std::vector<fuzz::LexedAttribute> annotations_of(std::string_view text,
                                                 Language language) {
  return fuzz::lexed_from(extract(text, language)).attributes;
}

TEST(JvmAnnotations, AreAttributesThroughTheirArguments) {
  struct Row {
    Language language;
    std::string_view text;
    std::vector<fuzz::LexedAttribute> annotations;
  };
  const Row rows[] = {
      {Language::java,
       "@Override @SuppressWarnings({\"a)\", // )\n \"b\"}) void f()",
       {{"@Override", "Override", 1, 1, 1, 10, false},
        {"@SuppressWarnings({\"a)\", // )\n \"b\"})",
         "SuppressWarnings({\"a)\", // )\n \"b\"})", 1, 11, 2, 7, false}}},
      {Language::java,
       "@java.lang.SuppressWarnings\n  (value = \"\"\"\n  x)\"\"\") int a;",
       {{"@java.lang.SuppressWarnings\n  (value = \"\"\"\n  x)\"\"\")",
         "java.lang.SuppressWarnings\n  (value = \"\"\"\n  x)\"\"\")", 1, 1, 3,
         9, false}}},
      // An annotation type's declaration, a stray `@` and unclosed
      // arguments.
      {Language::java,
       "@interface A {} @ x @B(",
       {{"@B(", "B(", 1, 21, 1, 24, false}}},
      {Language::kotlin,
       "@file:Suppress(\"x\")\n@Suppress\n(y) this@Outer loop@ for",
       {{"@file:Suppress(\"x\")", "file:Suppress(\"x\")", 1, 1, 1, 20, false},
        {"@Suppress", "Suppress", 2, 1, 2, 10, false}}},
      {Language::scala, "@nowarn(\"x\") def f", {}},
      {Language::java, "s = \"@A(\" // @B(", {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(annotations_of(row.text, row.language), row.annotations);
  }
}

TEST(JvmPuncts, AreTheCharactersDeclarationsEndAt) {
  const auto puncts = [](std::string_view text, Language language) {
    return fuzz::lexed_from(extract(text, language)).puncts;
  };
  EXPECT_EQ(puncts("int a = b == c, d;\n{x += 1; y <= z;} \"(\" @A(\"{\")",
                   Language::java),
            "=1:7 ,1:15 ;1:18 {2:1 ;2:8 ;2:16 }2:17 ");
  // Kotlin's line feeds of code, and none inside a string or a comment:
  // the second line's ends in one.
  EXPECT_EQ(
      puncts("val a = \"\"\"\n\"\"\" /*\n*/\nf(\"${ {} }\")", Language::kotlin),
      "=1:7 \n3:3 (4:2 {4:7 }4:8 )4:12 ");
  EXPECT_EQ(puncts("def f(a: Int) = { a; }", Language::scala), "");
}

// The pieces the JVM lexers react to.
constexpr std::string_view k_pieces[] = {"/",
                                         "*",
                                         "//",
                                         "/*",
                                         "*/",
                                         "\"",
                                         "'",
                                         "`",
                                         "\"\"\"",
                                         "\"\"\"\"",
                                         "\\",
                                         "\\\"",
                                         "$",
                                         "${",
                                         "$$",
                                         "{",
                                         "}",
                                         "(",
                                         ")",
                                         "[",
                                         "]",
                                         ";",
                                         ",",
                                         "=",
                                         "==",
                                         "<=",
                                         "@",
                                         "@A",
                                         "@A(",
                                         "@file:",
                                         "interface",
                                         "s",
                                         "x",
                                         "_",
                                         ".",
                                         ":",
                                         "\n",
                                         "\r\n",
                                         " ",
                                         "\t",
                                         "\r",
                                         "\xC3\xA9",
                                         "\xC2\xA0",
                                         "\xE3\x80\x80",
                                         "\xF0\x9F\x98\x80",
                                         "u000a",
                                         "0"};

TEST(JvmExtract, AgreesWithALiteralReadingOfTheRules) {
  std::mt19937 random(20270102);
  for (const Language language :
       {Language::java, Language::kotlin, Language::scala}) {
    testing::expect_agrees_with_reference(language, k_pieces, random, 3000);
  }
}

// With a filter, the comments inside an annotation and after it on its
// line are kept whatever they say, the justification's places; every
// other comment is kept as the filter says.
TEST(JvmExtract, KeepsTheCommentsAnAnnotationMayBeJustifiedBy) {
  constexpr std::string_view keywords[] = {"keep"};
  EXPECT_EQ(testing::kept_comments("// plain\n"
                                   "@A(/* in */ x) /* after */ // and\n"
                                   "int a;\n"
                                   "int b; // not\n"
                                   "// keep\n",
                                   Language::java, keywords),
            (std::vector<std::string_view>{"/* in */", "/* after */", "// and",
                                           "// keep"}));
}

}  // namespace
}  // namespace hushtally::comments
