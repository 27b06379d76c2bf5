// A strict reader of JSON, and of the JSON with comments and trailing
// commas that tools' configuration files are written in, keeping the line
// and column (in code points) of every key and value and the comments.
// nlohmann/json 3.11 gives no positions, so the tree is our own. It is
// bounded: nesting deeper than k_max_depth fails instead of recursing on.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "util/result.h"

namespace hushtally::util::jsonc {

inline constexpr std::uint32_t k_max_depth = 128;

struct Place {
  std::uint32_t line = 1;
  std::uint32_t column = 1;
};

// `unread` only the JavaScript configuration reader makes: a value it could
// not know without running the code (a call, an import, an operator), with
// `text` saying what it is.
enum class Kind : std::uint8_t {
  null,
  boolean,
  number,
  string,
  array,
  object,
  unread
};

struct Member;

struct Value {
  Kind kind = Kind::null;
  Place at;  // of its first character
  // A string's decoded text, a number as written, "true" or "false".
  std::string text;
  bool spread = false;          // an unread `...x` in an array or object
  std::vector<Value> items;     // an array's
  std::vector<Member> members;  // an object's, in file order

  bool is_true() const { return kind == Kind::boolean && text == "true"; }
  bool is_false() const { return kind == Kind::boolean && text == "false"; }
  bool is_string(std::string_view s) const {
    return kind == Kind::string && text == s;
  }
  // The member named `key`: the last one, as JSON.parse keeps the last of
  // a repeated key; null when there is none or this is no object.
  const Member* find(std::string_view key) const;
  // Its value, or null.
  const Value* get(std::string_view key) const;
};

struct Member {
  std::string key;  // decoded
  Place at;         // of the key's opening quote
  Value value;
};

// A comment; `text` is what its markers enclose (a view of the text read).
struct Comment {
  Place at;
  std::string_view text;
  bool own_line = false;  // nothing but whitespace before it on its line
};

// What the file's parser accepts beyond JSON.
struct Syntax {
  bool comments = false;         // `//` to the end of the line and `/* */`
  bool trailing_commas = false;  // `[1,]`, `{"a": 1,}`
};

struct Document {
  Value root;
  std::vector<Comment> comments;  // in file order
};

struct Error {
  Place at;
  std::string message;
};

// Reads `text` (valid UTF-8; a leading byte order mark is passed over).
// Only '\n' counts a line, as the reports count them.
Result<Document, Error> parse(std::string_view text, Syntax syntax);

}  // namespace hushtally::util::jsonc
