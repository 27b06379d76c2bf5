#include "comments/c_family.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "reference_lexer.h"

namespace hushtally::comments {
namespace {

using model::Language;
constexpr CommentKind L = CommentKind::line;
constexpr CommentKind B = CommentKind::block;

struct CCase {
  const char* name;
  std::string_view text;
  std::vector<fuzz::LexedComment> comments;
  friend void PrintTo(const CCase& c, std::ostream* os) { *os << c.name; }
};

class CComments : public ::testing::TestWithParam<CCase> {};

// Each case is read as C, C++ and Objective-C alike, and as the rules read
// one step at a time read it.
TEST_P(CComments, AreFoundWithTheirPositions) {
  for (const Language language : {Language::c, Language::cpp, Language::objc}) {
    const fuzz::Lexed lexed =
        fuzz::lexed_from(extract(GetParam().text, language));
    EXPECT_EQ(lexed.comments, GetParam().comments);
    EXPECT_EQ(fuzz::reference_lex(GetParam().text, language).comments,
              GetParam().comments);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CComments,
    ::testing::Values(
        CCase{"MarkersInsideStrings",
              R"(s = "// no /* no", t = "a\" // no"; // yes)",
              {{"// yes", " yes", 1, 37, 1, 43, L, false}}},
        // An unescaped line feed ends a string or a character literal: a
        // stray quote (an apostrophe in `#if 0` prose) hides its line only.
        CCase{"LiteralsEndAtALineFeed",
              "s = \"a // no\n// yes 1\nit's // no\n  // yes 2",
              {{"// yes 1", " yes 1", 2, 1, 2, 9, L, true},
               {"// yes 2", " yes 2", 4, 3, 4, 11, L, true}}},
        CCase{"BackslashContinuesAString",
              "s = \"a\\\n// no\" // yes",
              {{"// yes", " yes", 2, 8, 2, 14, L, false}}},
        CCase{"CharacterLiterals",
              R"(f('"', '\'', 'ab', u8'/', L'"'); // yes)",
              {{"// yes", " yes", 1, 34, 1, 40, L, false}}},
        // A naive lexer takes the quote of a digit separator for a
        // literal and swallows the rest of the line.
        CCase{"DigitSeparatorsOpenNoLiteral",
              "x = 1'000'000; // a\ny = 0x1'F + 0b1010'1010 + .5'0; // b\n"
              "z = 1'2'3'4'5'6'7'8'9 /* c */",
              {{"// a", " a", 1, 16, 1, 20, L, false},
               {"// b", " b", 2, 33, 2, 37, L, false},
               {"/* c */", " c ", 3, 23, 3, 30, B, false}}},
        CCase{"RawStringsHideMarkers",
              "a = R\"(// no \" /* no)\"; // a\n"
              "b = R\"x(\")\" // no)x\"; // b\n"
              "c = u8R\"(//)\" uR\"(//)\" UR\"(//)\" LR\"(//)\"; // c",
              {{"// a", " a", 1, 25, 1, 29, L, false},
               {"// b", " b", 2, 23, 2, 27, L, false},
               {"// c", " c", 3, 43, 3, 47, L, false}}},
        CCase{"RawStringSpansLines",
              "s = R\"--(\n// no\n*/ \")-- // no\n)--\" // yes",
              {{"// yes", " yes", 4, 6, 4, 12, L, false}}},
        // `xR` is an identifier, a delimiter may not hold a space, and one
        // of more than 16 characters is none: each is a plain string.
        CCase{"NoRawStringWithoutItsPrefixOrDelimiter",
              "xR\"(\" // a\nR\"a b(\" // b\n"
              "R\"12345678901234567(\" // c",
              {{"// a", " a", 1, 7, 1, 11, L, false},
               {"// b", " b", 2, 9, 2, 13, L, false},
               {"// c", " c", 3, 23, 3, 27, L, false}}},
        CCase{"UnterminatedRawStringRunsToTheEnd", "R\"(\n// no", {}},
        CCase{"BackslashContinuesALineComment",
              "// a \\\n b\nc; // d \\\r\n e\r\n// f",
              {{"// a \\\n b", " a \\\n b", 1, 1, 2, 3, L, true},
               {"// d \\\r\n e", " d \\\r\n e", 3, 4, 4, 3, L, false},
               {"// f", " f", 5, 1, 5, 5, L, true}}},
        CCase{"BlocksDoNotNest",
              "/* a /* b */ c; // d",
              {{"/* a /* b */", " a /* b ", 1, 1, 1, 13, B, true},
               {"// d", " d", 1, 17, 1, 21, L, false}}},
        CCase{"HeaderNamesHoldNoComment",
              "#include <a//b.h>\n#  include_next <c/*d>\n#import <e//f>\n"
              "#include \"g//h\" // a\n#include <i//j\n// b",
              {{"// a", " a", 4, 17, 4, 21, L, false},
               {"// b", " b", 6, 1, 6, 5, L, true}}},
        // Clang reads the rest of an #error or #warning line as its
        // message, a continued line too.
        CCase{"ErrorTextHoldsNoComment",
              "#error don't // no\n#warning a /* no\n*/ // a\n"
              "# error b \\\n// no\n// b",
              {{"// a", " a", 3, 4, 3, 8, L, false},
               {"// b", " b", 6, 1, 6, 5, L, true}}},
        CCase{"DirectivesStartLinesOnly",
              "x #error // a\n#define X \\\n#error // b\n"
              "/* c */ #error // no",
              {{"// a", " a", 1, 10, 1, 14, L, false},
               {"// b", " b", 3, 8, 3, 12, L, false},
               {"/* c */", " c ", 4, 1, 4, 8, B, true}}},
        CCase{"ByteOrderMarkBeforeADirective",
              "\xEF\xBB\xBF#error // no\n#define X \"//\" // c",
              {{"// c", " c", 2, 16, 2, 20, L, false}}},
        CCase{"ObjectiveCStrings",
              "NSString *s = @\"// no\"; // yes",
              {{"// yes", " yes", 1, 25, 1, 31, L, false}}}),
    [](const auto& test) { return std::string(test.param.name); });

std::vector<fuzz::LexedAttribute> pragmas_of(std::string_view text) {
  return fuzz::lexed_from(extract(text, Language::cpp)).attributes;
}

TEST(CPragmas, AreRecordedAsAttributes) {
  struct Row {
    std::string_view text;
    std::vector<fuzz::LexedAttribute> pragmas;
  };
  const Row rows[] = {
      {"#pragma once", {{"#pragma once", " once", 1, 1, 1, 13, false}}},
      {"  #  pragma GCC diagnostic ignored \"-Wx\" // why\r\nx",
       {{"#  pragma GCC diagnostic ignored \"-Wx\" // why",
         " GCC diagnostic ignored \"-Wx\" // why", 1, 3, 1, 48, false}}},
      {"#pragma warning(disable: \\\r\n 4996)\r\n",
       {{"#pragma warning(disable: \\\r\n 4996)",
         " warning(disable: \\\r\n 4996)", 1, 1, 2, 7, false}}},
      // A comment is a space: the line goes on after it.
      {"/* a */ #pragma b /* c\nd */ e\n",
       {{"#pragma b /* c\nd */ e", " b /* c\nd */ e", 1, 9, 2, 7, false}}},
      {"#pragma x /* open\r",
       {{"#pragma x /* open\r", " x /* open\r", 1, 1, 1, 19, false}}},
      {"_Pragma(\"GCC diagnostic push\") x",
       {{"_Pragma(\"GCC diagnostic push\")", "GCC diagnostic push", 1, 1, 1, 31,
         false}}},
      {"f(); _Pragma ( L\"x\\\" y\" ) __pragma (warning(disable: 4996))",
       {{"_Pragma ( L\"x\\\" y\" )", "x\\\" y", 1, 6, 1, 26, false},
        {"__pragma (warning(disable: 4996))", "warning(disable: 4996)", 1, 27,
         1, 60, false}}},
      // In a macro definition an operator acts where the macro expands.
      {"#define M _Pragma(\"a\") \\\n  "
       "__pragma(message(\")\"))\n_Pragma(\"b\")",
       {{"_Pragma(\"a\")", "a", 1, 11, 1, 23, true},
        {"__pragma(message(\")\"))", "message(\")\")", 2, 3, 2, 25, true},
        {"_Pragma(\"b\")", "b", 3, 1, 3, 13, false}}},
      {"x #pragma no\nmy_Pragma(\"no\") _Pragmax(\"no\") _Pragma(no)\n"
       "_Pragma(\"no\" __pragma(no \"_Pragma(\\\"no\\\")\"\n"
       "_Pragma(\"a\\\nb\")",
       {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::PrintToString(std::string(row.text)));
    EXPECT_EQ(pragmas_of(row.text), row.pragmas);
    EXPECT_EQ(fuzz::reference_lex(row.text, Language::cpp).attributes,
              row.pragmas);
  }
}

TEST(CPragmas, KeepTheirCommentsWhateverTheFilterSays) {
  constexpr std::string_view keywords[] = {"NOLINT"};
  const CommentFilter filter(keywords);
  Extraction out;
  extract_into("#pragma GCC diagnostic ignored \"-Wx\" // why\n\n// plain\n",
               Language::c, out, &filter);
  ASSERT_EQ(out.comments.size(), 1u);
  EXPECT_EQ(out.comments[0].raw, "// why");
  EXPECT_EQ(out.attributes.size(), 1u);
}

}  // namespace
}  // namespace hushtally::comments
