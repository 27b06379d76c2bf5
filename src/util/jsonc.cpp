#include "util/jsonc.h"

#include <optional>

#include "util/text.h"

namespace hushtally::util::jsonc {

const Member* Value::find(std::string_view key) const {
  for (auto it = members.rbegin(); it != members.rend(); ++it) {
    if (it->key == key) return &*it;
  }
  return nullptr;
}

const Value* Value::get(std::string_view key) const {
  const Member* member = find(key);
  return member == nullptr ? nullptr : &member->value;
}

namespace {

constexpr std::string_view k_bom = "\xEF\xBB\xBF";

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

class Reader {
 public:
  Reader(std::string_view text, Syntax syntax) : text_(text), syntax_(syntax) {
    if (text_.starts_with(k_bom)) pos_ = line_start_ = counted_ = k_bom.size();
  }

  Result<Document, Error> read() {
    Document document;
    comments_ = &document.comments;
    if (!skip_space()) return fail(std::move(error_));
    if (!value(document.root, 0)) return fail(std::move(error_));
    if (!skip_space()) return fail(std::move(error_));
    if (pos_ < text_.size()) {
      return fail(problem_here("text after the value"));
    }
    return document;
  }

 private:
  // The place of byte `at`, at or after every place asked before, so each
  // line's code points are counted once.
  Place place_of(std::size_t at) {
    column_ += count_code_points(text_.substr(counted_, at - counted_));
    counted_ = at;
    return Place{line_, column_ + 1};
  }
  Place here() { return place_of(pos_); }

  Error problem_here(std::string message) {
    return Error{here(), std::move(message)};
  }
  bool stop(std::string message) {
    error_ = problem_here(std::move(message));
    return false;
  }
  bool stop_at(Place at, std::string message) {
    error_ = Error{at, std::move(message)};
    return false;
  }

  void new_line(std::size_t after) {
    ++line_;
    line_start_ = counted_ = after;
    column_ = 0;
  }

  // Passes over whitespace and, where the syntax takes them, comments.
  bool skip_space() {
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      if (c == ' ' || c == '\t' || c == '\r') {
        ++pos_;
      } else if (c == '\n') {
        new_line(++pos_);
      } else if (c == '/' && syntax_.comments) {
        if (!comment()) return false;
      } else {
        break;
      }
    }
    return true;
  }

  bool comment() {
    const bool own_line =
        trim(text_.substr(line_start_, pos_ - line_start_)).empty();
    const Place at = here();
    const std::string_view rest = text_.substr(pos_);
    if (rest.starts_with("//")) {
      std::size_t end = text_.find_first_of("\r\n", pos_);
      if (end == std::string_view::npos) end = text_.size();
      comments_->push_back(
          {at, text_.substr(pos_ + 2, end - pos_ - 2), own_line});
      pos_ = end;
      return true;
    }
    if (!rest.starts_with("/*")) return stop("'/' that starts no comment");
    const std::size_t end = text_.find("*/", pos_ + 2);
    if (end == std::string_view::npos) return stop("comment never closed");
    comments_->push_back(
        {at, text_.substr(pos_ + 2, end - pos_ - 2), own_line});
    for (std::size_t i = pos_; i < end; ++i) {
      if (text_[i] == '\n') new_line(i + 1);
    }
    pos_ = end + 2;
    return true;
  }

  bool value(Value& out, std::uint32_t depth) {
    if (pos_ >= text_.size()) return stop("a value was expected");
    out.at = here();
    switch (text_[pos_]) {
      case '{':
        return object(out, depth);
      case '[':
        return array(out, depth);
      case '"':
        out.kind = Kind::string;
        return string(out.text);
      case 't':
        return literal(out, Kind::boolean, "true");
      case 'f':
        return literal(out, Kind::boolean, "false");
      case 'n':
        return literal(out, Kind::null, "null");
      default:
        if (text_[pos_] == '-' || is_digit(text_[pos_])) return number(out);
        return stop("a value was expected");
    }
  }

  bool literal(Value& out, Kind kind, std::string_view word) {
    if (!text_.substr(pos_).starts_with(word)) {
      return stop("a value was expected");
    }
    out.kind = kind;
    if (kind == Kind::boolean) out.text = word;
    pos_ += word.size();
    return true;
  }

  bool digits() {
    const std::size_t start = pos_;
    while (pos_ < text_.size() && is_digit(text_[pos_])) ++pos_;
    return pos_ > start;
  }

