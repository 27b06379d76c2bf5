/*
 * Searches a text by filtering places cheaply and comparing whole keywords only at the survivors.
 * The constructor picks a three-byte window in each lowercased keyword and marks the keyword's
 * bucket bit in the nibble tables. The scalar and AVX2 searches combine those tables over three
 * neighbouring bytes, and matches_at settles each place where a bit is left. On x86-64 the CPU
 * decides at run time which search is used; elsewhere it is the scalar one.
 */
#include "comments/keywords.h"

#include <bit>
#include <cstring>
#include <limits>

#include "util/text.h"
#include "util/utf8_simd.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace hushtally::comments {
namespace {

constexpr std::size_t k_window = 3;
constexpr std::size_t k_buckets = 8;

bool is_lower_letter(char c) {
  return c >= 'a' && c <= 'z';
}

// How often a byte turns up in code, roughly (letters by their frequency
// in English, per mille): the window of a keyword is its three bytes least
// likely together, so "type:" is looked for by "pe:", not "typ".
double commonness(char c) {
  static constexpr double k_letters[26] = {82, 15, 28, 43, 127, 22, 20, 61, 70,
                                           2,  8,  40, 24, 67,  75, 19, 1,  60,
                                           63, 91, 28, 10, 24,  2,  20, 1};
  if (is_lower_letter(c)) return k_letters[c - 'a'];
  if (c >= '0' && c <= '9') return 10;
  return 5;
}

// Scores each window by the product of its weights; on a tie the earliest stays. For "type:" the
// scores are 34580, 48260 and 12065, so the window starts at 2.
std::size_t rarest_window(std::string_view keyword) {
  if (keyword.size() <= k_window) return 0;
  std::size_t best = 0;
  double best_score = std::numeric_limits<double>::max();
  for (std::size_t at = 0; at + k_window <= keyword.size(); ++at) {
    double score = 1;
    for (std::size_t k = 0; k < k_window; ++k)
      score *= commonness(keyword[at + k]);
    if (score < best_score) {
      best_score = score;
      best = at;
    }
  }
  return best;
}

}  // namespace

KeywordSearch::KeywordSearch(std::span<const std::string_view> keywords) {
  for (std::size_t j = 0; j < keywords.size(); ++j) {
    Keyword& keyword = keywords_.emplace_back();
    for (const char c : keywords[j]) keyword.lower += util::ascii_lower(c);
    keyword.window = rarest_window(keyword.lower);
    const auto bucket = static_cast<std::uint8_t>(1u << (j % k_buckets));
    for (std::size_t k = 0; k < k_window; ++k) {
      const std::size_t at = keyword.window + k;
      if (at >= keyword.lower.size()) {
        // A keyword shorter than the window: any byte will do there.
        for (std::size_t nibble = 0; nibble < 16; ++nibble) {
          // Entry 0 is set too, so a one- or two-byte keyword at the very end of a text still
          // passes on the zeros read there.
          low_[k][nibble] |= bucket;
          high_[k][nibble] |= bucket;
        }
        continue;
      }
      const auto c = static_cast<unsigned char>(keyword.lower[at]);
      // Nibbles are recorded apart, so keywords sharing a bucket can let through a byte of
      // neither: 't' (0x74) and ':' (0x3A) together admit 'z' (0x7A). This costs a comparison,
      // never a wrong answer.
      low_[k][c & 0xF] |= bucket;
      high_[k][c >> 4] |= bucket;
      // The capital has the same low nibble.
      if (is_lower_letter(static_cast<char>(c)))
        high_[k][(c - 0x20u) >> 4] |= bucket;
    }
  }
}

std::uint8_t KeywordSearch::candidates_at(std::string_view text,
                                          std::size_t place) const {
  std::uint8_t buckets = 0xFF;
  for (std::size_t k = 0; k < k_window; ++k) {
    const auto c = static_cast<unsigned char>(
        place + k < text.size() ? text[place + k] : '\0');
    buckets &= static_cast<std::uint8_t>(low_[k][c & 0xF] & high_[k][c >> 4]);
  }
  return buckets;
}

bool KeywordSearch::matches_at(std::string_view text, std::size_t place,
                               std::uint8_t buckets) const {
  for (std::size_t j = 0; j < keywords_.size(); ++j) {
    if ((buckets & (1u << (j % k_buckets))) == 0) continue;
    const Keyword& keyword = keywords_[j];
    // Without this the subtraction below would wrap around and substr would throw.
    if (place < keyword.window) continue;
    if (util::starts_with_ascii_ci(text.substr(place - keyword.window),
                                   keyword.lower)) {
      return true;
    }
  }
  return false;
}

