#include "support/random_text.h"

namespace hushtally::testing {

std::string random_pieces(std::mt19937& random, int pieces,
                          std::span<const std::string_view> from) {
  std::uniform_int_distribution<std::size_t> piece(0, from.size() - 1);
  std::uniform_int_distribution<int> length(0, pieces);
  std::string text;
  for (int n = length(random); n > 0; --n) text += from[piece(random)];
  return text;
}

}  // namespace hushtally::testing
