#include "comments/go.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "comments/lexer.h"
#include "reference_lexer.h"
#include "support/random_text.h"

namespace hushtally::comments {
namespace {

using model::Language;
constexpr CommentKind L = CommentKind::line;
constexpr CommentKind B = CommentKind::block;
using Expected = fuzz::LexedComment;

std::vector<Expected> comments_of(std::string_view text) {
  return fuzz::lexed_from(extract(text, Language::go)).comments;
}

struct GoLexCase {
  const char* name;
  std::string_view text;
  std::vector<Expected> comments;
  friend void PrintTo(const GoLexCase& c, std::ostream* os) { *os << c.name; }
};

class GoComments : public ::testing::TestWithParam<GoLexCase> {};

TEST_P(GoComments, AreFoundWithTheirPositions) {
  EXPECT_EQ(comments_of(GetParam().text), GetParam().comments);
  EXPECT_EQ(fuzz::reference_lex(GetParam().text, Language::go).comments,
            GetParam().comments);
}

// Every string form that hides a marker, and every form that fakes one.
INSTANTIATE_TEST_SUITE_P(
    Cases, GoComments,
    ::testing::Values(
        GoLexCase{
            "LineAndBlock",
            "x := 1 //nolint:errcheck\n\t/* a\n b */ y()",
            {{"//nolint:errcheck", "nolint:errcheck", 1, 8, 1, 25, L, false},
             {"/* a\n b */", " a\n b ", 2, 2, 3, 6, B, true}}},
        GoLexCase{"InterpretedStringHidesMarkers",
                  "s := \"// no \\\" /* no\" // yes",
                  {{"// yes", " yes", 1, 23, 1, 29, L, false}}},
        GoLexCase{"RawStringSpansLinesAndHidesMarkers",
                  "s := `a // no\n/* no\n\\` // yes",
                  {{"// yes", " yes", 3, 4, 3, 10, L, false}}},
        GoLexCase{"RuneOfAQuoteOpensNoString",
                  "r := '\"' // a\nq := '\\'' // b\nd := '`' // c",
                  {{"// a", " a", 1, 10, 1, 14, L, false},
                   {"// b", " b", 2, 11, 2, 15, L, false},
                   {"// c", " c", 3, 10, 3, 14, L, false}}},
        GoLexCase{"UnterminatedStringEndsAtItsLine",
                  "s := \"abc\n// own line",
                  {{"// own line", " own line", 2, 1, 2, 12, L, true}}},
        GoLexCase{"UnterminatedRuneEndsAtItsLine",
                  "r := 'ab\n// own line",
                  {{"// own line", " own line", 2, 1, 2, 12, L, true}}},
        GoLexCase{"BlockCommentsDoNotNest",
                  "/* a /* b */ c */ // d",
                  {{"/* a /* b */", " a /* b ", 1, 1, 1, 13, B, true},
                   {"// d", " d", 1, 19, 1, 23, L, false}}},
        GoLexCase{"SlashesInsideABlockComment",
                  "/* //nolint */",
                  {{"/* //nolint */", " //nolint ", 1, 1, 1, 15, B, true}}},
        GoLexCase{"DivisionIsNoComment",
                  "a := b / c /d // e",
                  {{"// e", " e", 1, 15, 1, 19, L, false}}},
        GoLexCase{"UnterminatedRawString", "s := `// x\n// y", {}},
        GoLexCase{"CarriageReturnsDropped",
                  "//nolint\r\nx\r\n",
                  {{"//nolint", "nolint", 1, 1, 1, 9, L, true}}}),
    [](const auto& test) { return std::string(test.param.name); });

std::string puncts_of(std::string_view text) {
  return fuzz::lexed_from(extract(text, Language::go)).puncts;
}

struct PunctCase {
  const char* name;
  std::string_view text;
  std::string_view puncts;
  friend void PrintTo(const PunctCase& c, std::ostream* os) { *os << c.name; }
};

class GoPuncts : public ::testing::TestWithParam<PunctCase> {};

TEST_P(GoPuncts, AreTheStructureOfCode) {
  EXPECT_EQ(puncts_of(GetParam().text), GetParam().puncts);
  EXPECT_EQ(fuzz::reference_lex(GetParam().text, Language::go).puncts,
            GetParam().puncts);
}

// '\n' stands for a semicolon Go inserts; 'c' for a clause's first word.
INSTANTIATE_TEST_SUITE_P(
    Cases, GoPuncts,
    ::testing::Values(
        PunctCase{"Brackets", "f(a[1:2], m{k: v})",
                  "(1:2 [1:4 :1:6 ]1:8 ,1:9 {1:12 :1:14 }1:17 )1:18 \n1:19 "},
        PunctCase{"ShortVariableDeclarationIsNoColon", "x := 1\n", "\n1:7 "},
        PunctCase{"SemicolonAfterNamesLiteralsAndClosers",
                  "a\nb()\n\"s\"\n'r'\n`raw`\n1.\nx.y\n",
                  "\n1:2 (2:2 )2:3 \n2:4 \n3:4 \n4:4 \n5:6 \n6:3 \n7:4 "},
        PunctCase{"NoneAfterOperatorsAndOpeners", "a +\nb.\nc(\n)\nd,\ne{\n}",
                  "(3:2 )4:1 \n4:2 ,5:2 {6:2 }7:1 \n7:2 "},
        PunctCase{"KeywordsThatEndAStatementAndThoseThatDoNot",
                  "return\nbreak\nelse\nfunc\nx++\ny--\nz+++\n",
                  "\n1:7 \n2:6 \n5:4 \n6:4 "},
        PunctCase{"CommentsAtTheEndOfALineAreSkipped",
                  "a // x\nb /* y */ /* z */\nc /* w */ d\n",
                  "\n1:7 \n2:18 \n3:12 "},
        PunctCase{"ABlockCommentThatSpansLinesEndsTheStatement",
                  "a /* x\ny */ b\n/* z\n*/\n", "\n1:3 \n2:7 "},
        PunctCase{"AtTheEndOfTheText", "x", "\n1:2 "},
        PunctCase{"NothingFromStringsOrComments",
                  "s := \"(,)\" + `[\n]` // {}\n/* ; */", "\n2:9 "},
        PunctCase{"ClausesThatBeginALine",
                  "switch {\ncase a:\n\tdefault:\n x := case_\n}",
                  "{1:8 c2:1 :2:7 c3:2 :3:9 \n4:12 }5:1 \n5:2 "}),
    [](const auto& test) { return std::string(test.param.name); });

// Texts made of the pieces Go's rules react to, in random order.
std::string random_go_text(std::mt19937& random, int pieces) {
  static constexpr std::string_view k_pieces[] = {"/",
                                                  "*",
                                                  "//",
                                                  "/*",
                                                  "*/",
                                                  "\"",
                                                  "'",
                                                  "`",
                                                  "\\",
                                                  "\n",
                                                  "\r\n",
                                                  " ",
                                                  "\t",
                                                  "(",
                                                  ")",
                                                  "[",
                                                  "]",
                                                  "{",
                                                  "}",
                                                  ",",
                                                  ";",
                                                  ":",
                                                  ":=",
                                                  "=",
                                                  ".",
                                                  "+",
                                                  "-",
                                                  "++",
                                                  "x",
                                                  "1",
                                                  "_",
                                                  "case",
                                                  "default",
                                                  "return",
                                                  "else",
                                                  "func",
                                                  "break",
                                                  "nolint",
                                                  "\xC3\xA9",
                                                  "\xC2\xA0",
                                                  "\xE3\x80\x80",
                                                  "\v"};
  return testing::random_pieces(random, pieces, k_pieces);
}

TEST(GoLexer, AgreesWithALiteralReadingOfTheRules) {
  std::mt19937 random(20270102);
  for (int round = 0; round < 4000; ++round) {
    const std::string text = random_go_text(random, round % 10 == 0 ? 400 : 40);
    const fuzz::Lexed lexed = fuzz::lexed_from(extract(text, Language::go));
    const fuzz::Lexed reference = fuzz::reference_lex(text, Language::go);
    SCOPED_TRACE(::testing::PrintToString(text));
    ASSERT_EQ(lexed.comments, reference.comments);
    ASSERT_EQ(lexed.puncts, reference.puncts);
  }
}

// A filter changes which comments are recorded, never the punctuation.
TEST(GoLexer, KeepsThePunctuationWhateverTheFilterKeeps) {
  constexpr std::string_view keywords[] = {"nolint"};
  const CommentFilter filter(keywords);
  std::mt19937 random(7);
  for (int round = 0; round < 1000; ++round) {
    const std::string text = random_go_text(random, 60) + "nolint";
    Extraction filtered;
    extract_into(text, Language::go, filtered, &filter);
    SCOPED_TRACE(::testing::PrintToString(text));
    ASSERT_EQ(fuzz::lexed_from(filtered).puncts,
              fuzz::lexed_from(extract(text, Language::go)).puncts);
  }
}

}  // namespace
}  // namespace hushtally::comments
