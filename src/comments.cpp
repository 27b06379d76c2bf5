#include "comments.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "util/text.h"

namespace hushtally::comments {
namespace {

using scan::Language;

constexpr std::size_t k_npos = std::string_view::npos;

using ByteSet = std::array<std::uint8_t, 256>;

constexpr ByteSet byte_set(std::string_view bytes) {
  ByteSet set{};
  for (const char c : bytes) set[static_cast<unsigned char>(c)] = 1;
  return set;
}

// The bytes at which each lexer must stop and look; every other byte is
// ordinary code. Whitespace matters only before the first code of a line,
// and the lexers look for it only then.
constexpr ByteSet k_js_stops = byte_set("\n/\"'`");
constexpr ByteSet k_rust_stops = byte_set("\n/\"'#rb()[]{};");
constexpr ByteSet k_hash_stops = byte_set("\n\"'#\\");

struct SlashSwitches {
  bool backtick_strings = false;
  bool nested_comments = false;
  bool raw_strings = false;
  bool char_literals = false;
  bool attributes = false;
  bool punctuation = false;
};

struct HashSwitches {
  bool triple_quotes = false;
  bool single_quote_escapes = false;
  bool hash_at_word_boundary = false;
};

// Bytes of the code point whose lead byte is `lead` (the text is valid UTF-8).
std::size_t sequence_length(unsigned char lead) {
  return lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
}

bool is_ascii_blank(unsigned char b) {
  return b == ' ' || (b >= '\t' && b <= '\r' && b != '\n');
}

struct Position {
  std::uint32_t line = 1;
  std::uint32_t column = 1;
};

// Lines and columns of byte offsets, worked out only where a record needs
// them: line feeds are counted up to the offset asked for, and columns from
// the last offset asked for on the same line, so the whole text is counted
// once. Offsets must be asked for in nondecreasing order.
class Positions {
 public:
  explicit Positions(std::string_view text) : text_(text) {}

  Position at(std::size_t offset) {
    if (offset > counted_) {
      const char* begin = text_.data() + counted_;
      const auto feeds = std::count(begin, text_.data() + offset, '\n');
      if (feeds > 0) {
        line_ = util::saturating_add(
            line_, util::saturate_u32(static_cast<std::size_t>(feeds)));
        line_start_ = text_.rfind('\n', offset - 1) + 1;
      }
      counted_ = offset;
    }
    if (column_offset_ < line_start_) {
      column_offset_ = line_start_;
      column_ = 1;
    }
    column_ = util::saturating_add(
        column_, util::count_code_points(
                     text_.substr(column_offset_, offset - column_offset_)));
    column_offset_ = offset;
    return {line_, column_};
  }

 private:
  std::string_view text_;
  std::size_t counted_ = 0;  // line feeds before this offset are in line_
  std::uint32_t line_ = 1;
  std::size_t line_start_ = 0;
  std::size_t column_offset_ = 0;  // column_ is the column of this offset
  std::uint32_t column_ = 1;
};

class Lexer {
 public:
  Lexer(std::string_view text, Extraction& out)
      : text_(text), n_(text.size()), out_(out), positions_(text) {}

  void run_slash(const SlashSwitches& on, const ByteSet& stops);
  void run_hash(const HashSwitches& on);

 private:
  unsigned char byte(std::size_t i) const {
    return static_cast<unsigned char>(text_[i]);
  }
  // The byte at `i`, or 0 past the end (0 is never a byte the rules test for).
  char peek(std::size_t i) const { return i < n_ ? text_[i] : '\0'; }

  void skip_plain(const ByteSet& stops);
  void code() {
    ++i_;
    code_seen_ = true;
  }
  std::size_t string_end(std::size_t open, char quote, bool escapes) const;
  std::size_t triple_string_end(std::size_t open, char quote,
                                bool escapes) const;
  void line_comment(std::size_t marker);
  void block_comment(bool nested);
  std::size_t block_comment_end(std::size_t open, bool nested) const;

  bool may_open_raw_string() const;
  std::size_t raw_string_opener(std::size_t at) const;
  std::size_t raw_string_end(std::size_t at, std::size_t opener) const;
  void char_literal();
  bool attribute_starts() const;
  void attribute();
  bool hash_at_word_boundary() const;

