#include "comments/php.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "comments/cursor.h"

namespace hushtally::comments {
namespace {

using lexing::k_npos;
using lexing::Stops;

using CodeStops = Stops<'\n', '/', '#', '"', '\'', '`', '<', '?'>;
// From the first recorded comment on, and inside an interpolation, where
// braces nest.
using PunctStops = Stops<'\n', '/', '#', '"', '\'', '`', '<', '?', '(', ')',
                         '[', ']', '{', '}', ';'>;
using InterpolationStops =
    Stops<'\n', '/', '#', '"', '\'', '`', '<', '?', '{', '}'>;

bool is_label_byte(unsigned char b) {
  return b >= 0x80 || b == '_' || (b >= 'a' && b <= 'z') ||
         (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9');
}

bool is_label_start(unsigned char b) {
  return is_label_byte(b) && !(b >= '0' && b <= '9');
}

// A construct open around the cursor: the code of an interpolation, a
// "..." or `...` string, or a heredoc's body (a nowdoc's too). Kept on a
// stack in memory, so no depth of nesting can overflow the call stack.
enum class Kind : std::uint8_t { code, quoted, heredoc };

struct Frame {
  Kind kind = Kind::code;
  char closer = '"';         // quoted
  std::string_view label;    // heredoc
  bool interpolates = true;  // heredoc: false for a nowdoc
  bool line_start = true;    // heredoc: at the start of a body line
  std::size_t depth = 0;     // code: braces open inside
};

class PhpLexer : lexing::Cursor {
 public:
  using Cursor::Cursor;

  void run() {
    while (i_ < n_) {
      if (html_) {
        html();
      } else if (!frames_.empty() && frames_.back().kind == Kind::code) {
        step<InterpolationStops>();
      } else if (!frames_.empty()) {
        if (frames_.back().kind == Kind::quoted) {
          quoted_text();
        } else {
          heredoc_text();
        }
      } else if (out_.comments.empty()) {
        step<CodeStops>();
      } else {
        step<PunctStops>();
      }
    }
  }

 private:
  template <typename S>
  void step();
  void html();
  std::size_t comment_limit(std::size_t from) const;
  void quoted_text();
  bool interpolation_at(std::size_t j);
  bool heredoc_opener();
  void heredoc_text();
  bool closes(const Frame& frame, std::size_t& after) const;
  void brace(char c);
  Frame& open(Kind kind) {
    Frame& frame = frames_.emplace_back();
    frame.kind = kind;
    return frame;
  }

  bool html_ = true;
  std::vector<Frame> frames_;  // innermost last
};

template <typename S>
void PhpLexer::step() {
  if (!at_stop<S>()) return;
  const char c = text_[i_];
  switch (c) {
    case '\n':
      new_line();
      break;
    case '/':
      if (peek(i_ + 1) == '*') {
        block_comment(false);
      } else if (peek(i_ + 1) == '/') {
        line_comment(2, comment_limit(i_ + 2));
      } else {
        code();
      }
      break;
    case '#':
      // `#[` opens an attribute, which is code.
      if (peek(i_ + 1) == '[') {
        code();
      } else {
        line_comment(1, comment_limit(i_ + 1));
      }
      break;
    case '\'':
      i_ = string_end<'\'', true, false>(i_);
      code_seen_ = true;
      break;
    case '"':
    case '`':
      open(Kind::quoted).closer = c;
      code();
      break;
    case '<':
      if (!heredoc_opener()) code();
      break;
    case '?':
      // A closing tag; one line feed right after it belongs to it.
      if (peek(i_ + 1) == '>' && frames_.empty()) {
        i_ += 2;
        if (peek(i_) == '\n') {
          new_line();
        } else if (peek(i_) == '\r' && peek(i_ + 1) == '\n') {
          ++i_;
          new_line();
        }
        html_ = true;
        code_seen_ = true;
      } else {
        code();
      }
      break;
    default:
      brace(c);
      break;
  }
}

// Inline HTML from the cursor up to the next opening tag: `<?php` (in any
// case) before whitespace or the end, or `<?=`. A bare `<?` opens nothing,
// as with short_open_tag off, PHP's default in its production settings.
void PhpLexer::html() {
  std::size_t j = i_;
  std::size_t code = n_;
  for (; (j = text_.find("<?", j)) != k_npos; j += 2) {
    if (peek(j + 2) == '=') {
      code = j + 3;
      break;
    }
    const std::string_view word = text_.substr(j + 2, 3);
    const char after = peek(j + 5);
    if (word.size() == 3 && (word[0] | 0x20) == 'p' &&
        (word[1] | 0x20) == 'h' && (word[2] | 0x20) == 'p' &&
        (j + 5 == n_ || after == ' ' || after == '\t' || after == '\n' ||
         after == '\r')) {
      code = j + 5;
      break;
    }
  }
  for (std::size_t feed = text_.find('\n', i_); feed < code;
       feed = text_.find('\n', feed + 1)) {
    line_feed_at(feed);
  }
  i_ = code;
  html_ = false;
  code_seen_ = true;
}

// Where a `//` or `#` comment whose text starts at `from` ends: at a `?>`
// before its line's end, or at the line's end (left to the caller).
std::size_t PhpLexer::comment_limit(std::size_t from) const {
  const std::size_t feed = std::min(text_.find('\n', from), n_);
  const std::size_t close = text_.substr(0, feed).find("?>", from);
  return close == k_npos ? feed : close;
}

// Inside "..." or `...`: up to its closing quote, or an interpolation.
void PhpLexer::quoted_text() {
  const char closer = frames_.back().closer;
  std::size_t j = i_;
  for (;;) {
    j = closer == '"' ? Stops<'"', '\\', '{', '$', '\n'>::next(text_, j)
                      : Stops<'`', '\\', '{', '$', '\n'>::next(text_, j);
    if (j >= n_) {
      i_ = n_;
      return;
    }
    const char c = text_[j];
    if (c == '\n' || c == '\\') {
      j = past_feed_or_escape(j);
    } else if (c == closer) {
      frames_.pop_back();
      i_ = j + 1;
      code_seen_ = true;
      return;
    } else if (interpolation_at(j)) {
      return;
    } else {
      ++j;
    }
  }
}

// Whether an interpolation whose code follows opens at `j`: "{$" and "${".
// If so, its code is on the stack and the cursor after its opening.
bool PhpLexer::interpolation_at(std::size_t j) {
  std::size_t code = 0;
  if (text_[j] == '{' && peek(j + 1) == '$') {
    code = j + 1;
  } else if (text_[j] == '$' && peek(j + 1) == '{') {
    code = j + 2;
  }
  if (code == 0) return false;
  open(Kind::code);
  i_ = code;
  code_seen_ = true;
  return true;
}

// `<<<` at the cursor: a heredoc (its label bare or in double quotes) or a
// nowdoc (in single quotes), the label right before the line's end. Its
// body starts on the next line.
bool PhpLexer::heredoc_opener() {
  if (peek(i_ + 1) != '<' || peek(i_ + 2) != '<') return false;
  std::size_t j = i_ + 3;
  while (j < n_ && (text_[j] == ' ' || text_[j] == '\t')) ++j;
  const char quote = peek(j);
  if (quote == '\'' || quote == '"') ++j;
  const std::size_t start = j;
  if (j >= n_ || !is_label_start(byte(j))) return false;
  while (j < n_ && is_label_byte(byte(j))) ++j;
  const std::string_view label = text_.substr(start, j - start);
  if (quote == '\'' || quote == '"') {
    if (peek(j) != quote) return false;
    ++j;
  }
  if (peek(j) == '\r') ++j;
  if (peek(j) != '\n') return false;
  line_feed_at(j);
  i_ = j + 1;
  code_seen_ = true;
  Frame& frame = open(Kind::heredoc);
  frame.label = label;
  frame.interpolates = quote != '\'';
  return true;
}

// Whether the body line at the cursor closes `frame`: blanks, its label
// and no character a label may hold; `after` is just past the label.
bool PhpLexer::closes(const Frame& frame, std::size_t& after) const {
  std::size_t j = i_;
  while (j < n_ && (text_[j] == ' ' || text_[j] == '\t')) ++j;
  if (text_.substr(j, frame.label.size()) != frame.label) return false;
  after = j + frame.label.size();
  return after >= n_ || !is_label_byte(byte(after));
}

// A heredoc's body, line by line, up to the line its label closes; the code
// after the label follows. In a heredoc an interpolation's code follows.
void PhpLexer::heredoc_text() {
  for (;;) {
    Frame& frame = frames_.back();
    if (frame.line_start) {
      std::size_t after = 0;
      if (closes(frame, after)) {
        frames_.pop_back();
        i_ = after;
        code_seen_ = true;
        return;
      }
      frame.line_start = false;
    }
    std::size_t j = i_;
    for (;;) {
      j = frame.interpolates ? Stops<'\\', '{', '$', '\n'>::next(text_, j)
                             : std::min(text_.find('\n', j), n_);
      if (j >= n_) {
        i_ = n_;
        return;
      }
      if (text_[j] == '\n') break;
      if (text_[j] == '\\') {
        // No escape joins lines: the next line may close the body.
        j += peek(j + 1) == '\n' ? 1u : 2u;
      } else if (interpolation_at(j)) {
        return;
      } else {
        ++j;
      }
    }
    line_feed_at(j);
    i_ = j + 1;
    frame.line_start = true;
  }
}

// Punctuation of code, and the braces of an interpolation's code: nesting,
// or the one that takes its string up again.
void PhpLexer::brace(char c) {
  if (!frames_.empty()) {
    Frame& frame = frames_.back();
    if (c == '{') {
      ++frame.depth;
    } else if (frame.depth > 0) {
      --frame.depth;
    } else {
      frames_.pop_back();
      ++i_;
      code_seen_ = true;
      return;
    }
  } else {
    punct(c);
  }
  code();
}

}  // namespace

void lex_php(std::string_view text, Extraction& out,
             const CommentFilter* filter) {
  PhpLexer(text, out, filter).run();
}

}  // namespace hushtally::comments
