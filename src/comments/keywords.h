// Whether a text holds one of a few keywords, fast enough to run over every
// byte of a tree before any lexing.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace hushtally::comments {

// Looks for keywords (ASCII letters compared case-insensitively, any other
// byte exactly) in the manner of the Teddy algorithm: each keyword is known
// by three bytes in a row of it, and for each of those three places a
// lookup on the low and one on the high nibble of every byte tell which of
// eight buckets of keywords the byte could belong to, 32 bytes at a time
// with AVX2. Only where all three places agree for a bucket are its
// keywords compared whole, so a text without the keywords is passed over at
// a fraction of a cycle a byte. The three bytes of each keyword and its
// bucket are chosen together, so that the bytes a bucket accepts stay the
// rare ones in code however many keywords share it.
class KeywordSearch {
 public:
  // Keywords must not be empty. Any number may be given: more than eight
  // share the buckets, which costs only more whole comparisons; a keyword
  // that holds another is dropped, since the other is found wherever it is.
  explicit KeywordSearch(std::span<const std::string_view> keywords);

  // Whether one of the keywords occurs in `text`.
  bool found_in(std::string_view text) const;

  // The same a byte at a time: where the CPU lacks AVX2, and for the tests
  // to hold the vector search against.
  bool found_in_scalar(std::string_view text) const;

  // Whether found_in runs many bytes at a time on this CPU; when it does
  // not, it is no faster than lexing a text.
  static bool fast();

 private:
  struct Keyword {
    std::string lower;
    std::size_t window = 0;  // where its three looked-for bytes start
  };

  // The buckets whose window bytes match those at `place` (bytes past the
  // end of `text` read as 0).
  std::uint8_t candidates_at(std::string_view text, std::size_t place) const;
  // Whether a keyword of `buckets` has its window at `place`.
  bool matches_at(std::string_view text, std::size_t place,
                  std::uint8_t buckets) const;
  bool found_in_avx2(std::string_view text) const;

  // Grouped by bucket: those of bucket b are [bucket_start_[b],
  // bucket_start_[b + 1]).
  std::vector<Keyword> keywords_;
  std::array<std::uint32_t, 9> bucket_start_{};
  // For window byte k: the buckets a byte may belong to by its low nibble
  // and by its high nibble.
  alignas(16) std::array<std::array<std::uint8_t, 16>, 3> low_{};
  alignas(16) std::array<std::array<std::uint8_t, 16>, 3> high_{};
};

}  // namespace hushtally::comments
