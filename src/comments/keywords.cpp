#include "comments/keywords.h"

#include <algorithm>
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

// How often a byte turns up in code, roughly: letters by their frequency in
// English (per mille; capitals a quarter as often), indentation most of all.
double frequency(unsigned char c) {
  static constexpr double k_letters[26] = {82, 15, 28, 43, 127, 22, 20, 61, 70,
                                           2,  8,  40, 24, 67,  75, 19, 1,  60,
                                           63, 91, 28, 10, 24,  2,  20, 1};
  if (c >= 'a' && c <= 'z') return k_letters[c - 'a'];
  if (c >= 'A' && c <= 'Z') return k_letters[c - 'A'] / 4;
  if (c >= '0' && c <= '9') return 10;
  if (c == ' ') return 300;
  if (c == '\n' || c == '\t') return 30;
  if (c > ' ' && c < 0x7F) return 8;
  return 0.5;
}

// The share of code bytes with each high and low nibble.
using NibbleShares = std::array<std::array<double, 16>, 16>;

const NibbleShares& nibble_shares() {
  static const NibbleShares shares = [] {
    NibbleShares by_nibbles{};
    double total = 0;
    for (unsigned c = 0; c < 256; ++c)
      total += frequency(static_cast<unsigned char>(c));
    for (unsigned c = 0; c < 256; ++c) {
      by_nibbles[c >> 4][c & 0xF] =
          frequency(static_cast<unsigned char>(c)) / total;
    }
    return by_nibbles;
  }();
  return shares;
}

// The nibbles a bucket accepts at each window place, as bit sets.
struct BucketNibbles {
  std::array<std::uint16_t, k_window> low{};
  std::array<std::uint16_t, k_window> high{};
  std::size_t members = 0;

  void add(std::string_view lower, std::size_t window) {
    ++members;
    for (std::size_t k = 0; k < k_window; ++k) {
      const std::size_t at = window + k;
      if (at >= lower.size()) {
        // A keyword shorter than the window: any byte will do there.
        low[k] = high[k] = 0xFFFF;
        continue;
      }
      const auto c = static_cast<unsigned char>(lower[at]);
      low[k] = static_cast<std::uint16_t>(low[k] | 1u << (c & 0xF));
      high[k] = static_cast<std::uint16_t>(high[k] | 1u << (c >> 4));
      // The capital has the same low nibble.
      if (is_lower_letter(static_cast<char>(c))) {
        high[k] =
            static_cast<std::uint16_t>(high[k] | 1u << ((c - 0x20u) >> 4));
      }
    }
  }

  // The share of places in code whose three bytes the bucket accepts.
  double cost() const {
    if (members == 0) return 0;
    const NibbleShares& shares = nibble_shares();
    double accepted = 1;
    for (std::size_t k = 0; k < k_window; ++k) {
      double share = 0;
      for (unsigned h = high[k]; h != 0; h &= h - 1) {
        const std::array<double, 16>& row =
            shares[static_cast<std::size_t>(std::countr_zero(h))];
        for (unsigned l = low[k]; l != 0; l &= l - 1) {
          share += row[static_cast<std::size_t>(std::countr_zero(l))];
        }
      }
      accepted *= share;
    }
    return accepted;
  }
};

std::string lower_of(std::string_view keyword) {
  std::string lower;
  for (const char c : keyword) lower += util::ascii_lower(c);
  return lower;
}

// The keywords lower-cased, without repeats and without those that hold
// another: the text holds one of the rest exactly when it holds one of all.
std::vector<std::string> needed(std::span<const std::string_view> keywords) {
  std::vector<std::string> lower;
  for (const std::string_view keyword : keywords) {
    lower.push_back(lower_of(keyword));
  }
  std::vector<std::string> kept;
  for (std::size_t i = 0; i < lower.size(); ++i) {
    bool redundant = false;
    for (std::size_t j = 0; j < lower.size() && !redundant; ++j) {
      if (i == j || lower[i].find(lower[j]) == std::string::npos) continue;
      // Of two equal keywords the first is kept.
      redundant = lower[i] != lower[j] || j < i;
    }
    if (!redundant) kept.push_back(lower[i]);
  }
  return kept;
}

}  // namespace

