#include "comments/css.h"

#include <gtest/gtest.h>

#include <ostream>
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

struct StyleCase {
  const char* name;
  Language language;
  std::string_view text;
  std::vector<Expected> comments;
  friend void PrintTo(const StyleCase& c, std::ostream* os) { *os << c.name; }
};

class StyleComments : public ::testing::TestWithParam<StyleCase> {};

TEST_P(StyleComments, AreFoundWithTheirPositions) {
  const StyleCase& c = GetParam();
  const fuzz::Lexed lexed = fuzz::lexed_from(extract(c.text, c.language));
  EXPECT_EQ(lexed.comments, c.comments);
  // The rules read one step at a time agree.
  EXPECT_EQ(lexed, fuzz::reference_lex(c.text, c.language));
}

// Every string form that can hide a marker or fake one.
INSTANTIATE_TEST_SUITE_P(
    Cases, StyleComments,
    ::testing::Values(
        StyleCase{"BlockCommentsNeverNest",
                  Language::css,
                  "a { } /* x /* y */ b */",
                  {{"/* x /* y */", " x /* y ", 1, 7, 1, 19, B, false}}},
        StyleCase{"NoLineCommentInCss",
                  Language::css,
                  "// not\na { b: c } /* yes */",
                  {{"/* yes */", " yes ", 2, 12, 2, 21, B, false}}},
        StyleCase{"StringsHideMarkers",
                  Language::scss,
                  "a { content: \"/* no */\" '// no' \"\\\"//\" } // yes",
                  {{"// yes", " yes", 1, 42, 1, 48, L, false}}},
        StyleCase{"AnUnterminatedStringEndsAtItsLine",
                  Language::less,
                  "a { content: \"/* no\n// yes\n",
                  {{"// yes", " yes", 2, 1, 2, 7, L, true}}},
        StyleCase{"UnquotedUrlsHoldNoComment",
                  Language::scss,
                  "a { b: url(http://x//y/*z*/) URL( //cdn/a.png ) }\n"
                  "c { d: url(\"x\") } // e\nmyurl(//f)",
                  {{"// e", " e", 2, 19, 2, 23, L, false},
                   {"//f)", "f)", 3, 7, 3, 11, L, false}}},
        StyleCase{"AnUnclosedUrlEndsAtItsLine",
                  Language::less,
                  "a { b: url(x\n// c\n",
                  {{"// c", " c", 2, 1, 2, 5, L, true}}},
        StyleCase{"InterpolationInAStringIsCode",
                  Language::scss,
                  "$a: \"x #{\"}\" + '\"'} // no\"; // yes\n"
                  "$b: \"#{ {} }\"; /* c */",
                  {{"// yes", " yes", 1, 29, 1, 35, L, false},
                   {"/* c */", " c ", 2, 16, 2, 23, B, false}}},
        StyleCase{"LessHasNoStringInterpolation",
                  Language::less,
                  "@a: \"#{\" // yes",
                  {{"// yes", " yes", 1, 10, 1, 16, L, false}}},
        StyleCase{"SassCommentsEndWithTheirIndentedLines",
                  Language::sass,
                  "a\n  /* one\n    two\n\n    three\n  color: red // x\n"
                  "/* closed */ b\n",
                  {{"/* one\n    two\n\n    three",
                    " one\n    two\n\n    three", 2, 3, 5, 10, B, true},
                   {"// x", " x", 6, 14, 6, 18, L, false},
                   {"/* closed */", " closed ", 7, 1, 7, 13, B, true}}},
        StyleCase{"SassCommentClosedOnALaterLine",
                  Language::sass,
                  "/* a\n  b */ c\n// d",
                  {{"/* a\n  b */", " a\n  b ", 1, 1, 2, 7, B, true},
                   {"// d", " d", 3, 1, 3, 5, L, true}}}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace hushtally::comments
