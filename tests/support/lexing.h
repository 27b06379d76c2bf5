// What the lexer tests share: table cases of the comments a text holds, the
// comments a filter keeps, and the lexer held against the fuzz targets'
// literal reading of its rules on random texts made of the pieces a
// language's rules react to. Header only: the builds that leave the fuzz
// checks out (ThreadSanitizer's) never include it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "comments/lexer.h"
#include "model/language.h"
#include "reference_lexer.h"
#include "support/random_text.h"

namespace hushtally::testing {

using ExpectedComment = fuzz::LexedComment;

// The comments of `text` as owned copies, in the form a table writes them.
inline std::vector<ExpectedComment> comments_of(std::string_view text,
                                                model::Language language) {
  return fuzz::lexed_from(comments::extract(text, language)).comments;
}

// A table case of one language's tests: a text and its comments.
struct LexCase {
  const char* name;
  std::string_view text;
  std::vector<ExpectedComment> comments;
  friend void PrintTo(const LexCase& c, std::ostream* os) { *os << c.name; }
};

// A table case of several languages' tests.
struct LanguageLexCase {
  const char* name;
  model::Language language;
  std::string_view text;
  std::vector<ExpectedComment> comments;
  friend void PrintTo(const LanguageLexCase& c, std::ostream* os) {
    *os << c.name;
  }
};

inline std::string lex_case_name(
    const ::testing::TestParamInfo<LanguageLexCase>& test) {
  return test.param.name;
}

// The raw texts of the comments of `text` a filter of `keywords` keeps.
inline std::vector<std::string_view> kept_comments(
    std::string_view text, model::Language language,
    std::span<const std::string_view> keywords) {
  const comments::CommentFilter filter(keywords);
  comments::Extraction filtered;
  comments::extract_into(text, language, filtered, &filter);
  std::vector<std::string_view> kept;
  for (const comments::Comment& c : filtered.comments) kept.push_back(c.raw);
  return kept;
}

// `rounds` texts from `random` lexed both ways in `language`, of up to
// `most` pieces (every tenth of up to `most_long`, long enough for every
// wide scan); stops at the first that differs. `attributes` compares the
// attributes too.
inline void expect_agrees_with_reference(
    model::Language language, std::span<const std::string_view> pieces,
    std::mt19937& random, int rounds, int most = 40, int most_long = 400,
    bool attributes = true) {
  for (int round = 0; round < rounds; ++round) {
    const std::string text =
        random_pieces(random, round % 10 == 0 ? most_long : most, pieces);
    const fuzz::Lexed lexed =
        fuzz::lexed_from(comments::extract(text, language));
    const fuzz::Lexed reference = fuzz::reference_lex(text, language);
    SCOPED_TRACE(::testing::PrintToString(text));
    ASSERT_EQ(lexed.comments, reference.comments);
    if (attributes) {
      ASSERT_EQ(lexed.attributes, reference.attributes);
    }
    ASSERT_EQ(lexed.puncts, reference.puncts);
  }
}

}  // namespace hushtally::testing
