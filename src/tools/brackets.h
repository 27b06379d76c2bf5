// The pairs a file's bracket puncts form, for the scanners that find what
// an attribute or annotation stands on from the punctuation.
#pragma once

#include <cstddef>
#include <vector>

#include "comments/lexer.h"

namespace hushtally::tools {

// For each punct, the other bracket of its pair and the innermost bracket
// open before it. Brackets pair by count, whatever their kinds, as they
// nest in any text a compiler accepts; a closer with no opener left pairs
// with none.
struct BracketPairs {
  static constexpr std::size_t k_none = static_cast<std::size_t>(-1);

  explicit BracketPairs(const std::vector<comments::Punct>& puncts);

  std::vector<std::size_t> match;      // per punct: the other bracket
  std::vector<std::size_t> enclosing;  // per punct, and one past the last
};

}  // namespace hushtally::tools
