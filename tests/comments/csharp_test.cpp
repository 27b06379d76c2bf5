#include "comments/csharp.h"

#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "comments/lexer.h"
#include "reference_lexer.h"

namespace hushtally::comments {
namespace {

using model::Language;
constexpr CommentKind L = CommentKind::line;
constexpr CommentKind B = CommentKind::block;

using Expected = fuzz::LexedComment;

struct LexCase {
  const char* name;
  std::string_view text;
  std::vector<Expected> comments;
  friend void PrintTo(const LexCase& c, std::ostream* os) { *os << c.name; }
};

class CsharpComments : public ::testing::TestWithParam<LexCase> {};

TEST_P(CsharpComments, AreFoundWithTheirPositions) {
  EXPECT_EQ(
      fuzz::lexed_from(extract(GetParam().text, Language::csharp)).comments,
      GetParam().comments);
}

// Every string form that can hide a comment marker, and every form that
// can fake one.
INSTANTIATE_TEST_SUITE_P(
    Cases, CsharpComments,
    ::testing::Values(
        LexCase{"MarkersInAString",
                "s = \"// no /* no \\\" //\"; // yes",
                {{"// yes", " yes", 1, 26, 1, 32, L, false}}},
        LexCase{"VerbatimHasNoEscapesAndDoubledQuotes",
                "s = @\"C:\\ // no \"\" still\"; // yes",
                {{"// yes", " yes", 1, 28, 1, 34, L, false}}},
        LexCase{"VerbatimSpansLines",
                "s = @\"a\n// no\n\"; // yes",
                {{"// yes", " yes", 3, 4, 3, 10, L, false}}},
        LexCase{"HoleHoldsAStringAndAComment",
                "s = $\"{f(\"}\" /* c */)} // no\"; // yes",
                {{"/* c */", " c ", 1, 14, 1, 21, B, false},
                 {"// yes", " yes", 1, 32, 1, 38, L, false}}},
        LexCase{"DoubledBracesAreText",
                "s = $\"{{ // no }}\"; // yes",
                {{"// yes", " yes", 1, 21, 1, 27, L, false}}},
        LexCase{"HoleSpansLinesWithAComment",
                "s = $\"a {x // c\n} b // no\"; // yes",
                {{"// c", " c", 1, 12, 1, 16, L, false},
                 {"// yes", " yes", 2, 13, 2, 19, L, false}}},
        LexCase{"FormatIsText",
                "s = $\"{d:HH//mm} {e,3:x\"\"} // no\"; // yes",
                {{"// yes", " yes", 1, 36, 1, 42, L, false}}},
        LexCase{"OneLineFormatEndsAtTheLine",
                "s = $\"{d:HH\n// yes",
                {{"// yes", " yes", 2, 1, 2, 7, L, true}}},
        LexCase{"OneLineInterpolatedStringEndsAtTheLine",
                "s = $\"open\n// yes",
                {{"// yes", " yes", 2, 1, 2, 7, L, true}}},
        LexCase{"VerbatimInterpolatedEitherWay",
                "s = $@\"a\n{x}\"\" // no\n\"; t = @$\"{y}\"; // yes",
                {{"// yes", " yes", 3, 17, 3, 23, L, false}}},
        LexCase{"RawStringHoldsQuotes",
                "s = \"\"\"\n  a \"\" // no\n  \"\"\"; // yes",
                {{"// yes", " yes", 3, 8, 3, 14, L, false}}},
        LexCase{"RawStringClosedByAsManyQuotes",
                "s = \"\"\"\"\n  \"\"\" // no\n  \"\"\"\"; // yes",
                {{"// yes", " yes", 3, 9, 3, 15, L, false}}},
        LexCase{"OneLineRawString",
                "s = \"\"\"a // no\"\"\"; // yes",
                {{"// yes", " yes", 1, 20, 1, 26, L, false}}},
        LexCase{"OneLineRawStringEndsAtTheLine",
                "s = \"\"\"a\n// yes",
                {{"// yes", " yes", 2, 1, 2, 7, L, true}}},
        LexCase{"RawInterpolatedTakesAsManyBracesAsDollars",
                "s = $$\"\"\"{ // no {{ \"}}\" /* c */ }} // no\"\"\"; // yes",
                {{"/* c */", " c ", 1, 26, 1, 33, B, false},
                 {"// yes", " yes", 1, 47, 1, 53, L, false}}},
        LexCase{"RawInterpolatedWithOneDollar",
                "s = $\"\"\"{ \"a\" } // no\"\"\"; // yes",
                {{"// yes", " yes", 1, 27, 1, 33, L, false}}},
        LexCase{"EmptyString",
                "s = \"\"; // yes",
                {{"// yes", " yes", 1, 9, 1, 15, L, false}}},
        LexCase{"CharLiterals",
                "c = '\"'; d = '\\''; e = '/'; // yes",
                {{"// yes", " yes", 1, 29, 1, 35, L, false}}},
        LexCase{"BlockCommentsDoNotNest",
                "/* a /* b */ x(); /** doc */",
                {{"/* a /* b */", " a /* b ", 1, 1, 1, 13, B, true},
                 {"/** doc */", "* doc ", 1, 19, 1, 29, B, false}}},
        LexCase{"DirectiveMessagesAreText",
                "#region a // no \"\n#error x // no\n#define X // yes\n"
                "  #if DEBUG // yes\nx = 1; # if // yes",
                {{"// yes", " yes", 3, 11, 3, 17, L, false},
                 {"// yes", " yes", 4, 13, 4, 19, L, false},
                 {"// yes", " yes", 5, 13, 5, 19, L, false}}},
        LexCase{"IfFalseIsNotLexed",
                "#if false\n// no\n#pragma warning disable\n\"\n#if X\n#endif\n"
                "#else // yes\n// yes\n#endif",
                {{"// yes", " yes", 7, 7, 7, 13, L, false},
                 {"// yes", " yes", 8, 1, 8, 7, L, true}}},
        LexCase{"FileBasedAppLinesAndVerbatimNames",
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

// Texts made of the pieces the C# lexer reacts to, in random order.
std::string random_text(std::mt19937& random, int pieces) {
  static constexpr std::string_view k_pieces[] = {"/",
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
  std::uniform_int_distribution<std::size_t> piece(0, std::size(k_pieces) - 1);
  std::uniform_int_distribution<int> length(0, pieces);
  std::string text;
  for (int n = length(random); n > 0; --n) text += k_pieces[piece(random)];
  return text;
}

TEST(CsharpExtract, AgreesWithALiteralReadingOfTheRules) {
  std::mt19937 random(20270103);
  for (int round = 0; round < 4000; ++round) {
    const std::string text = random_text(random, round % 10 == 0 ? 400 : 40);
    const fuzz::Lexed lexed = fuzz::lexed_from(extract(text, Language::csharp));
    const fuzz::Lexed reference = fuzz::reference_lex(text, Language::csharp);
    SCOPED_TRACE(::testing::PrintToString(text));
    ASSERT_EQ(lexed.comments, reference.comments);
    ASSERT_EQ(lexed.attributes, reference.attributes);
    ASSERT_EQ(lexed.puncts, reference.puncts);
  }
}

// With a filter, a pragma line's comment and the comments after a section
// on its line are kept whatever they say, the justification's places.
TEST(CsharpExtract, KeepsTheCommentsADirectiveMayBeJustifiedBy) {
  constexpr std::string_view keywords[] = {"keep"};
  const CommentFilter filter(keywords);
  const std::string text =
      "// plain\n"
      "#pragma warning disable X // why\n"
      "[A] /* after */ // and\n"
      "int a;\n"
      "int b; // not\n"
      "// keep\n";
  Extraction filtered;
  extract_into(text, Language::csharp, filtered, &filter);
  std::vector<std::string_view> kept;
  for (const Comment& c : filtered.comments) kept.push_back(c.raw);
  EXPECT_EQ(kept, (std::vector<std::string_view>{"// why", "/* after */",
                                                 "// and", "// keep"}));
}

}  // namespace
}  // namespace hushtally::comments
