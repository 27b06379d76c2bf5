// What the lexer tests of a language share: a table case of a text and the
// comments in it, and the comparison of the lexer with the literal reading
// of its rules (fuzz/reference_lexer.h) on texts made at random of the
// pieces the language's rules react to. Header-only: the reference rules
// are built into the test binary only where these tests are.
#pragma once

#include <gtest/gtest.h>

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

struct LexCase {
  const char* name;
  std::string_view text;
  std::vector<fuzz::LexedComment> comments;
  friend void PrintTo(const LexCase& c, std::ostream* os) { *os << c.name; }
};

inline std::vector<fuzz::LexedComment> comments_in(std::string_view text,
                                                   model::Language language) {
  return fuzz::lexed_from(comments::extract(text, language)).comments;
}

// `rounds` texts of up to 30 pieces (every tenth up to 300, long enough
// for every wide scan), each lexed both ways; stops at the first that
// differs.
inline void expect_agreement(model::Language language,
                             std::span<const std::string_view> pieces,
                             int rounds) {
  std::mt19937 random(20270102);
  std::uniform_int_distribution<std::size_t> piece(0, pieces.size() - 1);
  for (int round = 0; round < rounds; ++round) {
    std::uniform_int_distribution<int> length(0, round % 10 == 0 ? 300 : 30);
    std::string text;
    for (int n = length(random); n > 0; --n) text += pieces[piece(random)];
    SCOPED_TRACE(::testing::PrintToString(text));
    const fuzz::Lexed lexed =
        fuzz::lexed_from(comments::extract(text, language));
    const fuzz::Lexed reference = fuzz::reference_lex(text, language);
    ASSERT_EQ(lexed.comments, reference.comments);
    ASSERT_EQ(lexed.puncts, reference.puncts);
  }
}

}  // namespace hushtally::testing
