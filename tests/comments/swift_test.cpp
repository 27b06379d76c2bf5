#include "comments/swift.h"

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

class SwiftComments : public ::testing::TestWithParam<LexCase> {};

TEST_P(SwiftComments, AreFoundWithTheirPositions) {
  const Extraction found = extract(GetParam().text, Language::swift);
  EXPECT_EQ(fuzz::lexed_from(found).comments, GetParam().comments);
  EXPECT_TRUE(found.attributes.empty() && found.puncts.empty());
}

// Every string form that can hide a comment marker, and every form that
// can fake one.
INSTANTIATE_TEST_SUITE_P(
    Cases, SwiftComments,
    ::testing::Values(LexCase{"MarkersInAString",
                              "let s = \"// no /* no \\\" //\" // yes",
                              {{"// yes", " yes", 1, 29, 1, 35, L, false}}},
                      LexCase{"BlockCommentsNest",
                              "/* a /* b */ still */ x // yes",
                              {{"/* a /* b */ still */", " a /* b */ still ", 1,
                                1, 1, 22, B, true},
                               {"// yes", " yes", 1, 25, 1, 31, L, false}}},
                      LexCase{"InterpolationHoldsAStringAndAComment",
                              "s = \"\\( f(\"//\") /* c */ ) // no\" // yes",
                              {{"/* c */", " c ", 1, 17, 1, 24, B, false},
                               {"// yes", " yes", 1, 34, 1, 40, L, false}}},
                      LexCase{"MultiLineStringWithAnEscapedDelimiter",
                              "s = \"\"\"\n // no \\\"\"\"\n\"\"\" // yes",
                              {{"// yes", " yes", 3, 5, 3, 11, L, false}}},
                      LexCase{"ExtendedStringTakesBackslashAndQuoteAsText",
                              "s = #\"a \\\" // no \"# // yes",
                              {{"// yes", " yes", 1, 21, 1, 27, L, false}}},
                      LexCase{"ExtendedInterpolation",
                              "s = #\"\\#( \"//\" ) // no\"# // yes",
                              {{"// yes", " yes", 1, 26, 1, 32, L, false}}},
                      LexCase{"FewerHashesDoNotClose",
                              "s = ##\"a\"# // no\"## // yes",
                              {{"// yes", " yes", 1, 21, 1, 27, L, false}}},
                      LexCase{"ExtendedMultiLineString",
                              "s = #\"\"\"\n\"\"\"\n // no\n\"\"\"# // yes",
                              {{"// yes", " yes", 4, 6, 4, 12, L, false}}},
                      LexCase{"OneLineStringEndsAtTheLine",
                              "s = \"open\n// yes",
                              {{"// yes", " yes", 2, 1, 2, 7, L, true}}},
                      LexCase{"ItsInterpolationEndsWithIt",
                              "s = \"\\(f(\n// yes",
                              {{"// yes", " yes", 2, 1, 2, 7, L, true}}},
                      LexCase{"ExtendedRegexHoldsQuotesAndSlashes",
                              "r = #/\"[^\"]*\"// no/# // yes",
                              {{"// yes", " yes", 1, 22, 1, 28, L, false}}},
                      LexCase{"MultiLineRegex",
                              "r = #/\n  a // no\n/# // yes",
                              {{"// yes", " yes", 3, 4, 3, 10, L, false}}},
                      LexCase{"NameInBackquotes",
                              "func `a // b`() {} // yes",
                              {{"// yes", " yes", 1, 20, 1, 26, L, false}}},
                      LexCase{"DocComments",
                              "/// doc\n/** d */",
                              {{"/// doc", "/ doc", 1, 1, 1, 8, L, true},
                               {"/** d */", "* d ", 2, 1, 2, 9, B, true}}},
                      LexCase{"DirectivesAndDivision",
                              "#if DEBUG // yes\nx / y // yes\n",
                              {{"// yes", " yes", 1, 11, 1, 17, L, false},
                               {"// yes", " yes", 2, 7, 2, 13, L, false}}}),
    [](const auto& test) { return std::string(test.param.name); });

// Texts made of the pieces the Swift lexer reacts to, in random order.
std::string random_text(std::mt19937& random, int pieces) {
  static constexpr std::string_view k_pieces[] = {"/",
                                                  "*",
                                                  "//",
                                                  "/*",
                                                  "*/",
                                                  "\"",
                                                  "\"\"\"",
                                                  "\\",
                                                  "\\(",
                                                  "\\#(",
                                                  "\\\"",
                                                  "#",
                                                  "##",
                                                  "#\"",
                                                  "\"#",
                                                  "#/",
                                                  "/#",
                                                  "`",
                                                  "(",
                                                  ")",
                                                  "x",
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

TEST(SwiftExtract, AgreesWithALiteralReadingOfTheRules) {
  std::mt19937 random(20270104);
  for (int round = 0; round < 4000; ++round) {
    const std::string text = random_text(random, round % 10 == 0 ? 400 : 40);
    SCOPED_TRACE(::testing::PrintToString(text));
    ASSERT_EQ(fuzz::lexed_from(extract(text, Language::swift)).comments,
              fuzz::reference_lex(text, Language::swift).comments);
  }
}

}  // namespace
}  // namespace hushtally::comments
