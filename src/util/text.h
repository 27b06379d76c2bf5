// UTF-8 and Unicode helpers shared by the lexer, the directive parsers and
// the renderers. "Whitespace" is Unicode White_Space and "alphanumeric" is
// Unicode Alphabetic or a numeric general category (Nd, Nl, No).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace hushtally::util {

constexpr std::uint32_t k_u32_max = 0xFFFFFFFFu;

// a + b, stopping at the largest u32 instead of wrapping.
constexpr std::uint32_t saturating_add(std::uint32_t a, std::uint32_t b) {
  return a > k_u32_max - b ? k_u32_max : a + b;
}
// A size or count as u32, stopping at the largest u32.
constexpr std::uint32_t saturate_u32(std::size_t n) {
  return n > k_u32_max ? k_u32_max : static_cast<std::uint32_t>(n);
}

// True when `bytes` is well-formed UTF-8 (no overlongs, no surrogates,
// nothing above U+10FFFF).
bool is_valid_utf8(std::string_view bytes);

// `bytes` with every ill-formed sequence replaced by U+FFFD, one replacement
// per maximal ill-formed subpart (the Unicode-recommended practice).
std::string lossy_utf8(std::string_view bytes);

// Decodes the code point starting at `pos` in valid UTF-8 and advances `pos`
// past it. Precondition: pos < text.size().
char32_t decode_at(std::string_view text, std::size_t& pos);

// The code point that ends just before byte `end` of valid UTF-8, or 0 when
// end is 0.
char32_t decode_before(std::string_view text, std::size_t end);

// Appends the UTF-8 encoding of `c`.
void append_utf8(std::string& out, char32_t c);

// Number of code points in valid UTF-8, saturating at the largest u32.
std::uint32_t count_code_points(std::string_view text);

bool is_whitespace(char32_t c);

// True when `c` shows on its own: not whitespace, not default-ignorable
// (zero-width spaces and joiners, the byte-order mark, bidirectional
// controls, the combining grapheme joiner, variation selectors, tags), no
// other control, format or unassigned code point, no combining mark (which
// only changes another character), and none of the characters drawn blank
// though Unicode does not call them space: the Hangul fillers and the
// Braille blank.
bool is_visible(char32_t c);

// True when `text` (UTF-8) holds at least one visible character.
bool has_visible_character(std::string_view text);
bool is_alphanumeric(char32_t c);

// Length in bytes of the whitespace run at the start / end of `text`.
std::size_t leading_whitespace(std::string_view text);
std::size_t trailing_whitespace(std::string_view text);

// The words of `text` (runs of non-whitespace) joined by single spaces;
// empty when there are none.
std::string collapse_whitespace(std::string_view text);

std::string_view trim_start(std::string_view text);
std::string_view trim_end(std::string_view text);
std::string_view trim(std::string_view text);

// True when the code point at the start of `text` is whitespace (false for
// an empty text).
bool starts_with_whitespace(std::string_view text);

// An ASCII capital as its small letter; any other byte as it is.
constexpr char ascii_lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Prefix test where ASCII letters compare case-insensitively and every other
// byte exactly.
bool starts_with_ascii_ci(std::string_view text, std::string_view prefix);

// The fewest single-byte insertions, deletions and substitutions that turn
// `a` into `b`: how far a mistyped name is from the one meant.
std::size_t edit_distance(std::string_view a, std::string_view b);

// `path` with every byte other than an ASCII letter, digit, '-', '.', '/',
// '_' or '~' written as '%' and two upper-case hex digits, for URLs.
std::string percent_encode_path(std::string_view path);

// `text` as a double-quoted literal for error messages: backslash, double
// quote, tab, carriage return, line feed and NUL become \\ \" \t \r \n \0;
// other non-printable characters become \u{hex} (lower case); everything
// else, non-ASCII letters included, is kept.
std::string quote_literal(std::string_view text);

}  // namespace hushtally::util
