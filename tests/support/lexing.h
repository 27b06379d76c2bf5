// What the lexer tests share: a table case of the comments a text holds,
// the comments a filter keeps, and the lexer held against the fuzz targets'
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

namespace hushtally::testing {

// The comments `text` holds in `language`, as a table of cases names them.
struct LanguageLexCase {
  const char* name;
  model::Language language;
  std::string_view text;
  std::vector<fuzz::LexedComment> comments;
  friend void PrintTo(const LanguageLexCase& c, std::ostream* os) {
    *os << c.name;
  }
};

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

// Up to `most` of `pieces`, drawn at random.
inline std::string random_text(std::mt19937& random,
                               std::span<const std::string_view> pieces,
                               int most) {
  std::uniform_int_distribution<std::size_t> piece(0, pieces.size() - 1);
  std::uniform_int_distribution<int> length(0, most);
  std::string text;
  for (int n = length(random); n > 0; --n) text += pieces[piece(random)];
  return text;
}

// `rounds` texts from `random` lexed both ways in `language`: mostly short,
// every tenth long enough for every wide scan. Stops at the first that
// differs.
inline void expect_agrees_with_reference(
    model::Language language, std::span<const std::string_view> pieces,
    std::mt19937& random, int rounds) {
  for (int round = 0; round < rounds; ++round) {
    const std::string text =
        random_text(random, pieces, round % 10 == 0 ? 400 : 40);
    const fuzz::Lexed lexed =
        fuzz::lexed_from(comments::extract(text, language));
    const fuzz::Lexed reference = fuzz::reference_lex(text, language);
    SCOPED_TRACE(::testing::PrintToString(text));
    ASSERT_EQ(lexed.comments, reference.comments);
    ASSERT_EQ(lexed.attributes, reference.attributes);
    ASSERT_EQ(lexed.puncts, reference.puncts);
  }
}

}  // namespace hushtally::testing
