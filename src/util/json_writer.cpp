#include "util/json_writer.h"

#include <charconv>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace hushtally::util {
namespace {

constexpr char k_hex[] = "0123456789abcdef";
// One write per chunk rather than per token.
constexpr std::size_t k_chunk_size = std::size_t{16} << 10;

// Whether `c` is written as it is.
bool is_plain(char c) {
  return static_cast<unsigned char>(c) >= 0x20 && c != '"' && c != '\\';
}

// Where the first byte at or after `i` that needs an escape is, or the size.
std::size_t next_escape(std::string_view text, std::size_t i) {
#if defined(__SSE2__)
  // Sixteen bytes at a time: controls (unsigned, so bytes of UTF-8
  // sequences pass), quotes and backslashes.
  const __m128i last_control = _mm_set1_epi8(0x1f);
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i backslash = _mm_set1_epi8('\\');
  while (i + 16 <= text.size()) {
    const __m128i v =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
    const __m128i hit = _mm_or_si128(
        _mm_cmpeq_epi8(_mm_min_epu8(v, last_control), v),
        _mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, backslash)));
    const int mask = _mm_movemask_epi8(hit);
    if (mask != 0)
      return i + static_cast<std::size_t>(
                     __builtin_ctz(static_cast<unsigned>(mask)));
    i += 16;
  }
#endif
  while (i < text.size() && is_plain(text[i])) ++i;
  return i;
}

}  // namespace

void append_json_string(std::string& out, std::string_view text) {
  out.reserve(out.size() + text.size() + 2);
  out += '"';
  // Most text needs no escape: it is appended in runs, not byte by byte.
  std::size_t start = 0;
  for (std::size_t i = next_escape(text, 0); i < text.size();
       i = next_escape(text, i + 1)) {
    const char c = text[i];
    out.append(text, start, i - start);
    start = i + 1;
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\r':
        out += "\\r";
        break;
      default: {
        const auto byte = static_cast<unsigned char>(c);
        out += "\\u00";
        out += k_hex[byte >> 4];
        out += k_hex[byte & 0xF];
      }
    }
  }
  out.append(text, start, text.size() - start);
  out += '"';
}

JsonWriter::JsonWriter(Writer& out, std::size_t depth, bool first)
    : out_(out), levels_(depth, Level{Container::array, false}) {
  if (!levels_.empty()) levels_.back().empty = first;
}

void JsonWriter::elements(std::string_view text, bool any) {
  // Passed on as it is, not copied into the buffer first.
  drain();
  if (!error_ && !text.empty()) error_ = out_.write(text);
  if (any) levels_.back().empty = false;
}

std::error_code JsonWriter::finish_fragment() {
  drain();
  return error_;
}

void JsonWriter::begin_line() {
  Level& level = levels_.back();
  buffer_ += level.empty ? "\n" : ",\n";
  level.empty = false;
  buffer_.append(2 * levels_.size(), ' ');
}

// A value after a key stays on the key's line, and one at the top level gets no separator.
void JsonWriter::begin_value() {
  if (after_key_) {
    after_key_ = false;
  } else if (!levels_.empty()) {
    begin_line();
  }
}

void JsonWriter::put() {
  if (buffer_.size() >= k_chunk_size) drain();
}

// After an error the text is dropped unwritten, so the buffer still empties and callers can carry
// on until finish.
void JsonWriter::drain() {
  if (!error_ && !buffer_.empty()) error_ = out_.write(buffer_);
  buffer_.clear();
}

void JsonWriter::open(char bracket, Container container) {
  begin_value();
  buffer_ += bracket;
  levels_.push_back(Level{container});
  put();
}

void JsonWriter::close(char bracket) {
  // Must be read before the pop; an empty container closes right after its opening bracket.
  const bool empty = levels_.back().empty;
  levels_.pop_back();
  if (!empty) {
    buffer_ += '\n';
    buffer_.append(2 * levels_.size(), ' ');
  }
  buffer_ += bracket;
  put();
}

void JsonWriter::key(std::string_view name) {
  begin_line();
  append_json_string(buffer_, name);
  buffer_ += ": ";
  after_key_ = true;  // the value's write takes the key along
}

void JsonWriter::string(std::string_view text) {
  begin_value();
  append_json_string(buffer_, text);
  put();
}

void JsonWriter::number(std::uint64_t value) {
  integer(value);
}

void JsonWriter::signed_number(std::int64_t value) {
  integer(value);
}

template <typename Integer>
void JsonWriter::integer(Integer value) {
  begin_value();
  char digits[21];  // a sign and the 20 digits of 2^64
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  buffer_.append(digits, result.ptr);
  put();
}

void JsonWriter::boolean(bool value) {
  begin_value();
  buffer_ += value ? "true" : "false";
  put();
}

void JsonWriter::null() {
  begin_value();
  buffer_ += "null";
  put();
}

std::error_code JsonWriter::finish() {
  buffer_ += '\n';
  drain();
  if (!error_) error_ = out_.flush();
  return error_;
}

}  // namespace hushtally::util
