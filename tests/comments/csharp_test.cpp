#include "comments/csharp.h"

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

using LexCase = testing::LanguageLexCase;

class CsharpComments : public ::testing::TestWithParam<LexCase> {};

TEST_P(CsharpComments, AreFoundWithTheirPositions) {
  EXPECT_EQ(
      fuzz::lexed_from(extract(GetParam().text, GetParam().language)).comments,
      GetParam().comments);
}

// Every string form that can hide a comment marker, and every form that
// can fake one.
INSTANTIATE_TEST_SUITE_P(
    Cases, CsharpComments,
    ::testing::Values(
        LexCase{"MarkersInAString",
                Language::csharp,
                "s = \"// no /* no \\\" //\"; // yes",
                {{"// yes", " yes", 1, 26, 1, 32, L, false}}},
        LexCase{"VerbatimHasNoEscapesAndDoubledQuotes",
                Language::csharp,
                "s = @\"C:\\ // no \"\" still\"; // yes",
                {{"// yes", " yes", 1, 28, 1, 34, L, false}}},
        LexCase{"VerbatimSpansLines",
                Language::csharp,
                "s = @\"a\n// no\n\"; // yes",
                {{"// yes", " yes", 3, 4, 3, 10, L, false}}},
        LexCase{"HoleHoldsAStringAndAComment",
                Language::csharp,
                "s = $\"{f(\"}\" /* c */)} // no\"; // yes",
                {{"/* c */", " c ", 1, 14, 1, 21, B, false},
                 {"// yes", " yes", 1, 32, 1, 38, L, false}}},
        LexCase{"DoubledBracesAreText",
                Language::csharp,
                "s = $\"{{ // no }}\"; // yes",
                {{"// yes", " yes", 1, 21, 1, 27, L, false}}},
        LexCase{"HoleSpansLinesWithAComment",
                Language::csharp,
                "s = $\"a {x // c\n} b // no\"; // yes",
                {{"// c", " c", 1, 12, 1, 16, L, false},
                 {"// yes", " yes", 2, 13, 2, 19, L, false}}},
        LexCase{"FormatIsText",
                Language::csharp,
                "s = $\"{d:HH//mm} {e,3:x\"\"} // no\"; // yes",
                {{"// yes", " yes", 1, 36, 1, 42, L, false}}},
        LexCase{"OneLineFormatEndsAtTheLine",
                Language::csharp,
                "s = $\"{d:HH\n// yes",
                {{"// yes", " yes", 2, 1, 2, 7, L, true}}},
        LexCase{"OneLineInterpolatedStringEndsAtTheLine",
                Language::csharp,
                "s = $\"open\n// yes",
                {{"// yes", " yes", 2, 1, 2, 7, L, true}}},
        LexCase{"VerbatimInterpolatedEitherWay",
                Language::csharp,
                "s = $@\"a\n{x}\"\" // no\n\"; t = @$\"{y}\"; // yes",
                {{"// yes", " yes", 3, 17, 3, 23, L, false}}},
        LexCase{"RawStringHoldsQuotes",
                Language::csharp,
                "s = \"\"\"\n  a \"\" // no\n  \"\"\"; // yes",
                {{"// yes", " yes", 3, 8, 3, 14, L, false}}},
        LexCase{"RawStringClosedByAsManyQuotes",
                Language::csharp,
                "s = \"\"\"\"\n  \"\"\" // no\n  \"\"\"\"; // yes",
                {{"// yes", " yes", 3, 9, 3, 15, L, false}}},
        LexCase{"OneLineRawString",
                Language::csharp,
                "s = \"\"\"a // no\"\"\"; // yes",
                {{"// yes", " yes", 1, 20, 1, 26, L, false}}},
        LexCase{"OneLineRawStringEndsAtTheLine",
                Language::csharp,
                "s = \"\"\"a\n// yes",
                {{"// yes", " yes", 2, 1, 2, 7, L, true}}},
        LexCase{"RawInterpolatedTakesAsManyBracesAsDollars",
                Language::csharp,
                "s = $$\"\"\"{ // no {{ \"}}\" /* c */ }} // no\"\"\"; // yes",
                {{"/* c */", " c ", 1, 26, 1, 33, B, false},
                 {"// yes", " yes", 1, 47, 1, 53, L, false}}},
        LexCase{"RawInterpolatedWithOneDollar",
                Language::csharp,
                "s = $\"\"\"{ \"a\" } // no\"\"\"; // yes",
                {{"// yes", " yes", 1, 27, 1, 33, L, false}}},
        LexCase{"EmptyString",
                Language::csharp,
                "s = \"\"; // yes",
                {{"// yes", " yes", 1, 9, 1, 15, L, false}}},
        LexCase{"CharLiterals",
                Language::csharp,
                "c = '\"'; d = '\\''; e = '/'; // yes",
                {{"// yes", " yes", 1, 29, 1, 35, L, false}}},
        LexCase{"BlockCommentsDoNotNest",
                Language::csharp,
                "/* a /* b */ x(); /** doc */",
                {{"/* a /* b */", " a /* b ", 1, 1, 1, 13, B, true},
                 {"/** doc */", "* doc ", 1, 19, 1, 29, B, false}}},
        LexCase{"DirectiveMessagesAreText",
                Language::csharp,
                "#region a // no \"\n#error x // no\n#define X // yes\n"
                "  #if DEBUG // yes\nx = 1; # if // yes",
                {{"// yes", " yes", 3, 11, 3, 17, L, false},
                 {"// yes", " yes", 4, 13, 4, 19, L, false},
                 {"// yes", " yes", 5, 13, 5, 19, L, false}}},
        LexCase{"IfFalseIsNotLexed",
                Language::csharp,
                "#if false\n// no\n#pragma warning disable\n\"\n#if X\n#endif\n"
                "#else // yes\n// yes\n#endif",
                {{"// yes", " yes", 7, 7, 7, 13, L, false},
                 {"// yes", " yes", 8, 1, 8, 7, L, true}}},
        LexCase{"FileBasedAppLinesAndVerbatimNames",
                Language::csharp,
                "#!/usr/bin/env dotnet // no\n#:package X // no\n"
                "var @class = 1; // yes",
                {{"// yes", " yes", 3, 17, 3, 23, L, false}}}),
    [](const auto& test) { return std::string(test.param.name); });