  bool number(Value& out) {
    const std::size_t start = pos_;
    if (text_[pos_] == '-') ++pos_;
    if (pos_ < text_.size() && text_[pos_] == '0') {
      ++pos_;
    } else if (!digits()) {
      return stop("a digit was expected");
    }
    if (pos_ < text_.size() && text_[pos_] == '.') {
      ++pos_;
      if (!digits()) return stop("a digit was expected");
    }
    if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
      ++pos_;
      if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) {
        ++pos_;
      }
      if (!digits()) return stop("a digit was expected");
    }
    out.kind = Kind::number;
    out.text = text_.substr(start, pos_ - start);
    return true;
  }

  std::optional<char32_t> hex4() {
    if (pos_ + 4 > text_.size()) return std::nullopt;
    char32_t c = 0;
    for (std::size_t i = 0; i < 4; ++i) {
      const int digit = hex_value(text_[pos_ + i]);
      if (digit < 0) return std::nullopt;
      c = c * 16 + static_cast<char32_t>(digit);
    }
    pos_ += 4;
    return c;
  }

  // A \u escape, past its "\u"; a surrogate pair is one code point, and a
  // lone surrogate (which UTF-8 cannot hold) becomes U+FFFD.
  bool unicode_escape(std::string& out) {
    const auto first = hex4();
    if (!first) return stop("\\u takes four hex digits");
    char32_t c = *first;
    if (c >= 0xD800 && c < 0xDC00 && text_.substr(pos_).starts_with("\\u")) {
      const std::size_t back = pos_;
      pos_ += 2;
      const auto second = hex4();
      if (second && *second >= 0xDC00 && *second < 0xE000) {
        c = 0x10000 + ((c - 0xD800) << 10) + (*second - 0xDC00);
      } else {
        pos_ = back;
      }
    }
    if (c >= 0xD800 && c < 0xE000) c = 0xFFFD;
    append_utf8(out, c);
    return true;
  }

  bool escape(std::string& out) {
    ++pos_;  // the backslash
    if (pos_ >= text_.size()) return stop("string never closed");
    const char c = text_[pos_++];
    switch (c) {
      case '"':
      case '\\':
      case '/':
        out += c;
        return true;
      case 'b':
        out += '\b';
        return true;
      case 'f':
        out += '\f';
        return true;
      case 'n':
        out += '\n';
        return true;
      case 'r':
        out += '\r';
        return true;
      case 't':
        out += '\t';
        return true;
      case 'u':
        return unicode_escape(out);
      default:
        --pos_;
        return stop("unknown escape in a string");
    }
  }

  bool string(std::string& out) {
    ++pos_;  // the opening quote
    while (true) {
      const std::size_t end = text_.find_first_of("\"\\\n", pos_);
      if (end == std::string_view::npos || text_[end] == '\n') {
        pos_ = end == std::string_view::npos ? text_.size() : end;
        return stop("string never closed");
      }
      for (std::size_t i = pos_; i < end; ++i) {
        if (static_cast<unsigned char>(text_[i]) < 0x20) {
          pos_ = i;
          return stop("control character in a string");
        }
      }
      out.append(text_.substr(pos_, end - pos_));
      pos_ = end;
      if (text_[pos_] == '"') {
        ++pos_;
        return true;
      }
      if (!escape(out)) return false;
    }
  }

  // Past a ',' in a list: whether the list ends there instead (a trailing
  // comma the syntax takes).
  bool ends_after_comma(char close) {
    if (pos_ >= text_.size() || text_[pos_] != close) return false;
    if (!syntax_.trailing_commas) return stop("a trailing comma");
    return true;
  }

  bool enter(std::uint32_t depth) {
    if (depth >= k_max_depth) return stop("nested too deep");
    ++pos_;
    return skip_space();
  }

  bool array(Value& out, std::uint32_t depth) {
    out.kind = Kind::array;
    if (!enter(depth)) return false;
    if (pos_ < text_.size() && text_[pos_] == ']') return ++pos_, true;
    while (true) {
      if (!value(out.items.emplace_back(), depth + 1) || !skip_space()) {
        return false;
      }
      if (pos_ >= text_.size()) return stop("array never closed");
      if (text_[pos_] == ']') return ++pos_, true;
      if (text_[pos_] != ',') return stop("',' or ']' was expected");
      ++pos_;
      if (!skip_space()) return false;
      if (ends_after_comma(']')) return ++pos_, true;
      if (!error_.message.empty()) return false;
    }
  }

  bool member(Value& out, std::uint32_t depth) {
    if (pos_ >= text_.size() || text_[pos_] != '"') {
      return stop("a key in double quotes was expected");
    }
    Member& member = out.members.emplace_back();
    member.at = here();
    if (!string(member.key) || !skip_space()) return false;
    if (pos_ >= text_.size() || text_[pos_] != ':') {
      return stop("':' was expected");
    }
    ++pos_;
    return skip_space() && value(member.value, depth + 1) && skip_space();
  }

  bool object(Value& out, std::uint32_t depth) {
    out.kind = Kind::object;
    const Place open = out.at;
    if (!enter(depth)) return false;
    if (pos_ < text_.size() && text_[pos_] == '}') return ++pos_, true;
    while (true) {
      if (!member(out, depth)) return false;
      if (pos_ >= text_.size()) return stop_at(open, "object never closed");
      if (text_[pos_] == '}') return ++pos_, true;
      if (text_[pos_] != ',') return stop("',' or '}' was expected");
      ++pos_;
      if (!skip_space()) return false;
      if (ends_after_comma('}')) return ++pos_, true;
      if (!error_.message.empty()) return false;
    }
  }

  std::string_view text_;
  Syntax syntax_;
  std::size_t pos_ = 0;
  std::uint32_t line_ = 1;
  std::size_t line_start_ = 0;
  std::size_t counted_ = 0;   // the column is counted up to here
  std::uint32_t column_ = 0;  // code points from the line start to counted_
  std::vector<Comment>* comments_ = nullptr;
  Error error_;
};

}  // namespace

Result<Document, Error> parse(std::string_view text, Syntax syntax) {
  return Reader(text, syntax).read();
}

}  // namespace hushtally::util::jsonc
