#include "util/text.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "util/utf8_simd.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace hushtally::util {
namespace {

// Checks the sequence starting at `i`. Returns its length when it is
// well-formed; otherwise 0, with `bad` set to the length of the maximal
// ill-formed subpart (at least 1), which is what one U+FFFD replaces.
std::size_t sequence_at(std::string_view s, std::size_t i, std::size_t& bad) {
  const auto byte = [&](std::size_t k) {
    return static_cast<unsigned char>(s[k]);
  };
  const unsigned char b0 = byte(i);
  bad = 1;
  if (b0 < 0x80) return 1;
  std::size_t need = 0;
  unsigned char lo = 0x80;
  unsigned char hi = 0xBF;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    need = 1;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    // The second byte's range is narrowed for some lead bytes: after E0 and F0 it rules out
    // overlong forms, after ED the surrogates, and after F4 anything above U+10FFFF.
    need = 2;
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    need = 3;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;
  } else {
    // A stray continuation byte, C0, C1 or F5 and above can start no sequence, so it is a bad
    // subpart of one byte.
    return 0;
  }
  for (std::size_t k = 1; k <= need; ++k) {
    if (i + k >= s.size()) {
      // The k bytes accepted so far form the subpart. E2 82 at the end of the text fails at k = 2,
      // so both bytes are replaced together.
      bad = k;
      return 0;
    }
    const unsigned char b = byte(i + k);
    const unsigned char min = k == 1 ? lo : 0x80;
    const unsigned char max = k == 1 ? hi : 0xBF;
    if (b < min || b > max) {
      bad = k;
      return 0;
    }
  }
  return need + 1;
}

bool is_printable(char32_t c) {
  // The plain space must be let through first, because its category is rejected below along with
  // the other space separators, such as U+00A0.
  if (c == U' ') return true;
  switch (u_charType(static_cast<UChar32>(c))) {
    case U_CONTROL_CHAR:
    case U_FORMAT_CHAR:
    case U_SURROGATE:
    case U_PRIVATE_USE_CHAR:
    case U_UNASSIGNED:
    case U_LINE_SEPARATOR:
    case U_PARAGRAPH_SEPARATOR:
    case U_SPACE_SEPARATOR:
      return false;
    default:
      return true;
  }
}

void append_hex(std::string& out, std::uint32_t value) {
  static constexpr char k_digits[] = "0123456789abcdef";
  char buffer[8];
  int n = 0;
  // Digits come out lowest first and are then read backwards: 0x200B is stored as b, 0, 0, 2 and
  // written as 200b. The do-while makes zero give one digit.
  do {
    buffer[n++] = k_digits[value & 0xF];
    value >>= 4;
  } while (value != 0);
  while (n > 0) out += buffer[--n];
}

}  // namespace

bool detail::is_valid_utf8_scalar(std::string_view bytes) {
  const std::size_t n = bytes.size();
  std::size_t i = 0;
  while (i < n) {
    // Most source text is ASCII: check it many bytes at a time.
#if defined(__SSE2__)
    while (i + 64 <= n) {
      const auto* at = reinterpret_cast<const __m128i*>(bytes.data() + i);
      const __m128i any = _mm_or_si128(
          _mm_or_si128(_mm_loadu_si128(at), _mm_loadu_si128(at + 1)),
          _mm_or_si128(_mm_loadu_si128(at + 2), _mm_loadu_si128(at + 3)));
      // The mask collects the top bit of each byte, so after the OR a single test covers all 64
      // bytes. A hit leaves i in place for the finer steps below.
      if (_mm_movemask_epi8(any) != 0) break;
      i += 64;
    }
#endif
    while (i + 8 <= n) {
      std::uint64_t word;
      // Copying avoids an unaligned read, and the mask tests the top bit of all eight bytes, so
      // byte order does not matter.
      std::memcpy(&word, bytes.data() + i, 8);
      if ((word & 0x8080808080808080ULL) != 0) break;
      i += 8;
    }
    if (i >= n) break;
    if (static_cast<unsigned char>(bytes[i]) < 0x80) {
      ++i;
      continue;
    }
    std::size_t bad = 0;
    const std::size_t len = sequence_at(bytes, i, bad);
    if (len == 0) return false;
    i += len;
  }
  return true;
}

