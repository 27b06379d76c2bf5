#include "comments/go.h"

#include <algorithm>
#include <iterator>

#include "comments/cursor.h"

namespace hushtally::comments {
namespace {

using lexing::k_npos;
using lexing::Stops;

using GoStops = Stops<'\n', '/', '"', '\'', '`', '(', ')', '[', ']', '{', '}',
                      ',', ';', ':'>;

// A byte of a name or a number; every byte of a multi-byte character
// counts, since outside strings and comments Go allows only letters there.
bool is_word_byte(unsigned char b) {
  return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') ||
         (b >= '0' && b <= '9') || b == '_' || b >= 0x80;
}

bool is_digit(unsigned char b) {
  return b >= '0' && b <= '9';
}

// The keywords after which a line ends without a semicolon; `break`,
// `continue`, `fallthrough` and `return` are the others.
bool is_quiet_keyword(std::string_view word) {
  static constexpr std::string_view k_words[] = {
      "case",    "chan",  "const",  "default", "defer",  "else",      "for",
      "func",    "go",    "goto",   "if",      "import", "interface", "map",
      "package", "range", "select", "struct",  "switch", "type",      "var"};
  return std::find(std::begin(k_words), std::end(k_words), word) !=
         std::end(k_words);
}

class GoLexer : lexing::Cursor {
 public:
  using Cursor::Cursor;

  void run() {
    clause_start();
    while (i_ < n_) step();
    if (ends_statement(n_)) semicolon_at(n_);
  }

 private:
  void step();
  void comment(bool block);
  void literal_end(std::size_t end) {
    i_ = end;
    code_seen_ = true;
    operand_end_ = end;
  }
  bool ends_statement(std::size_t at) const;
  bool is_number_dot(std::size_t dot) const;
  std::size_t code_before(std::size_t at) const;
  std::size_t blanks_before(std::size_t at, std::size_t stop) const;
  void note_comment(std::size_t start, std::size_t end);
  void semicolon_at(std::size_t at) {
    const lexing::Position at_position = position_at(at);
    out_.puncts.push_back(
        Punct{'\n', at_position.line, at_position.column, at});
  }
  void clause_start();
  bool starts_word(std::size_t at, std::string_view word) const {
    return text_.substr(at, word.size()) == word &&
           !is_word_byte(static_cast<unsigned char>(peek(at + word.size())));
  }

  // The last run of comments on one line with only blanks between them,
  // kept or not: [trivia_start_, trivia_end_).
  std::size_t trivia_start_ = k_npos;
  std::size_t trivia_end_ = k_npos;
  // Just after the last string, rune or raw string.
  std::size_t operand_end_ = k_npos;
};

void GoLexer::step() {
  if (!at_stop<GoStops>()) return;
  const char c = text_[i_];
  switch (c) {
    case '/':
      if (peek(i_ + 1) == '/' || peek(i_ + 1) == '*') {
        comment(peek(i_ + 1) == '*');
      } else {
        code();
      }
      break;
    case '\n':
      if (ends_statement(i_)) semicolon_at(i_);
      new_line();
      clause_start();
      break;
    case '"':
      literal_end(string_end<'"', true, false, true>(i_));
      break;
    case '\'':
      literal_end(string_end<'\'', true, false, true>(i_));
      break;
    case '`':
      literal_end(pass_to("`", i_ + 1));
      break;
    case ':':
      if (peek(i_ + 1) != '=') punct(c);
      code();
      break;
    default:
      punct(c);
      code();
      break;
  }
}

// A block comment that spans lines ends a statement as a line feed does;
// its semicolon stands where the comment begins.
void GoLexer::comment(bool block) {
  const std::size_t start = i_;
  if (!block) {
    line_comment(2);
    note_comment(start, i_);
    return;
  }
  const std::size_t line = line_;
  const std::size_t line_start = line_start_;
  const bool ends = ends_statement(start);
  block_comment(false);
  note_comment(start, i_);
  if (!ends || line_ == line) return;
  out_.puncts.push_back(Punct{
      '\n', util::saturate_u32(line),
      util::saturate_u32(1 + lexing::count_code_points(
                                 text_.data() + line_start,
                                 text_.data() + start, text_.data() + n_)),
      start});
}

// Whether the code on the current line before `at` ends with a token after
// which a line end inserts a semicolon.
bool GoLexer::ends_statement(std::size_t at) const {
  const std::size_t p = code_before(at);
  if (p < line_start_) return false;
  // A raw string left open ends at the end of the text, even where a line
  // has just begun.
  if (p == operand_end_) return true;
  if (p == line_start_) return false;
  const unsigned char b = byte(p - 1);
  switch (b) {
    case ')':
    case ']':
    case '}':
      return true;
    case '+':
    case '-': {
      // `++` and `--` are read in pairs from the left: `x++` ends one,
      // `x+++` does not.
      std::size_t run = p;
      while (run > line_start_ && byte(run - 1) == b) --run;
      return (p - run) % 2 == 0;
    }
    case '.':
      return is_number_dot(p - 1);
    default:
      break;
  }
  if (!is_word_byte(b)) return false;
  std::size_t w = p - 1;
  while (w > line_start_ && is_word_byte(byte(w - 1))) --w;
  return !is_quiet_keyword(text_.substr(w, p - w));
}

// Whether the '.' at `dot` ends a number (`1.`) rather than a selector
// that the next line goes on with.
bool GoLexer::is_number_dot(std::size_t dot) const {
  std::size_t w = dot;
  while (w > line_start_ && is_word_byte(byte(w - 1)) && byte(w - 1) < 0x80) {
    --w;
  }
  return w < dot && is_digit(byte(w));
}

// Just after the last code before `at`, passing back over blanks and the
// comments of the current run, and stopping at the end of the last literal.
std::size_t GoLexer::code_before(std::size_t at) const {
  const std::size_t p = blanks_before(at, trivia_end_);
  return p == trivia_end_ ? blanks_before(trivia_start_, k_npos) : p;
}

std::size_t GoLexer::blanks_before(std::size_t at, std::size_t stop) const {
  std::size_t p = at;
  while (
      p > 0 && p != operand_end_ && p != stop &&
      (text_[p - 1] == ' ' || text_[p - 1] == '\t' || text_[p - 1] == '\r')) {
    --p;
  }
  return p;
}

void GoLexer::note_comment(std::size_t start, std::size_t end) {
  if (blanks_before(start, trivia_end_) != trivia_end_) trivia_start_ = start;
  trivia_end_ = end;
}

void GoLexer::clause_start() {
  const std::size_t j = lexing::skip_blanks(text_, i_);
  if (starts_word(j, "case") || starts_word(j, "default")) {
    const lexing::Position at = position_at(j);
    out_.puncts.push_back(Punct{'c', at.line, at.column, j});
  }
}

}  // namespace

void lex_go(std::string_view text, Extraction& out,
            const CommentFilter* filter) {
  GoLexer(text, out, filter).run();
}

}  // namespace hushtally::comments
