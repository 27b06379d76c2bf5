#include "comments/yaml.h"

#include "comments/cursor.h"

namespace hushtally::comments {
namespace {

using HashStops = lexing::Stops<'\n', '"', '\'', '#', '\\'>;

class YamlLexer : lexing::Cursor {
 public:
  using Cursor::Cursor;

  void run() {
    while (i_ < n_) step();
  }

 private:
  void step();
  bool quote_may_open() const;
};

void YamlLexer::step() {
  if (!at_stop<HashStops>()) return;
  const char c = text_[i_];
  switch (c) {
    case '\n':
      new_line();
      break;
    case '"':
      if (!quote_may_open()) {
        code();
        break;
      }
      i_ = string_end<'"', true, false>(i_);
      code_seen_ = true;
      break;
    case '\'':
      if (!quote_may_open()) {
        code();
        break;
      }
      i_ = string_end<'\'', false, false>(i_);
      // Inside, `''` is one quote, not the end and a new string.
      while (peek(i_) == '\'') i_ = string_end<'\'', false, false>(i_);
      code_seen_ = true;
      break;
    case '#':
      word_comment();
      break;
    default:  // a backslash
      backslash_pair();
      break;
  }
}

// A quoted scalar begins a node: at the start of a line after its
// indentation, after `[`, `{` or `,`, or after `- `, `? ` or `: ` (and
// after a `:` right behind a quote, as JSON writes `{"a":"b"}`). Anywhere
// else a quote is text, as in `description: don't`. An escaped character
// before the quote is text as well.
bool YamlLexer::quote_may_open() const {
  std::size_t p = i_;
  while (p > 0 && (text_[p - 1] == ' ' || text_[p - 1] == '\t')) --p;
  if (p == 0) return true;
  if (escape_end_ == p) return false;
  const bool blank = p < i_;
  switch (text_[p - 1]) {
    case '\n':
    case '[':
    case '{':
    case ',':
      return true;
    case '-':
    case '?':
      return blank;
    case ':':
      return blank || (p >= 2 && escape_end_ != p - 1 &&
                       (text_[p - 2] == '"' || text_[p - 2] == '\''));
    default:
      return false;
  }
}

}  // namespace

void lex_yaml(std::string_view text, Extraction& out,
              const CommentFilter* filter) {
  YamlLexer(text, out, filter).run();
}

}  // namespace hushtally::comments