bool is_valid_utf8(std::string_view bytes) {
  return detail::has_avx2() ? detail::is_valid_utf8_avx2(bytes)
                            : detail::is_valid_utf8_scalar(bytes);
}

std::string lossy_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  std::size_t i = 0;
  while (i < bytes.size()) {
    std::size_t bad = 0;
    const std::size_t len = sequence_at(bytes, i, bad);
    if (len == 0) {
      out += "\xEF\xBF\xBD";
      i += bad;
    } else {
      out.append(bytes.substr(i, len));
      i += len;
    }
  }
  return out;
}

// Needs pos < text.size(), and moves pos past the code point. The lead byte alone sets the length;
// a sequence cut off by the end of the text yields the bits read so far.
char32_t decode_at(std::string_view text, std::size_t& pos) {
  const auto b0 = static_cast<unsigned char>(text[pos]);
  if (b0 < 0x80) {
    ++pos;
    return b0;
  }
  std::size_t extra = b0 >= 0xF0 ? 3 : b0 >= 0xE0 ? 2 : 1;
  // The shift leaves just the payload bits of the lead byte. For E2 82 AC, extra is 2 and the mask
  // 0x0F, giving 2, then 0x82, then 0x20AC.
  char32_t c = b0 & (0x3F >> extra);
  ++pos;
  for (; extra > 0 && pos < text.size(); --extra, ++pos) {
    c = (c << 6) | (static_cast<unsigned char>(text[pos]) & 0x3F);
  }
  return c;
}

char32_t decode_before(std::string_view text, std::size_t end) {
  if (end == 0) return 0;
  std::size_t start = end - 1;
  // Continuation bytes have the form 10xxxxxx, so stepping back over them lands on the lead byte.
  while (start > 0 &&
         (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) {
    --start;
  }
  return decode_at(text, start);
}

// Each branch puts the high bits in the lead byte and six bits in each byte after it: U+00E9
// becomes C3 A9. The value itself is not checked for being a valid scalar.
void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::uint32_t count_code_points(std::string_view text) {
  std::size_t count = 0;
  for (const char ch : text) {
    // Counting the bytes that are not continuations counts each well-formed sequence once, at its
    // lead byte.
    if ((static_cast<unsigned char>(ch) & 0xC0) != 0x80) ++count;
  }
  return saturate_u32(count);
}

bool is_whitespace(char32_t c) {
  if (c < 0x80) return (c >= 0x09 && c <= 0x0D) || c == 0x20;
  return c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 ||
         c == 0x202F || c == 0x205F || c == 0x3000;
}

bool is_visible(char32_t c) {
  if (c > 0x20 && c < 0x7F) return true;
  if (c < 0xA0 || is_whitespace(c)) return false;
  const auto cp = static_cast<UChar32>(c);
  if (u_isUWhiteSpace(cp) ||
      u_hasBinaryProperty(cp, UCHAR_DEFAULT_IGNORABLE_CODE_POINT)) {
    return false;
  }
  if (c == 0x2800 || c == 0x115F || c == 0x1160 || c == 0x3164 || c == 0xFFA0) {
    return false;
  }
  switch (u_charType(cp)) {
    case U_CONTROL_CHAR:
    case U_FORMAT_CHAR:
    case U_UNASSIGNED:
    case U_SURROGATE:
    case U_NON_SPACING_MARK:
    case U_ENCLOSING_MARK:
      return false;
    default:
      return true;
  }
}

bool has_visible_character(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    if (is_visible(decode_at(text, pos))) return true;
  }
  return false;
}

bool is_alphanumeric(char32_t c) {
  if (c < 0x80) {
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') ||
           (c >= U'0' && c <= U'9');
  }
  const auto cp = static_cast<UChar32>(c);
  if (u_hasBinaryProperty(cp, UCHAR_ALPHABETIC)) return true;
  const auto type = u_charType(cp);
  // Numbers need their own test because decimal digits and signs such as U+00BD are not
  // alphabetic.
  return type == U_DECIMAL_DIGIT_NUMBER || type == U_LETTER_NUMBER ||
         type == U_OTHER_NUMBER;
}

std::size_t leading_whitespace(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    // Decoding advances a copy, so pos stays before the first code point that is not whitespace.
    std::size_t next = pos;
    if (!is_whitespace(decode_at(text, next))) break;
    pos = next;
  }
  return pos;
}

