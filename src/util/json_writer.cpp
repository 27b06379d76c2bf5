#include "util/json_writer.h"

#include <charconv>

namespace hushtally::util {
namespace {

constexpr char k_hex[] = "0123456789abcdef";
// One write per chunk rather than per token.
constexpr std::size_t k_chunk_size = std::size_t{16} << 10;

}  // namespace

void append_json_string(std::string& out, std::string_view text) {
  out += '"';
  for (const char c : text) {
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
        if (byte >= 0x20) {
          out += c;
        } else {
          out += "\\u00";
          out += k_hex[byte >> 4];
          out += k_hex[byte & 0xF];
        }
      }
    }
  }
  out += '"';
}

void JsonWriter::begin_line() {
  Level& level = levels_.back();
  buffer_ += level.empty ? "\n" : ",\n";
  level.empty = false;
  buffer_.append(2 * levels_.size(), ' ');
}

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