KeywordSearch::KeywordSearch(std::span<const std::string_view> keywords) {
  std::vector<std::string> words = needed(keywords);
  // The keywords with the fewest windows to choose from go first: they
  // take the buckets they fit, and the others find their way around them.
  std::stable_sort(words.begin(), words.end(),
                   [](const std::string& a, const std::string& b) {
                     return a.size() < b.size();
                   });
  std::array<BucketNibbles, k_buckets> buckets{};
  std::vector<std::size_t> bucket_of(words.size());
  std::vector<Keyword> placed(words.size());
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    const std::size_t windows =
        word.size() > k_window ? word.size() - k_window + 1 : 1;
    std::array<double, k_buckets> costs{};
    for (std::size_t b = 0; b < k_buckets; ++b) costs[b] = buckets[b].cost();
    double best = std::numeric_limits<double>::max();
    for (std::size_t window = 0; window < windows; ++window) {
      for (std::size_t b = 0; b < k_buckets; ++b) {
        BucketNibbles with = buckets[b];
        with.add(word, window);
        const double added = with.cost() - costs[b];
        // An equal cost goes to the emptier bucket, which keeps whole
        // comparisons few.
        if (added < best ||
            (added == best &&
             with.members < buckets[bucket_of[i]].members + 1)) {
          best = added;
          bucket_of[i] = b;
          placed[i].window = window;
        }
      }
    }
    buckets[bucket_of[i]].add(word, placed[i].window);
    placed[i].lower = word;
  }
  for (std::size_t b = 0; b < k_buckets; ++b) {
    bucket_start_[b] = static_cast<std::uint32_t>(keywords_.size());
    for (std::size_t i = 0; i < placed.size(); ++i) {
      if (bucket_of[i] == b) keywords_.push_back(placed[i]);
    }
    const auto bit = static_cast<std::uint8_t>(1u << b);
    for (std::size_t k = 0; k < k_window; ++k) {
      for (std::size_t nibble = 0; nibble < 16; ++nibble) {
        if ((buckets[b].low[k] >> nibble & 1u) != 0) low_[k][nibble] |= bit;
        if ((buckets[b].high[k] >> nibble & 1u) != 0) high_[k][nibble] |= bit;
      }
    }
  }
  bucket_start_[k_buckets] = static_cast<std::uint32_t>(keywords_.size());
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
  for (; buckets != 0; buckets &= static_cast<std::uint8_t>(buckets - 1)) {
    const auto b = static_cast<std::size_t>(std::countr_zero(buckets));
    for (std::size_t j = bucket_start_[b]; j < bucket_start_[b + 1]; ++j) {
      const Keyword& keyword = keywords_[j];
      if (place < keyword.window) continue;
      if (util::starts_with_ascii_ci(text.substr(place - keyword.window),
                                     keyword.lower)) {
        return true;
      }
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

// For each of the 32 places from `at`, the buckets whose window bytes match
// there, by the nibble tables of each window byte.
__attribute__((target("avx2"))) __m256i candidates(const __m256i* low,
                                                   const __m256i* high,
                                                   const char* at) {
  const __m256i nibble = _mm256_set1_epi8(0x0F);
  __m256i found = _mm256_set1_epi8(-1);
  for (std::size_t k = 0; k < k_window; ++k) {
    const __m256i bytes =
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + k));
    const __m256i by_low =
        _mm256_shuffle_epi8(low[k], _mm256_and_si256(bytes, nibble));
    const __m256i by_high = _mm256_shuffle_epi8(
        high[k], _mm256_and_si256(_mm256_srli_epi16(bytes, 4), nibble));
    found = _mm256_and_si256(found, _mm256_and_si256(by_low, by_high));
  }
  return found;
}

// A bit for each place with a candidate bucket.
__attribute__((target("avx2"))) std::uint32_t places_of(__m256i found) {
  return ~static_cast<std::uint32_t>(
      _mm256_movemask_epi8(_mm256_cmpeq_epi8(found, _mm256_setzero_si256())));
}

}  // namespace

__attribute__((target("avx2"))) bool KeywordSearch::found_in_avx2(
    std::string_view text) const {
  __m256i low[k_window];
  __m256i high[k_window];
  for (std::size_t k = 0; k < k_window; ++k) {
    low[k] = _mm256_broadcastsi128_si256(
        _mm_load_si128(reinterpret_cast<const __m128i*>(low_[k].data())));
    high[k] = _mm256_broadcastsi128_si256(
        _mm_load_si128(reinterpret_cast<const __m128i*>(high_[k].data())));
  }
  // The candidate buckets of each place come from the vector itself.
  alignas(32) std::uint8_t buckets[32];
  const auto confirm = [&](std::uint32_t mask, std::size_t first) {
    for (; mask != 0; mask &= mask - 1) {
      const auto at = static_cast<std::size_t>(std::countr_zero(mask));
      if (matches_at(text, first + at, buckets[at])) return true;
    }
    return false;
  };
  const std::size_t n = text.size();
  std::size_t i = 0;
  for (; i + 32 + k_window - 1 <= n; i += 32) {
    const __m256i found = candidates(low, high, text.data() + i);
    const std::uint32_t mask = places_of(found);
    if (mask == 0) continue;
    _mm256_store_si256(reinterpret_cast<__m256i*>(buckets), found);
    if (confirm(mask, i)) return true;
  }
  // The last places (fewer than 34) from a copy padded with zeros, which
  // no keyword byte is.
  alignas(32) char tail[96] = {};
  const std::size_t rest = n - i;
  std::memcpy(tail, text.data() + i, rest);
  for (std::size_t from = 0; from < rest; from += 32) {
    const __m256i found = candidates(low, high, tail + from);
    std::uint32_t mask = places_of(found);
    if (rest - from < 32) mask &= (1u << (rest - from)) - 1;
    if (mask == 0) continue;
    _mm256_store_si256(reinterpret_cast<__m256i*>(buckets), found);
    if (confirm(mask, i + from)) return true;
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