std::size_t trailing_whitespace(std::string_view text) {
  std::size_t end = text.size();
  while (end > 0) {
    std::size_t start = end - 1;
    while (start > 0 &&
           (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) {
      --start;
    }
    std::size_t pos = start;
    if (!is_whitespace(decode_at(text, pos))) break;
    // Moves only once the code point proved to be whitespace, so the result always falls on the
    // start of a sequence in well-formed text.
    end = start;
  }
  return text.size() - end;
}

std::string collapse_whitespace(std::string_view text) {
  std::string words;
  std::size_t pos = 0;
  while (pos < text.size()) {
    pos += leading_whitespace(text.substr(pos));
    if (pos >= text.size()) break;
    // The word ends at the next whitespace code point.
    std::size_t end = pos;
    while (end < text.size()) {
      std::size_t next = end;
      if (is_whitespace(decode_at(text, next))) break;
      end = next;
    }
    // The space goes in before every word but the first, so leading and trailing whitespace leave
    // nothing: " a \t b " becomes "a b".
    if (!words.empty()) words += ' ';
    words.append(text.substr(pos, end - pos));
    pos = end;
  }
  return words;
}

std::string_view trim_start(std::string_view text) {
  return text.substr(leading_whitespace(text));
}

std::string_view trim_end(std::string_view text) {
  return text.substr(0, text.size() - trailing_whitespace(text));
}

std::string_view trim(std::string_view text) {
  return trim_end(trim_start(text));
}

bool starts_with_whitespace(std::string_view text) {
  if (text.empty()) return false;
  std::size_t pos = 0;
  return is_whitespace(decode_at(text, pos));
}

bool starts_with_ascii_ci(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (ascii_lower(text[i]) != ascii_lower(prefix[i])) return false;
  }
  return true;
}

std::size_t edit_distance(std::string_view a, std::string_view b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      const std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
      row[j] = std::min({above + 1, row[j - 1] + 1, diagonal + cost});
      diagonal = above;
    }
  }
  return row[b.size()];
}

std::string percent_encode_path(std::string_view path) {
  static constexpr char k_hex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(path.size());
  for (const char c : path) {
    const auto byte = static_cast<unsigned char>(c);
    // The slash is kept so the path's separators survive. A percent sign is not, so text that is
    // already encoded is encoded again: %20 becomes %2520. Multi-byte characters are escaped byte
    // by byte.
    const bool keep = (byte >= 'a' && byte <= 'z') ||
                      (byte >= 'A' && byte <= 'Z') ||
                      (byte >= '0' && byte <= '9') || byte == '-' ||
                      byte == '.' || byte == '/' || byte == '_' || byte == '~';
    if (keep) {
      out += c;
    } else {
      out += '%';
      out += k_hex[byte >> 4];
      out += k_hex[byte & 0xF];
    }
  }
  return out;
}

std::string quote_literal(std::string_view text) {
  std::string out = "\"";
  // Well-formed text is used in place without a copy. An empty string can mark that case because
  // repairing ill-formed text always yields at least one U+FFFD.
  const std::string valid =
      is_valid_utf8(text) ? std::string() : lossy_utf8(text);
  const std::string_view s = valid.empty() ? text : std::string_view(valid);
  std::size_t pos = 0;
  while (pos < s.size()) {
    const std::size_t start = pos;
    const char32_t c = decode_at(s, pos);
    switch (c) {
      case U'\\':
        out += "\\\\";
        break;
      case U'"':
        out += "\\\"";
        break;
      case U'\t':
        out += "\\t";
        break;
      case U'\r':
        out += "\\r";
        break;
      case U'\n':
        out += "\\n";
        break;
      case U'\0':
        out += "\\0";
        break;
      default:
        if (is_printable(c)) {
          // Copies the original bytes of the code point rather than encoding it again.
          out.append(s.substr(start, pos - start));
        } else {
          // The braces end the variable-length hex, so a digit that follows in the text cannot be
          // read as part of it.
          out += "\\u{";
          append_hex(out, static_cast<std::uint32_t>(c));
          out += '}';
        }
    }
  }
  out += '"';
  return out;
}

}  // namespace hushtally::util