std::vector<fuzz::LexedAttribute> attributes_of(std::string_view text) {
  return fuzz::lexed_from(extract(text, Language::csharp)).attributes;
}

TEST(CsharpAttributes, ArePragmaLinesAndSections) {
  struct Row {
    std::string_view text;
    std::vector<fuzz::LexedAttribute> attributes;
  };
  const Row rows[] = {
      {"  #  pragma warning disable CS1 // why\r\nx;",
       {{"#  pragma warning disable CS1 // why", " warning disable CS1 // why",
         1, 3, 1, 39, false}}},
      {"[SuppressMessage(\"a]\", /* ] */ \"b\")]\n[Obsolete] public void F()",
       {{"[SuppressMessage(\"a]\", /* ] */ \"b\")]",
         "SuppressMessage(\"a]\", /* ] */ \"b\")", 1, 1, 1, 37, false},
        {"[Obsolete]", "Obsolete", 2, 1, 2, 11, false}}},
      // After comments and directive lines, at the end of the text.
      {"}\n/// doc\n#if X\n[assembly: A(\n  1)]",
       {{"[assembly: A(\n  1)]", "assembly: A(\n  1)", 4, 1, 5, 6, false}}},
      // Parameters and type parameters; a `[A]` of an index or a list is
      // code.
      {"void F([A] int x, [B] T y) where T : C<[D] U> { a[i] is B; }",
       {{"[A]", "A", 1, 8, 1, 11, false},
        {"[B]", "B", 1, 19, 1, 22, false},
        {"[D]", "D", 1, 40, 1, 43, false}}},
      {"x = new D { [key] = 1 }; F([y]); z = [a, b]; v[0] w; [1] c;", {}},
      // A directive line breaks a section off.
      {"[A(\n#if X\n)] void F()", {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(attributes_of(row.text), row.attributes);
  }
}

TEST(CsharpPuncts, AreTheCharactersDeclarationsEndAt) {
  EXPECT_EQ(fuzz::lexed_from(extract("int a = b == c, d;\n[A(1)] void F() "
                                     "{ x += 1; }\n#pragma x (;)",
                                     Language::csharp))
                .puncts,
            "=1:7 ,1:15 ;1:18 (2:14 )2:15 {2:17 ;2:25 }2:27 ");
}

// The pieces the C# lexer reacts to.
constexpr std::string_view k_pieces[] = {"/",
                                         "*",
                                         "//",
                                         "/*",
                                         "*/",
                                         "\"",
                                         "\"\"",
                                         "\"\"\"",
                                         "\"\"\"\"",
                                         "'",
                                         "\\",
                                         "\\\"",
                                         "@",
                                         "@\"",
                                         "$",
                                         "$\"",
                                         "$$",
                                         "$@\"",
                                         "@$\"",
                                         "{",
                                         "{{",
                                         "}",
                                         "}}",
                                         "(",
                                         ")",
                                         "[",
                                         "]",
                                         "[A]",
                                         ";",
                                         ",",
                                         "=",
                                         "==",
                                         ":",
                                         "::",
                                         "<",
                                         "#",
                                         "#if false",
                                         "#if",
                                         "#else",
                                         "#endif",
                                         "#pragma ",
                                         "#region",
                                         "#!",
                                         "x",
                                         "_",
                                         ".",
                                         "\n",
                                         "\r\n",
                                         " ",
                                         "\t",
                                         "\r",
                                         "\xC3\xA9",
                                         "\xC2\xA0",
                                         "\xE3\x80\x80",
                                         "\xF0\x9F\x98\x80",
                                         "0"};

TEST(CsharpExtract, AgreesWithALiteralReadingOfTheRules) {
  std::mt19937 random(20270103);
  testing::expect_agrees_with_reference(Language::csharp, k_pieces, random,
                                        4000);
}

// With a filter, a pragma line's comment and the comments after a section
// on its line are kept whatever they say, the justification's places.
TEST(CsharpExtract, KeepsTheCommentsADirectiveMayBeJustifiedBy) {
  constexpr std::string_view keywords[] = {"keep"};
  EXPECT_EQ(testing::kept_comments("// plain\n"
                                   "#pragma warning disable X // why\n"
                                   "[A] /* after */ // and\n"
                                   "int a;\n"
                                   "int b; // not\n"
                                   "// keep\n",
                                   Language::csharp, keywords),
            (std::vector<std::string_view>{"// why", "/* after */", "// and",
                                           "// keep"}));
}

}  // namespace
}  // namespace hushtally::comments