bool KeywordSearch::found_in_scalar(std::string_view text) const {
  for (std::size_t place = 0; place < text.size(); ++place) {
    const std::uint8_t buckets = candidates_at(text, place);
    if (buckets != 0 && matches_at(text, place, buckets)) return true;
  }
  return false;
}

#if defined(__x86_64__)

namespace {

// A bit for each of the 32 places from `at` whose window bytes match some
// keyword's, by the nibble tables of each window byte.
__attribute__((target("avx2"))) std::uint32_t candidates(const __m256i* low,
                                                         const __m256i* high,
                                                         const char* at) {
  const __m256i nibble = _mm256_set1_epi8(0x0F);
  __m256i found = _mm256_set1_epi8(-1);
  for (std::size_t k = 0; k < k_window; ++k) {
    const __m256i bytes =
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + k));
    const __m256i by_low =
        _mm256_shuffle_epi8(low[k], _mm256_and_si256(bytes, nibble));
    // The shift works on 16-bit units and drags in bits of the neighbouring byte, which the mask
    // removes.
    const __m256i by_high = _mm256_shuffle_epi8(
        high[k], _mm256_and_si256(_mm256_srli_epi16(bytes, 4), nibble));
    found = _mm256_and_si256(found, _mm256_and_si256(by_low, by_high));
  }
  return ~static_cast<std::uint32_t>(
      _mm256_movemask_epi8(_mm256_cmpeq_epi8(found, _mm256_setzero_si256())));
}

}  // namespace

// Compiled for AVX2 whatever the build targets, so it may run only after has_avx2 has said yes.
__attribute__((target("avx2"))) bool KeywordSearch::found_in_avx2(
    std::string_view text) const {
  __m256i low[k_window];
  __m256i high[k_window];
  for (std::size_t k = 0; k < k_window; ++k) {
    // The shuffle looks up within each 128-bit half, so both halves need the table. The aligned
    // load relies on the alignas(16) of the members.
    low[k] = _mm256_broadcastsi128_si256(
        _mm_load_si128(reinterpret_cast<const __m128i*>(low_[k].data())));
    high[k] = _mm256_broadcastsi128_si256(
        _mm_load_si128(reinterpret_cast<const __m128i*>(high_[k].data())));
  }
  const auto confirm = [&](std::uint32_t mask, std::size_t first) {
    for (; mask != 0; mask &= mask - 1) {
      const std::size_t place =
          first + static_cast<std::size_t>(std::countr_zero(mask));
      // The mask says only that some bucket matched, so the buckets are worked out again.
      // Comparing against the whole text lets a keyword begin before the current block.
      if (matches_at(text, place, candidates_at(text, place))) return true;
    }
    return false;
  };
  const std::size_t n = text.size();
  std::size_t i = 0;
  // A block reads 34 bytes for its 32 places. With 100 bytes, blocks start at 0, 32 and 64,
  // leaving 4 for the tail.
  for (; i + 32 + k_window - 1 <= n; i += 32) {
    const std::uint32_t mask = candidates(low, high, text.data() + i);
    if (mask != 0 && confirm(mask, i)) return true;
  }
  // The last places (fewer than 34) from a copy padded with zeros, which
  // no keyword byte is.
  alignas(32) char tail[96] = {};
  const std::size_t rest = n - i;
  std::memcpy(tail, text.data() + i, rest);
  for (std::size_t from = 0; from < rest; from += 32) {
    std::uint32_t mask = candidates(low, high, tail + from);
    // Drops places in the padding. The condition also avoids a shift by 32, which is undefined;
    // with 33 bytes left, the second round keeps one bit.
    if (rest - from < 32) mask &= (1u << (rest - from)) - 1;
    if (mask != 0 && confirm(mask, i + from)) return true;
  }
  return false;
}

bool KeywordSearch::found_in(std::string_view text) const {
  return util::detail::has_avx2() ? found_in_avx2(text) : found_in_scalar(text);
}

bool KeywordSearch::fast() {
  return util::detail::has_avx2();
}

#else

bool KeywordSearch::found_in_avx2(std::string_view text) const {
  return found_in_scalar(text);
}

bool KeywordSearch::found_in(std::string_view text) const {
  return found_in_scalar(text);
}

bool KeywordSearch::fast() {
  return false;
}

#endif

}  // namespace hushtally::comments
