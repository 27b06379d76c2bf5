#include "comments/c_family.h"

#include <array>
#include <optional>

#include "comments/cursor.h"
#include "comments/keywords.h"

namespace hushtally::comments {
namespace {

using lexing::k_npos;
using lexing::Position;
using lexing::Stops;

using CodeStops = Stops<'\n', '/', '"', '\'', '#'>;
// In a text that holds a pragma operator, an `_` may start one.
using OperatorStops = Stops<'\n', '/', '"', '\'', '#', '_'>;

// The longest delimiter a raw string may have.
constexpr std::size_t k_max_delimiter = 16;

bool is_ascii_digit(unsigned char b) {
  return b >= '0' && b <= '9';
}

bool is_word_byte(unsigned char b) {
  return is_ascii_digit(b) || (b >= 'a' && b <= 'z') ||
         (b >= 'A' && b <= 'Z') || b == '_';
}

// A byte of an identifier, non-ASCII letters included.
bool is_identifier_byte(unsigned char b) {
  return is_word_byte(b) || b >= 0x80;
}

// A byte of a number, digit separators and the dot included.
bool is_number_byte(unsigned char b) {
  return is_word_byte(b) || b == '.' || b == '\'';
}

// What may stand before the `#` of a preprocessor line.
bool is_line_blank(char c) {
  return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r';
}

// A character of a raw string's delimiter, as Clang takes them.
bool is_delimiter_byte(unsigned char b) {
  static constexpr std::string_view k_marks = "{}[]#<>%:;.?*+-/^&|~!=,\"'";
  return is_word_byte(b) || k_marks.find(static_cast<char>(b)) != k_npos;
}

bool holds_pragma_operator(std::string_view text) {
  static constexpr std::string_view k_sign[] = {"_pragma"};
  static const KeywordSearch search(k_sign);
  return search.found_in(text);
}

class CFamilyLexer : lexing::Cursor {
 public:
  CFamilyLexer(std::string_view text, Extraction& out,
               const CommentFilter* filter)
      : Cursor(text, out, filter),
        clean_end_(text.starts_with("\xEF\xBB\xBF") ? 3 : 0) {}

  void run() {
    // Most texts have no pragma operator, and `_` is frequent in code.
    if (holds_pragma_operator(text_)) {
      while (i_ < n_) step<OperatorStops>();
    } else {
      while (i_ < n_) step<CodeStops>();
    }
    if (pragma_) end_pragma(n_);
  }

 private:
  template <typename S>
  void step();
  void line_feed();
  void slash();
  bool clean_to(std::size_t at);
  bool raw_string();
  bool separates_digits();
  void directive();
  std::size_t header_name_end(std::size_t from) const;
  void end_pragma(std::size_t at);
  void underscore();
  std::size_t pragma_string_end(std::size_t from, std::size_t& open,
                                std::size_t& close) const;
  std::size_t pragma_parens_end(std::size_t from) const;
  std::size_t literal_end(std::size_t open) const;

