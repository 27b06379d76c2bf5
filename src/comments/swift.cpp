#include "comments/swift.h"

#include <optional>

#include "comments/cursor.h"

namespace hushtally::comments {
namespace {

using lexing::Stops;

using CodeStops = Stops<'\n', '/', '"', '#', '`'>;
// Parentheses matter only in an interpolation's code.
using InterpolationStops = Stops<'\n', '/', '"', '#', '`', '(', ')'>;

// What a string needs to be taken up again after an interpolation.
struct StringForm {
  std::size_t hashes = 0;  // of its extended delimiter
  bool lines = false;      // `"""`: it goes on over line feeds
};

class SwiftLexer : lexing::Cursor {
 public:
  using Cursor::Cursor;

  void run() {
    while (i_ < n_) {
      if (interpolations_.empty()) {
        step<CodeStops>();
      } else {
        step<InterpolationStops>();
      }
    }
  }

 private:
  template <typename S>
  void step();
  void hashes();
  bool hashes_follow(std::size_t at, std::size_t count) const;
  void open_string(std::size_t quote, std::size_t count);
  void string_text(const StringForm& form, std::size_t from);
  void regex(std::size_t slash, std::size_t count);

  lexing::BasicInterpolations<StringForm> interpolations_;
};

template <typename S>
void SwiftLexer::step() {
  if (!at_stop<S>()) return;
  switch (text_[i_]) {
    case '\n':
      // A one-line string and the interpolations in it end here.
      while (!interpolations_.empty() && !interpolations_.innermost().lines) {
        interpolations_.drop_to(interpolations_.size() - 1);
      }
      new_line();
      break;
    case '/':
      slash_comment(true);
      break;
    case '"':
      open_string(i_, 0);
      break;
    case '#':
      hashes();
      break;
    case '`':
      i_ = backticks_end(i_);
      code_seen_ = true;
      break;
    case '(':
      interpolations_.nest();
      code();
      break;
    default:  // ')'
      if (const std::optional<StringForm> form = interpolations_.close()) {
        string_text(*form, i_ + 1);
      } else {
        code();
      }
      break;
  }
}

// A run of `#`: the delimiter of an extended string or regex literal, or
// code (`#if`, `#selector`).
void SwiftLexer::hashes() {
  std::size_t j = i_;
  while (j < n_ && text_[j] == '#') ++j;
  const std::size_t count = j - i_;
  if (peek(j) == '"') {
    open_string(j, count);
  } else if (peek(j) == '/' && peek(j + 1) != '/' && peek(j + 1) != '*') {
    regex(j, count);
  } else {
    i_ = j;
    code_seen_ = true;
  }
}

bool SwiftLexer::hashes_follow(std::size_t at, std::size_t count) const {
  for (std::size_t k = 0; k < count; ++k) {
    if (peek(at + k) != '#') return false;
  }
  return true;
}

void SwiftLexer::open_string(std::size_t quote, std::size_t count) {
  if (peek(quote + 1) == '"' && peek(quote + 2) == '"') {
    string_text({count, true}, quote + 3);
  } else {
    string_text({count, false}, quote + 1);
  }
}

// The text of a string of `form` from `from` on, up to its end or into the
// code of its next interpolation. A one-line string ends at a line feed,
// left for the step loop.
void SwiftLexer::string_text(const StringForm& form, std::size_t from) {
  code_seen_ = true;
  std::size_t j = from;
  for (;;) {
    j = Stops<'"', '\\', '\n'>::next(text_, j);
    if (j >= n_) {
      i_ = n_;
      return;
    }
    switch (text_[j]) {
      case '\n':
        if (!form.lines) {
          i_ = j;
          return;
        }
        line_feed_at(j);
        ++j;
        break;
      case '\\': {
        if (!hashes_follow(j + 1, form.hashes)) {
          ++j;
          break;
        }
        std::size_t k = j + 1 + form.hashes;
        if (peek(k) == '(') {
          interpolations_.open(form);
          i_ = k + 1;
          return;
        }
        // The escaped character; a line feed (a multi-line string's line
        // continuation) is left for the loop to count.
        if (k < n_ && text_[k] != '\n') k += lexing::sequence_length(byte(k));
        j = k;
        break;
      }
      default:
        if (form.lines) {
          if (peek(j + 1) == '"' && peek(j + 2) == '"' &&
              hashes_follow(j + 3, form.hashes)) {
            i_ = j + 3 + form.hashes;
            return;
          }
        } else if (hashes_follow(j + 1, form.hashes)) {
          i_ = j + 1 + form.hashes;
          return;
        }
        ++j;
        break;
    }
  }
}

// The extended regex literal whose `/` follows `count` hashes at `slash`,
// through its `/` and as many `#`. One whose opening ends its line goes on
// over lines; any other ends at a line feed.
void SwiftLexer::regex(std::size_t slash, std::size_t count) {
  std::size_t j = slash + 1;
  while (j < n_ && (text_[j] == ' ' || text_[j] == '\t' || text_[j] == '\r')) {
    ++j;
  }
  const bool lines = j >= n_ || text_[j] == '\n';
  code_seen_ = true;
  j = slash + 1;
  for (;;) {
    j = Stops<'/', '\\', '\n'>::next(text_, j);
    if (j >= n_) {
      i_ = n_;
      return;
    }
    switch (text_[j]) {
      case '\n':
        if (!lines) {
          i_ = j;
          return;
        }
        line_feed_at(j);
        ++j;
        break;
      case '\\':
        ++j;
        if (j < n_ && text_[j] != '\n') j += lexing::sequence_length(byte(j));
        break;
      default:
        if (hashes_follow(j + 1, count)) {
          i_ = j + 1 + count;
          return;
        }
        ++j;
        break;
    }
  }
}

}  // namespace

void lex_swift(std::string_view text, Extraction& out,
               const CommentFilter* filter) {
  SwiftLexer(text, out, filter).run();
}

}  // namespace hushtally::comments
