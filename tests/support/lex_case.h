// Lexer tests in tables: a text of one language and the comments the
// lexer must find in it, each with its exact positions.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "comments/lexer.h"
#include "reference_lexer.h"

namespace hushtally::testing {

using ExpectedComment = fuzz::LexedComment;

// The comments of `text` as owned copies, in the form a table writes them.
inline std::vector<ExpectedComment> comments_of(std::string_view text,
                                                model::Language language) {
  std::vector<ExpectedComment> out;
  for (const comments::Comment& c :
       comments::extract(text, language).comments) {
    out.push_back({std::string(c.raw), std::string(c.text), c.line, c.column,
                   c.end_line, c.end_column, c.kind, c.own_line});
  }
  return out;
}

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

}  // namespace hushtally::testing
