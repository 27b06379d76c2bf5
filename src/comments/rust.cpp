#include "comments/rust.h"

#include "comments/cursor.h"

namespace hushtally::comments {
namespace {

using lexing::k_npos;
using lexing::Position;
using lexing::Stops;

using RustStops =
    Stops<'\n', '/', '"', '\'', '#', '(', ')', '[', ']', '{', '}', ';'>;

class RustLexer : lexing::Cursor {
 public:
  using Cursor::Cursor;

  void run() {
    while (i_ < n_) step();
  }

 private:
  void step();
  bool raw_string_may_open(std::size_t r) const;
  bool skip_raw_string();
  std::size_t raw_string_opener(std::size_t at) const;
  std::size_t raw_string_end(std::size_t at, std::size_t opener);
  void char_literal();
  std::size_t skip_trivia(std::size_t from) const;
  bool attribute_starts() const;
  void attribute_trivia();
  std::size_t attribute_end();
  // Rare next to punctuation: kept out of the step loop, which it slows.
  [[gnu::noinline]] void attribute();
};

void RustLexer::step() {
  if (!at_stop<RustStops>()) return;
  const char c = text_[i_];
  switch (c) {
    case '/':
      if (peek(i_ + 1) == '*') {
        block_comment(true);
      } else if (peek(i_ + 1) == '/') {
        line_comment(2);
      } else {
        code();
      }
      break;
    case '\n':
      new_line();
      break;
    case '#':
      if (skip_raw_string()) break;
      if (attribute_starts()) {
        attribute();
      } else {
        code();
      }
      break;
    case '"':
      if (!skip_raw_string()) {
        i_ = string_end<'"', true, false>(i_);
        code_seen_ = true;
      }
      break;
    case '\'':
      char_literal();
      break;
    default:
      punct(c);
      code();
      break;
  }
}

// A raw string opens at an `r` that starts no identifier's tail (`for"x"`
// and `attr#"` open nothing), or at the `r` of a `br` whose `b` does.
bool RustLexer::raw_string_may_open(std::size_t r) const {
  if (!continues_identifier(r)) return true;
  return text_[r - 1] == 'b' && !continues_identifier(r - 1);
}

// Raw strings are recognised from their first `#` or quote, looking back at
// the `r`, so that the letters `r` and `b` need not stop the scan of code.
// An `r` before the cursor is always where a step of the lexer began: no
// string, comment, literal or attribute ends with one.
bool RustLexer::skip_raw_string() {
  if (i_ == 0 || text_[i_ - 1] != 'r' || !raw_string_may_open(i_ - 1)) {
    return false;
  }
  const std::size_t opener = raw_string_opener(i_ - 1);
  if (opener == 0) return false;
  i_ = raw_string_end(i_ - 1, opener);
  code_seen_ = true;
  return true;
}

// The length of `r`, its `#`s and the quote when a raw string opens at
// `at`, or 0.
std::size_t RustLexer::raw_string_opener(std::size_t at) const {
  std::size_t j = at + 1;
  while (j < n_ && text_[j] == '#') ++j;
  return j < n_ && text_[j] == '"' ? j + 1 - at : 0;
}

std::size_t RustLexer::raw_string_end(std::size_t at, std::size_t opener) {
  const std::size_t hashes = opener - 2;
  std::size_t j = at + opener;
  for (;;) {
    j = Stops<'"', '\n'>::next(text_, j);
    if (j >= n_) return n_;
    if (text_[j] == '\n') {
      line_feed_at(j);
      ++j;
      continue;
    }
    std::size_t k = j + 1;
    while (k < n_ && k - j - 1 < hashes && text_[k] == '#') ++k;
    if (k - j - 1 == hashes) return k;
    j = j + 1;
  }
}

// `'x'` and `'"'` are literals; `'a` in `&'a str` is a lifetime, of which
// only the quote is consumed.
void RustLexer::char_literal() {
  if (peek(i_ + 1) == '\\') {
    i_ = string_end<'\'', true, false>(i_);
  } else if (i_ + 1 < n_) {
    const std::size_t after = i_ + 1 + lexing::sequence_length(byte(i_ + 1));
    if (peek(after) == '\'') {
      if (text_[i_ + 1] == '\n') line_feed_at(i_ + 1);
      i_ = after + 1;
    } else {
      ++i_;
    }
  } else {
    ++i_;
  }
  code_seen_ = true;
}

// What the compiler skips between the tokens `#`, `!` and `[` of an
// attribute: whitespace and comments, from `from` on.
std::size_t RustLexer::skip_trivia(std::size_t from) const {
  std::size_t j = from;
  while (j < n_) {
    if (text_[j] == '/' && peek(j + 1) == '/') {
      const std::size_t feed = text_.find('\n', j);
      j = feed == k_npos ? n_ : feed;
    } else if (text_[j] == '/' && peek(j + 1) == '*') {
      std::size_t depth = 1;
      j += 2;
      while (j < n_ && depth > 0) {
        if (text_[j] == '/' && peek(j + 1) == '*') {
          ++depth;
          j += 2;
        } else if (text_[j] == '*' && peek(j + 1) == '/') {
          --depth;
          j += 2;
        } else {
          ++j;
        }
      }
    } else {
      std::size_t next = j;
      if (!util::is_whitespace(util::decode_at(text_, next))) break;
      j = next;
    }
  }
  return j;
}

bool RustLexer::attribute_starts() const {
  const char next = peek(i_ + 1);
  if (next == '[' || (next == '!' && peek(i_ + 2) == '[')) return true;
  // `# [a]` and `#! [a]` are attributes too.
  std::size_t j = skip_trivia(i_ + 1);
  if (peek(j) == '!') j = skip_trivia(j + 1);
  return peek(j) == '[';
}

// Consumes the whitespace and comments at the cursor inside an attribute.
void RustLexer::attribute_trivia() {
  const std::size_t end = skip_trivia(i_);
  while (i_ < end) {
    if (text_[i_] == '\n') {
      line_feed_at(i_);
      ++i_;
    } else if (text_[i_] == '/') {
      attribute_comment(true);
    } else {
      ++i_;
    }
  }
}

// Strings, raw strings, character literals and comments inside an
// attribute are passed over whole, so their brackets do not count.
std::size_t RustLexer::attribute_end() {
  std::size_t depth = 0;
  while (i_ < n_) {
    i_ = Stops<'"', '#', '\'', '/', '[', ']', '\n'>::next(text_, i_);
    if (i_ >= n_) break;
    switch (text_[i_]) {
      case '"':
        if (!skip_raw_string()) i_ = string_end<'"', true, false>(i_);
        break;
      case '#':
        if (!skip_raw_string()) ++i_;
        break;
      case '\'':
        char_literal();
        break;
      case '/':
        if (peek(i_ + 1) == '/' || peek(i_ + 1) == '*') {
          attribute_comment(true);
        } else {
          ++i_;
        }
        break;
      case '\n':
        line_feed_at(i_);
        ++i_;
        break;
      case '[':
        ++depth;
        ++i_;
        break;
      default:
        ++i_;
        if (--depth == 0) return i_;
        break;
    }
  }
  return n_;
}

void RustLexer::attribute() {
  const std::size_t start = i_;
  const Position at = position_at(start);
  ++i_;
  attribute_trivia();
  const bool inner = text_[i_] == '!';
  if (inner) {
    ++i_;
    attribute_trivia();
  }
  const std::size_t open = i_;
  const std::size_t comments_before = out_.comments.size();
  const std::size_t end = attribute_end();
  std::string_view text = text_.substr(open + 1, end - open - 1);
  // Cut off inside a comment, the text keeps the comment's last character.
  const bool ends_in_comment =
      out_.comments.size() > comments_before &&
      out_.comments.back().raw.data() + out_.comments.back().raw.size() ==
          text_.data() + end;
  if (!ends_in_comment && text.ends_with(']')) text.remove_suffix(1);
  add_attribute(start, at, end, text, inner);
}

}  // namespace

void lex_rust(std::string_view text, Extraction& out,
              const CommentFilter* filter) {
  RustLexer(text, out, filter).run();
}

}  // namespace hushtally::comments
