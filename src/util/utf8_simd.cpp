#include "util/utf8_simd.h"

#include <cstdint>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace hushtally::util::detail {

#if defined(__x86_64__)
namespace {

// The lookup method of Keiser and Lemire ("Validating UTF-8 in less than
// one instruction per byte"): three table lookups on the high and low
// nibbles of each byte and the one before it flag every ill-formed pair of
// bytes, and saturating subtractions find the bytes that must be the
// second or third continuation of a 3- or 4-byte sequence.
constexpr std::uint8_t k_too_short = 1 << 0;  // lead, then no continuation
constexpr std::uint8_t k_too_long = 1 << 1;   // ASCII, then continuation
constexpr std::uint8_t k_overlong_3 = 1 << 2;
constexpr std::uint8_t k_too_large = 1 << 3;
constexpr std::uint8_t k_surrogate = 1 << 4;
constexpr std::uint8_t k_overlong_2 = 1 << 5;
constexpr std::uint8_t k_too_large_1000 = 1 << 6;
constexpr std::uint8_t k_overlong_4 = 1 << 6;
constexpr std::uint8_t k_two_continuations = 1 << 7;
constexpr std::uint8_t k_carry = k_too_short | k_too_long | k_two_continuations;

// A 16-entry table, in both 128-bit lanes for _mm256_shuffle_epi8.
#define HUSHTALLY_TABLE(...) _mm256_setr_epi8(__VA_ARGS__, __VA_ARGS__)

__attribute__((target("avx2"))) __m256i high_nibbles(__m256i v) {
  return _mm256_and_si256(_mm256_srli_epi16(v, 4), _mm256_set1_epi8(0x0F));
}

// The 32 bytes that end `count` bytes before the end of `input`, the first
// ones taken from the end of `previous`.
template <int Count>
__attribute__((target("avx2"))) __m256i before(__m256i input,
                                               __m256i previous) {
  return _mm256_alignr_epi8(
      input, _mm256_permute2x128_si256(previous, input, 0x21), 16 - Count);
}

__attribute__((target("avx2"))) __m256i special_cases(__m256i input,
                                                      __m256i previous1) {
  const auto c = [](std::uint8_t bits) { return static_cast<char>(bits); };
  const __m256i byte_1_high = _mm256_shuffle_epi8(
      HUSHTALLY_TABLE(
          c(k_too_long), c(k_too_long), c(k_too_long), c(k_too_long),
          c(k_too_long), c(k_too_long), c(k_too_long), c(k_too_long),
          c(k_two_continuations), c(k_two_continuations),
          c(k_two_continuations), c(k_two_continuations),
          c(k_too_short | k_overlong_2), c(k_too_short),
          c(k_too_short | k_overlong_3 | k_surrogate),
          c(k_too_short | k_too_large | k_too_large_1000 | k_overlong_4)),
      high_nibbles(previous1));
  const __m256i byte_1_low = _mm256_shuffle_epi8(
      HUSHTALLY_TABLE(c(k_carry | k_overlong_3 | k_overlong_2 | k_overlong_4),
                      c(k_carry | k_overlong_2), c(k_carry), c(k_carry),
                      c(k_carry | k_too_large),
                      c(k_carry | k_too_large | k_too_large_1000),
                      c(k_carry | k_too_large | k_too_large_1000),
                      c(k_carry | k_too_large | k_too_large_1000),
                      c(k_carry | k_too_large | k_too_large_1000),
                      c(k_carry | k_too_large | k_too_large_1000),
                      c(k_carry | k_too_large | k_too_large_1000),
                      c(k_carry | k_too_large | k_too_large_1000),
                      c(k_carry | k_too_large | k_too_large_1000),
                      c(k_carry | k_too_large | k_too_large_1000 | k_surrogate),
                      c(k_carry | k_too_large | k_too_large_1000),
                      c(k_carry | k_too_large | k_too_large_1000)),
      _mm256_and_si256(previous1, _mm256_set1_epi8(0x0F)));
  const __m256i byte_2_high = _mm256_shuffle_epi8(
      HUSHTALLY_TABLE(
          c(k_too_short), c(k_too_short), c(k_too_short), c(k_too_short),
          c(k_too_short), c(k_too_short), c(k_too_short), c(k_too_short),
          c(k_too_long | k_overlong_2 | k_two_continuations | k_overlong_3 |
            k_too_large_1000 | k_overlong_4),
          c(k_too_long | k_overlong_2 | k_two_continuations | k_overlong_3 |
            k_too_large),
          c(k_too_long | k_overlong_2 | k_two_continuations | k_surrogate |
            k_too_large),
          c(k_too_long | k_overlong_2 | k_two_continuations | k_surrogate |
            k_too_large),
          c(k_too_short), c(k_too_short), c(k_too_short), c(k_too_short)),
      high_nibbles(input));
  return _mm256_and_si256(_mm256_and_si256(byte_1_high, byte_1_low),
                          byte_2_high);
}

#undef HUSHTALLY_TABLE

// The flags of every error in `input`, given the block before it.
__attribute__((target("avx2"))) __m256i block_errors(__m256i input,
                                                     __m256i previous) {
  const __m256i special = special_cases(input, before<1>(input, previous));
  // Only a byte two after a 111_____ lead, or three after a 1111____ one,
  // comes out at 0x80 or above.
  const __m256i third =
      _mm256_subs_epu8(before<2>(input, previous), _mm256_set1_epi8(0x60));
  const __m256i fourth =
      _mm256_subs_epu8(before<3>(input, previous), _mm256_set1_epi8(0x70));
  const __m256i must_continue =
      _mm256_and_si256(_mm256_or_si256(third, fourth),
                       _mm256_set1_epi8(static_cast<char>(0x80)));
  return _mm256_xor_si256(must_continue, special);
}

// Non-zero where the block ends inside a sequence: a lead byte in its last
// byte, a 3- or 4-byte lead in the one before, a 4-byte lead before that.
__attribute__((target("avx2"))) __m256i unfinished(__m256i input) {
  const __m256i limits = _mm256_setr_epi8(
      -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
      -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, static_cast<char>(0xF0 - 1),
      static_cast<char>(0xE0 - 1), static_cast<char>(0xC0 - 1));
  return _mm256_subs_epu8(input, limits);
}

__attribute__((target("avx2"))) bool is_ascii(__m256i a, __m256i b) {
  return _mm256_movemask_epi8(_mm256_or_si256(a, b)) == 0;
}

}  // namespace

