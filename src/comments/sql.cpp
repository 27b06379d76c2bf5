#include "comments/sql.h"

#include "comments/cursor.h"

namespace hushtally::comments {
namespace {

using SqlStops = lexing::Stops<'\n', '-', '/', '\'', '"', '`', '$', '#'>;

bool is_tag_start(unsigned char c) {
  return c == '_' || c >= 0x80 || (c >= 'a' && c <= 'z') ||
         (c >= 'A' && c <= 'Z');
}

bool is_tag_char(unsigned char c) {
  return is_tag_start(c) || (c >= '0' && c <= '9');
}

class SqlLexer : lexing::Cursor {
 public:
  using Cursor::Cursor;

  void run() {
    while (i_ < n_) step();
  }

 private:
  void step();
  // A quoted text whose quote is doubled to stand inside it.
  template <char Quote>
  void doubled_quote_text() {
    i_ = string_end<Quote, false, false>(i_);
    while (peek(i_) == Quote) i_ = string_end<Quote, false, false>(i_);
    code_seen_ = true;
  }
  bool dollar_quote();
};

void SqlLexer::step() {
  if (!at_stop<SqlStops>()) return;
  switch (text_[i_]) {
    case '\n':
      new_line();
      break;
    case '-':
      if (peek(i_ + 1) == '-') {
        line_comment(2);
      } else {
        code();
      }
      break;
    case '#':
      // MySQL's comment, which SQLFluff's default and MySQL dialects read;
      // `#>`, `#-` and `##` are PostgreSQL's operators.
      if (peek(i_ + 1) == '>' || peek(i_ + 1) == '-' || peek(i_ + 1) == '#') {
        i_ += 2;
        code_seen_ = true;
      } else {
        line_comment(1);
      }
      break;
    case '/':
      if (peek(i_ + 1) == '*') {
        block_comment(true);
      } else {
        code();
      }
      break;
    case '\'':
      // E'...' (or e'...') takes backslash escapes, but only as a word of
      // its own: in `name'` the quote is no such string's.
      if (i_ > 0 && (text_[i_ - 1] == 'E' || text_[i_ - 1] == 'e') &&
          !continues_identifier(i_ - 1)) {
        i_ = string_end<'\'', true, false>(i_);
        while (peek(i_) == '\'') i_ = string_end<'\'', true, false>(i_);
        code_seen_ = true;
      } else {
        doubled_quote_text<'\''>();
      }
      break;
    case '"':
      doubled_quote_text<'"'>();
      break;
    case '`':
      doubled_quote_text<'`'>();
      break;
    default:  // '$'
      if (!dollar_quote()) code();
      break;
  }
}

// `$tag$` at the cursor, where a name does not go on before it: the body
// up to the same `$tag$` (or the end of the text).
bool SqlLexer::dollar_quote() {
  if (continues_identifier(i_) || (i_ > 0 && text_[i_ - 1] == '$')) {
    return false;
  }
  std::size_t j = i_ + 1;
  if (j < n_ && text_[j] != '$') {
    if (!is_tag_start(byte(j))) return false;
    while (j < n_ && is_tag_char(byte(j))) ++j;
    if (j >= n_ || text_[j] != '$') return false;
  }
  const std::string_view delimiter = text_.substr(i_, j + 1 - i_);
  if (j >= n_) return false;
  i_ = pass_to(delimiter, j + 1);
  code_seen_ = true;
  return true;
}

}  // namespace

void lex_sql(std::string_view text, Extraction& out,
             const CommentFilter* filter) {
  SqlLexer(text, out, filter).run();
}

}  // namespace hushtally::comments
