#include "comments/swift.h"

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

class SwiftComments : public ::testing::TestWithParam<LexCase> {};

TEST_P(SwiftComments, AreFoundWithTheirPositions) {
  const Extraction found = extract(GetParam().text, GetParam().language);
  EXPECT_EQ(fuzz::lexed_from(found).comments, GetParam().comments);
  EXPECT_TRUE(found.attributes.empty() && found.puncts.empty());
}

// Every string form that can hide a comment marker, and every form that
// can fake one.
INSTANTIATE_TEST_SUITE_P(
    Cases, SwiftComments,
    ::testing::Values(LexCase{"MarkersInAString",
                              Language::swift,
                              "let s = \"// no /* no \\\" //\" // yes",
                              {{"// yes", " yes", 1, 29, 1, 35, L, false}}},
                      LexCase{"BlockCommentsNest",
                              Language::swift,
                              "/* a /* b */ still */ x // yes",
                              {{"/* a /* b */ still */", " a /* b */ still ", 1,
                                1, 1, 22, B, true},
                               {"// yes", " yes", 1, 25, 1, 31, L, false}}},
                      LexCase{"InterpolationHoldsAStringAndAComment",
                              Language::swift,
                              "s = \"\\( f(\"//\") /* c */ ) // no\" // yes",
                              {{"/* c */", " c ", 1, 17, 1, 24, B, false},
                               {"// yes", " yes", 1, 34, 1, 40, L, false}}},
                      LexCase{"MultiLineStringWithAnEscapedDelimiter",
                              Language::swift,
                              "s = \"\"\"\n // no \\\"\"\"\n\"\"\" // yes",
                              {{"// yes", " yes", 3, 5, 3, 11, L, false}}},
                      LexCase{"ExtendedStringTakesBackslashAndQuoteAsText",
                              Language::swift,
                              "s = #\"a \\\" // no \"# // yes",
                              {{"// yes", " yes", 1, 21, 1, 27, L, false}}},
                      LexCase{"ExtendedInterpolation",
                              Language::swift,
                              "s = #\"\\#( \"//\" ) // no\"# // yes",
                              {{"// yes", " yes", 1, 26, 1, 32, L, false}}},
                      LexCase{"FewerHashesDoNotClose",
                              Language::swift,
                              "s = ##\"a\"# // no\"## // yes",
                              {{"// yes", " yes", 1, 21, 1, 27, L, false}}},
                      LexCase{"ExtendedMultiLineString",
                              Language::swift,
                              "s = #\"\"\"\n\"\"\"\n // no\n\"\"\"# // yes",
                              {{"// yes", " yes", 4, 6, 4, 12, L, false}}},
                      LexCase{"OneLineStringEndsAtTheLine",
                              Language::swift,
                              "s = \"open\n// yes",
                              {{"// yes", " yes", 2, 1, 2, 7, L, true}}},
                      LexCase{"ItsInterpolationEndsWithIt",
                              Language::swift,
                              "s = \"\\(f(\n// yes",
                              {{"// yes", " yes", 2, 1, 2, 7, L, true}}},
                      LexCase{"ExtendedRegexHoldsQuotesAndSlashes",
                              Language::swift,
                              "r = #/\"[^\"]*\"// no/# // yes",
                              {{"// yes", " yes", 1, 22, 1, 28, L, false}}},
                      LexCase{"MultiLineRegex",
                              Language::swift,
                              "r = #/\n  a // no\n/# // yes",
                              {{"// yes", " yes", 3, 4, 3, 10, L, false}}},
                      LexCase{"NameInBackquotes",
                              Language::swift,
                              "func `a // b`() {} // yes",
                              {{"// yes", " yes", 1, 20, 1, 26, L, false}}},
                      LexCase{"DocComments",
                              Language::swift,
                              "/// doc\n/** d */",
                              {{"/// doc", "/ doc", 1, 1, 1, 8, L, true},
                               {"/** d */", "* d ", 2, 1, 2, 9, B, true}}},
                      LexCase{"DirectivesAndDivision",
                              Language::swift,
                              "#if DEBUG // yes\nx / y // yes\n",
                              {{"// yes", " yes", 1, 11, 1, 17, L, false},
                               {"// yes", " yes", 2, 7, 2, 13, L, false}}}),
    [](const auto& test) { return std::string(test.param.name); });

// The pieces the Swift lexer reacts to.
constexpr std::string_view k_pieces[] = {
    "/",      "*",   "//",       "/*",       "*/",           "\"",
    "\"\"\"", "\\",  "\\(",      "\\#(",     "\\\"",         "#",
    "##",     "#\"", "\"#",      "#/",       "/#",           "`",
    "(",      ")",   "x",        "\n",       "\r\n",         " ",
    "\t",     "\r",  "\xC3\xA9", "\xC2\xA0", "\xE3\x80\x80", "\xF0\x9F\x98\x80",
    "0"};

TEST(SwiftExtract, AgreesWithALiteralReadingOfTheRules) {
  std::mt19937 random(20270104);
  testing::expect_agrees_with_reference(Language::swift, k_pieces, random,
                                        4000);
}

}  // namespace
}  // namespace hushtally::comments