  std::string_view text_;
  std::size_t n_;
  Extraction& out_;
  Positions positions_;
  std::size_t i_ = 0;
  bool code_seen_ = false;  // something other than whitespace on this line
  std::size_t escape_end_ = k_npos;  // where the last backslash pair ended
};

// Consumes ordinary bytes up to the next stop. Before the first code of a
// line whitespace keeps the line blank, so it is told apart from code there;
// after it every ordinary byte is just skipped.
void Lexer::skip_plain(const ByteSet& stops) {
  while (!code_seen_ && i_ < n_ && !stops[byte(i_)]) {
    const unsigned char b = byte(i_);
    if (is_ascii_blank(b)) {
      ++i_;
      continue;
    }
    if (b >= 0x80) {
      std::size_t next = i_;
      if (util::is_whitespace(util::decode_at(text_, next))) {
        i_ = next;
        continue;
      }
    }
    code_seen_ = true;
  }
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text_.data());
  std::size_t i = i_;
  while (i + 4 <= n_ &&
         !(stops[p[i]] | stops[p[i + 1]] | stops[p[i + 2]] | stops[p[i + 3]])) {
    i += 4;
  }
  while (i < n_ && !stops[p[i]]) ++i;
  i_ = i;
}

// The end of the string opened by the one-byte delimiter at `open`: just
// after its closing delimiter, or the end of the text.
std::size_t Lexer::string_end(std::size_t open, char quote,
                              bool escapes) const {
  if (!escapes) {
    const std::size_t close = text_.find(quote, open + 1);
    return close == k_npos ? n_ : close + 1;
  }
  std::size_t j = open + 1;
  while (j < n_) {
    const char c = text_[j];
    if (c == quote) return j + 1;
    // The escaped character may be the delimiter or a line feed; a
    // multi-byte one leaves only continuation bytes, which match nothing.
    j += c == '\\' ? 2 : 1;
  }
  return n_;
}

std::size_t Lexer::triple_string_end(std::size_t open, char quote,
                                     bool escapes) const {
  std::size_t j = open + 3;
  while (j < n_) {
    const char c = text_[j];
    if (escapes && c == '\\') {
      j += 2;
      continue;
    }
    if (c == quote && j + 2 < n_ && text_[j + 1] == quote &&
        text_[j + 2] == quote) {
      return j + 3;
    }
    ++j;
  }
  return n_;
}

void Lexer::line_comment(std::size_t marker) {
  const std::size_t start = i_;
  const Position at = positions_.at(start);
  const std::size_t feed = text_.find('\n', start);
  const std::size_t end = feed == k_npos ? n_ : feed;
  std::size_t raw_end = end;
  // A line ending in CR LF keeps no carriage return; the marker stops it.
  while (text_[raw_end - 1] == '\r') --raw_end;
  Comment& comment = out_.comments.emplace_back();
  comment.raw = text_.substr(start, raw_end - start);
  comment.text = comment.raw.substr(marker);
  comment.line = at.line;
  comment.column = at.column;
  comment.end_line = at.line;
  comment.end_column =
      util::saturating_add(at.column, util::count_code_points(comment.raw));
  comment.kind = CommentKind::line;
  comment.own_line = !code_seen_;
  code_seen_ = true;
  i_ = end;
}

std::size_t Lexer::block_comment_end(std::size_t open, bool nested) const {
  if (!nested) {
    const std::size_t close = text_.find("*/", open + 2);
    return close == k_npos ? n_ : close + 2;
  }
  std::size_t depth = 1;
  std::size_t j = open + 2;
  while (j < n_) {
    const char c = text_[j];
    if (c == '/' && peek(j + 1) == '*') {
      ++depth;
      j += 2;
    } else if (c == '*' && peek(j + 1) == '/') {
      j += 2;
      if (--depth == 0) return j;
    } else {
      ++j;
    }
  }
  return n_;
}

void Lexer::block_comment(bool nested) {
  const std::size_t start = i_;
  const Position at = positions_.at(start);
  const std::size_t end = block_comment_end(start, nested);
  const Position after = positions_.at(end);
  Comment& comment = out_.comments.emplace_back();
  comment.raw = text_.substr(start, end - start);
  comment.text = comment.raw.substr(2);
  // "/*/" is unterminated: its "*/" overlaps the opening marker.
  if (comment.raw.size() >= 4 && comment.raw.ends_with("*/")) {
    comment.text.remove_suffix(2);
  }
  comment.line = at.line;
  comment.column = at.column;
  comment.end_line = after.line;
  comment.end_column = after.column;
  comment.kind = CommentKind::block;
  comment.own_line = !code_seen_;
  code_seen_ = true;
  i_ = end;
}

// Whether an `r` or `b` at the cursor may open a raw string: it must not
// continue an identifier (`for"x"` or `attr#"` open nothing).
bool Lexer::may_open_raw_string() const {
  if (i_ == 0) return true;
  const unsigned char before = byte(i_ - 1);
  if (before < 0x80) {
    return before != '_' && !util::is_alphanumeric(before);
  }
  return !util::is_alphanumeric(util::decode_before(text_, i_));
}

// The length of `r`, its `#`s and the quote when a raw string opens at
// `at`, or 0.
std::size_t Lexer::raw_string_opener(std::size_t at) const {
  std::size_t j = at + 1;
  while (j < n_ && text_[j] == '#') ++j;
  return j < n_ && text_[j] == '"' ? j + 1 - at : 0;
}

std::size_t Lexer::raw_string_end(std::size_t at, std::size_t opener) const {
  const std::size_t hashes = opener - 2;
  std::size_t j = at + opener;
  for (;;) {
    const std::size_t quote = text_.find('"', j);
    if (quote == k_npos) return n_;
    std::size_t k = quote + 1;
    while (k < n_ && k - quote - 1 < hashes && text_[k] == '#') ++k;
    if (k - quote - 1 == hashes) return k;
    j = quote + 1;
  }
}

// `'x'` and `'"'` are literals; `'a` in `&'a str` is a lifetime, of which
// only the quote is consumed.
void Lexer::char_literal() {
  if (peek(i_ + 1) == '\\') {
    i_ = string_end(i_, '\'', true);
  } else if (i_ + 1 < n_) {
    const std::size_t after = i_ + 1 + sequence_length(byte(i_ + 1));
    i_ = peek(after) == '\'' ? after + 1 : i_ + 1;
  } else {
    ++i_;
  }
  code_seen_ = true;
}

bool Lexer::attribute_starts() const {
  const char next = peek(i_ + 1);
  return next == '[' || (next == '!' && peek(i_ + 2) == '[');
}

void Lexer::attribute() {
  const std::size_t start = i_;
  const bool inner = text_[start + 1] == '!';
  const Position at = positions_.at(start);
  std::size_t j = start + (inner ? 2 : 1);
  std::size_t end = n_;
  std::size_t depth = 0;
  while (j < n_) {
    const char c = text_[j];
    if (c == '"') {
      j = string_end(j, '"', true);
      continue;
    }
    if (c == '[') {
      ++depth;
    } else if (c == ']' && --depth == 0) {
      end = j + 1;
      break;
    }
    ++j;
  }
  const Position after = positions_.at(end);
  Attribute& attribute = out_.attributes.emplace_back();
  attribute.raw = text_.substr(start, end - start);
  attribute.text = attribute.raw.substr(inner ? 3 : 2);
  if (attribute.text.ends_with(']')) attribute.text.remove_suffix(1);
  attribute.line = at.line;
  attribute.column = at.column;
  attribute.end_line = after.line;
  attribute.end_column = after.column;
  attribute.inner = inner;
  code_seen_ = true;
  i_ = end;
}

void Lexer::run_slash(const SlashSwitches& on, const ByteSet& stops) {
  while (i_ < n_) {
    const char c = text_[i_];
    if (!stops[static_cast<unsigned char>(c)]) {
      skip_plain(stops);
      continue;
    }
    switch (c) {
      case '/':
        if (peek(i_ + 1) == '*') {
          block_comment(on.nested_comments);
        } else if (peek(i_ + 1) == '/') {
          line_comment(2);
        } else {
          code();
        }
        break;
      case '\n':
        ++i_;
        code_seen_ = false;
        break;
      case '#':
        if (on.attributes && attribute_starts()) {
          attribute();
        } else {
          code();
        }
        break;
      case '"':
        i_ = string_end(i_, '"', true);
        code_seen_ = true;
        break;
      case 'b':
        if (on.raw_strings && peek(i_ + 1) == 'r' && may_open_raw_string()) {
          // `br"..."`; without a raw string the `r` is plain code next.
          ++i_;
          if (const std::size_t opener = raw_string_opener(i_)) {
            i_ = raw_string_end(i_, opener);
          }
          code_seen_ = true;
        } else {
          code();
        }
        break;
      case 'r':
        if (on.raw_strings && may_open_raw_string()) {
          if (const std::size_t opener = raw_string_opener(i_)) {
            i_ = raw_string_end(i_, opener);
            code_seen_ = true;
            break;
          }
        }
        code();
        break;
      case '`':
        if (on.backtick_strings) {
          i_ = string_end(i_, '`', true);
          code_seen_ = true;
        } else {
          code();
        }
        break;
      case '\'':
        if (on.char_literals) {
          char_literal();
        } else {
          i_ = string_end(i_, '\'', true);
          code_seen_ = true;
        }
        break;
      default:
        if (on.punctuation) {
          const Position at = positions_.at(i_);
          out_.puncts.push_back(Punct{c, at.line, at.column});
        }
        code();
        break;
    }
  }
}

// In Shell and YAML a `#` opens a comment only at the start of a word:
// `$#`, `${#x}` and `a#b` are code. The character before it counts as the
// previous step's first one: after a string that is its opening quote, the
// same kind as the closing quote before the `#`; after a backslash pair it
// is the backslash, whatever was escaped.
bool Lexer::hash_at_word_boundary() const {
  if (i_ == 0) return true;
  if (escape_end_ == i_) return false;
  const char32_t before = util::decode_before(text_, i_);
  if (util::is_whitespace(before)) return true;
  switch (before) {
    case U'&':
    case U'(':
    case U')':
    case U';':
    case U'<':
    case U'>':
    case U'|':
      return true;
    default:
      return false;
  }
}

void Lexer::run_hash(const HashSwitches& on) {
  while (i_ < n_) {
    const char c = text_[i_];
    if (!k_hash_stops[static_cast<unsigned char>(c)]) {
      skip_plain(k_hash_stops);
      continue;
    }
    switch (c) {
      case '\n':
        ++i_;
        code_seen_ = false;
        break;
      case '"':
      case '\'': {
        const bool escapes = c == '"' || on.single_quote_escapes;
        const bool triple =
            on.triple_quotes && peek(i_ + 1) == c && peek(i_ + 2) == c;
        i_ = triple ? triple_string_end(i_, c, escapes)
                    : string_end(i_, c, escapes);
        code_seen_ = true;
        break;
      }
      case '#':
        if (!on.hash_at_word_boundary || hash_at_word_boundary()) {
          line_comment(1);
        } else {
          code();
        }
        break;
      default:  // a backslash: it and the next character, a line feed too
        ++i_;
        if (i_ < n_) i_ += sequence_length(byte(i_));
        escape_end_ = i_;
        code_seen_ = true;
        break;
    }
  }
}

}  // namespace

void extract_into(std::string_view text, scan::Language language,
                  Extraction& out) {
  out.comments.clear();
  out.attributes.clear();
  out.puncts.clear();
  Lexer lexer(text, out);
  switch (language) {
    case Language::Python:
    case Language::Toml:
      lexer.run_hash({.triple_quotes = true, .single_quote_escapes = true});
      break;
    case Language::Shell:
    case Language::Yaml:
      lexer.run_hash({.hash_at_word_boundary = true});
      break;
    case Language::JavaScript:
    case Language::TypeScript:
      lexer.run_slash({.backtick_strings = true}, k_js_stops);
      break;
    case Language::Rust:
      lexer.run_slash({.nested_comments = true,
                       .raw_strings = true,
                       .char_literals = true,
                       .attributes = true,
                       .punctuation = true},
                      k_rust_stops);
      break;
    case Language::Other:
      break;
  }
}

Extraction extract(std::string_view text, scan::Language language) {
  Extraction out;
  extract_into(text, language, out);
  return out;
}

}  // namespace hushtally::comments