  // Where the current line has held only whitespace and comments since,
  // or k_npos once it holds code or continues a line.
  std::size_t clean_end_;
  bool in_define_ = false;  // on the lines of a #define
  // The `#pragma` line being read: its `#`, position and the text after
  // the word `pragma`.
  struct OpenPragma {
    std::size_t start = 0;
    Position at;
    std::size_t text = 0;
  };
  std::optional<OpenPragma> pragma_;
  // The last digit separator and where its number starts, so that a long
  // run of them is read in linear time.
  std::size_t separator_ = k_npos;
  std::size_t separator_run_ = 0;
};

template <typename S>
void CFamilyLexer::step() {
  if (!at_stop<S>()) return;
  switch (text_[i_]) {
    case '\n':
      line_feed();
      break;
    case '/':
      slash();
      break;
    case '"':
      if (!raw_string()) {
        i_ = string_end<'"', true, false, true>(i_);
        code_seen_ = true;
      }
      break;
    case '\'':
      if (separates_digits()) {
        code();
      } else {
        i_ = string_end<'\'', true, false, true>(i_);
        code_seen_ = true;
      }
      break;
    case '#':
      if (clean_to(i_)) {
        directive();
      } else {
        code();
      }
      break;
    default:  // an underscore, a stop only where operators may be
      underscore();
      break;
  }
}

// A line feed after a backslash (and a carriage return) continues the
// line: a directive goes on, and no new one can start on the next line.
void CFamilyLexer::line_feed() {
  std::size_t before = i_;
  if (before > 0 && text_[before - 1] == '\r') --before;
  const bool continued = before > 0 && text_[before - 1] == '\\';
  if (continued) {
    clean_end_ = k_npos;
  } else {
    if (pragma_) end_pragma(i_);
    in_define_ = false;
    clean_end_ = i_ + 1;
  }
  new_line();
}

void CFamilyLexer::slash() {
  const char next = peek(i_ + 1);
  if (next == '/') {
    continued_line_comment(2);
  } else if (next == '*') {
    const bool clean = clean_to(i_);
    block_comment(false);
    if (clean) clean_end_ = i_;
  } else {
    code();
  }
}

// Whether only blanks lie between the clean part of the line and `at`;
// once not, the line is no longer clean.
bool CFamilyLexer::clean_to(std::size_t at) {
  if (clean_end_ == k_npos) return false;
  for (std::size_t j = clean_end_; j < at; ++j) {
    if (!is_line_blank(text_[j])) {
      clean_end_ = k_npos;
      return false;
    }
  }
  return true;
}

// A raw string opens at a `"` right after the word R, u8R, uR, UR or LR,
// when a delimiter of up to 16 characters and a `(` follow; the closing
// `)`, delimiter and `"` end it.
bool CFamilyLexer::raw_string() {
  std::size_t word = i_;
  while (word > 0 && is_identifier_byte(byte(word - 1))) --word;
  const std::string_view prefix = text_.substr(word, i_ - word);
  if (prefix != "R" && prefix != "u8R" && prefix != "uR" && prefix != "UR" &&
      prefix != "LR") {
    return false;
  }
  std::size_t paren = i_ + 1;
  while (paren < n_ && paren - i_ - 1 <= k_max_delimiter &&
         is_delimiter_byte(byte(paren))) {
    ++paren;
  }
  const std::size_t length = paren - i_ - 1;
  if (paren >= n_ || text_[paren] != '(' || length > k_max_delimiter) {
    return false;
  }
  std::array<char, k_max_delimiter + 2> closer{};
  closer[0] = ')';
  text_.copy(closer.data() + 1, length, i_ + 1);
  closer[length + 1] = '"';
  i_ = pass_to(std::string_view(closer.data(), length + 2), paren + 1);
  code_seen_ = true;
  return true;
}

// A quote inside a number (`1'000'000`, `0x1'F`) separates its digits and
// opens no character literal; one after a prefix (`u8'a'`, `L'x'`) opens
// one.
bool CFamilyLexer::separates_digits() {
  std::size_t start = i_;
  while (start > 0 && is_number_byte(byte(start - 1))) {
    --start;
    if (start == separator_) {
      start = separator_run_;
      break;
    }
  }
  if (start == i_) return false;
  const unsigned char first = byte(start);
  const bool number =
      is_ascii_digit(first) ||
      (first == '.' && start + 1 < i_ && is_ascii_digit(byte(start + 1)));
  if (number) {
    separator_ = i_;
    separator_run_ = start;
  }
  return number;
}

// The `#` at the cursor starts a preprocessor line.
void CFamilyLexer::directive() {
  const std::size_t start = i_;
  clean_end_ = k_npos;
  std::size_t j = start + 1;
  while (j < n_ && (text_[j] == ' ' || text_[j] == '\t')) ++j;
  const std::size_t name_start = j;
  while (j < n_ && is_word_byte(byte(j))) ++j;
  const std::string_view name = text_.substr(name_start, j - name_start);
  code_seen_ = true;
  if (name == "pragma") {
    pragma_ = OpenPragma{start, position_at(start), j};
    in_attribute_ = true;
    i_ = j;
  } else if (name == "include" || name == "include_next" || name == "import") {
    i_ = header_name_end(j);
  } else if (name == "error" || name == "warning") {
    // Their text is a message, up to the end of the (continued) line.
    i_ = continued_line_end(j);
  } else {
    in_define_ = name == "define";
    i_ = j;
  }
}

// Just after the `<...>` header name that follows `from`, or `from`.
std::size_t CFamilyLexer::header_name_end(std::size_t from) const {
  std::size_t j = from;
  while (j < n_ && (text_[j] == ' ' || text_[j] == '\t')) ++j;
  if (j >= n_ || text_[j] != '<') return from;
  while (j < n_ && text_[j] != '>' && text_[j] != '\n') ++j;
  return j < n_ && text_[j] == '>' ? j + 1 : j;
}

// Records the `#pragma` line that ends at `at` (its line feed, or the end
// of the text); the cursor stays at `at`.
void CFamilyLexer::end_pragma(std::size_t at) {
  std::size_t floor = pragma_->text;
  if (!out_.comments.empty()) {
    const Comment& last = out_.comments.back();
    const auto last_end = static_cast<std::size_t>(
        last.raw.data() + last.raw.size() - text_.data());
    if (last_end > floor) floor = last_end;
  }
  std::size_t end = at;
  while (end > floor && text_[end - 1] == '\r') --end;
  add_attribute(pragma_->start, pragma_->at, end,
                text_.substr(pragma_->text, end - pragma_->text), false);
  i_ = at;
  pragma_.reset();
  in_attribute_ = false;
}

// `_Pragma ( "..." )` and `__pragma ( ... )` on one line, where no
// identifier goes on before or after the word.
void CFamilyLexer::underscore() {
  if (pragma_ || continues_identifier(i_)) {
    code();
    return;
  }
  std::size_t end = 0;
  std::size_t open = 0;
  std::size_t close = 0;
  const auto ends_word = [this](std::size_t at) {
    return !is_identifier_byte(static_cast<unsigned char>(peek(at)));
  };
  if (text_.substr(i_, 7) == "_Pragma" && ends_word(i_ + 7)) {
    end = pragma_string_end(i_ + 7, open, close);
  } else if (text_.substr(i_, 8) == "__pragma" && ends_word(i_ + 8)) {
    end = pragma_parens_end(i_ + 8);
    open = text_.find('(', i_ + 8) + 1;
    close = end - 1;
  }
  if (end == 0) {
    code();
    return;
  }
  const Position at = position_at(i_);
  add_attribute(i_, at, end, text_.substr(open, close - open), in_define_);
}

// Just after `( "..." )` from `from`, with [open, close) the string's
// content; 0 when that does not follow on the line.
std::size_t CFamilyLexer::pragma_string_end(std::size_t from, std::size_t& open,
                                            std::size_t& close) const {
  std::size_t j = from;
  const auto blanks = [&] {
    while (j < n_ && (text_[j] == ' ' || text_[j] == '\t')) ++j;
  };
  blanks();
  if (peek(j) != '(') return 0;
  ++j;
  blanks();
  if (peek(j) == 'L' || peek(j) == 'U') {
    ++j;
  } else if (peek(j) == 'u') {
    j += peek(j + 1) == '8' ? 2u : 1u;
  }
  if (peek(j) != '"') return 0;
  const std::size_t quote_end = literal_end(j);
  if (quote_end == 0) return 0;
  open = j + 1;
  close = quote_end - 1;
  j = quote_end;
  blanks();
  return peek(j) == ')' ? j + 1 : 0;
}

// Just after the parentheses that follow `from`, on the line, with the
// literals inside passed over whole; 0 when they do not close there.
std::size_t CFamilyLexer::pragma_parens_end(std::size_t from) const {
  std::size_t j = from;
  while (j < n_ && (text_[j] == ' ' || text_[j] == '\t')) ++j;
  if (peek(j) != '(') return 0;
  std::size_t depth = 0;
  while (j < n_) {
    const char c = text_[j];
    if (c == '\n') return 0;
    if (c == '"' || c == '\'') {
      j = literal_end(j);
      if (j == 0) return 0;
      continue;
    }
    ++j;
    if (c == '(') ++depth;
    if (c == ')' && --depth == 0) return j;
  }
  return 0;
}

// Just after the string or character literal opening at `open`, closed on
// its line; 0 when it is not.
std::size_t CFamilyLexer::literal_end(std::size_t open) const {
  const char quote = text_[open];
  for (std::size_t j = open + 1; j < n_; ++j) {
    const char c = text_[j];
    if (c == '\n') return 0;
    if (c == '\\') {
      if (peek(j + 1) == '\n') return 0;
      ++j;
    } else if (c == quote) {
      return j + 1;
    }
  }
  return 0;
}

}  // namespace

void lex_c_family(std::string_view text, Extraction& out,
                  const CommentFilter* filter) {
  CFamilyLexer(text, out, filter).run();
}

}  // namespace hushtally::comments