__attribute__((target("avx2"))) bool is_valid_utf8_avx2(
    std::string_view bytes) {
  const char* data = bytes.data();
  const std::size_t n = bytes.size();
  __m256i previous = _mm256_setzero_si256();
  __m256i previous_unfinished = _mm256_setzero_si256();
  __m256i errors = _mm256_setzero_si256();
  std::size_t i = 0;
  for (; i + 64 <= n; i += 64) {
    const __m256i a =
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + i));
    const __m256i b =
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + i + 32));
    if (is_ascii(a, b)) {
      // ASCII cannot finish what the block before left open.
      errors = _mm256_or_si256(errors, previous_unfinished);
      previous_unfinished = _mm256_setzero_si256();
    } else {
      errors = _mm256_or_si256(errors, block_errors(a, previous));
      errors = _mm256_or_si256(errors, block_errors(b, a));
      previous_unfinished = unfinished(b);
    }
    previous = b;
  }
  // The rest, padded with ASCII spaces, which end any open sequence.
  if (i < n) {
    alignas(32) char tail[64];
    std::memset(tail, ' ', sizeof tail);
    std::memcpy(tail, data + i, n - i);
    const __m256i a = _mm256_load_si256(reinterpret_cast<const __m256i*>(tail));
    const __m256i b =
        _mm256_load_si256(reinterpret_cast<const __m256i*>(tail + 32));
    errors = _mm256_or_si256(errors, block_errors(a, previous));
    errors = _mm256_or_si256(errors, block_errors(b, a));
    previous_unfinished = unfinished(b);
  }
  errors = _mm256_or_si256(errors, previous_unfinished);
  return _mm256_testz_si256(errors, errors) != 0;
}

bool has_avx2() {
  static const bool supported = __builtin_cpu_supports("avx2") != 0;
  return supported;
}

#else

bool is_valid_utf8_avx2(std::string_view bytes) {
  return is_valid_utf8_scalar(bytes);
}

bool has_avx2() {
  return false;
}

#endif

}  // namespace hushtally::util::detail
