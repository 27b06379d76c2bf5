#include "util/hash.h"

#include <gtest/gtest.h>

#include <string>

namespace hushtally::util {
namespace {

// Reference digests printed by xxhsum -H2; the 1000-byte input takes XXH3's
// long-input path.
TEST(Xxh3Hex, MatchesTheReferenceDigests) {
  const struct {
    std::string input;
    const char* expected;
  } rows[] = {
      {"", "99aa06d3014798d86001c324468d497f"},
      {"a", "a96faf705af16834e6c632b61e964e1f"},
      {"hushtally", "532e636180fb60cdb757c371c5d51f1a"},
      {std::string(1000, 'x'), "50a1af5a5f2dcf01c0a4877b962cba82"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.input.substr(0, 10));
    EXPECT_EQ(xxh3_128_hex(row.input), row.expected);
  }
}

}  // namespace
}  // namespace hushtally::util
