// A streaming JSON writer with the two-space pretty layout: every member and
// element on its own line, "key": value, empty arrays as []. Strings are
// escaped byte by byte; non-ASCII text is written as it is.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "util/writer.h"

namespace hushtally::util {

// Appends `text` as a JSON string literal: " and \ escaped, \b \t \n \f \r
// for those controls, \u00xx (lower-case hex) for the other bytes below
// 0x20, everything else (/, DEL, UTF-8) unchanged.
void append_json_string(std::string& out, std::string_view text);

// Writes one document to a Writer as it is built, in chunks of about
// 16 KiB. The caller pairs the begin/end calls and gives a key before every
// member value. The first write failure is kept; nothing is written after
// it.
class JsonWriter {
 public:
  explicit JsonWriter(Writer& out) : out_(out) {}
  // A writer of a fragment: elements of an array nested `depth` levels
  // deep, laid out as the whole document's writer would lay them out there;
  // `first` when they begin the array. finish_fragment() ends it.
  JsonWriter(Writer& out, std::size_t depth, bool first);

  void begin_object() { open('{', Container::object); }
  void end_object() { close('}'); }
  void begin_array() { open('[', Container::array); }
  void end_array() { close(']'); }
  void key(std::string_view name);
  void string(std::string_view text);
  void number(std::uint64_t value);
  void signed_number(std::int64_t value);
  void boolean(bool value);
  void null();

  // Ends the document with a newline and flushes; the first failure, if any.
  std::error_code finish();
  // Passes on what a fragment's writer holds; the first failure, if any.
  std::error_code finish_fragment();
  // Writes `elements`, a fragment's text, as elements of the array being
  // written; `any` when it holds at least one.
  void elements(std::string_view text, bool any);
  const std::error_code& error() const { return error_; }

 private:
  enum class Container : std::uint8_t { object, array };
  struct Level {
    Container container;
    bool empty = true;
  };

  template <typename Integer>
  void integer(Integer value);
  void open(char bracket, Container container);
  void close(char bracket);
  // Starts a value: the separator and indentation of an array element, or
  // nothing after a key.
  void begin_value();
  void begin_line();
  // Passes the buffer on once it holds a chunk.
  void put();
  void drain();

  Writer& out_;
  std::error_code error_;
  std::vector<Level> levels_;
  bool after_key_ = false;
  std::string buffer_;
};

}  // namespace hushtally::util
