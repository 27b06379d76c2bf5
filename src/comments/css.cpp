#include "comments/css.h"

#include "comments/cursor.h"

namespace hushtally::comments {
namespace {

using lexing::Stops;

enum class Dialect : std::uint8_t { css, scss, less, sass };

bool has_line_comments(Dialect dialect) {
  return dialect != Dialect::css;
}
bool interpolates(Dialect dialect) {
  return dialect == Dialect::scss || dialect == Dialect::sass;
}

bool is_name_byte(unsigned char b) {
  return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') ||
         (b >= '0' && b <= '9') || b == '-' || b == '_' || b >= 0x80;
}

using CodeStops = Stops<'\n', '/', '"', '\'', '('>;
using InterpolationStops = Stops<'\n', '/', '"', '\'', '(', '{', '}'>;

class CssLexer : lexing::Cursor {
 public:
  CssLexer(std::string_view text, Extraction& out, const CommentFilter* filter,
           Dialect dialect)
      : Cursor(text, out, filter), dialect_(dialect) {}

  void run() {
    while (i_ < n_) {
      if (strings_.empty()) {
        step<CodeStops>();
      } else {
        step<InterpolationStops>();
      }
    }
  }

 private:
  template <typename S>
  void step() {
    if (!at_stop<S>()) return;
    const char c = text_[i_];
    switch (c) {
      case '\n':
        new_line();
        break;
      case '/':
        if (peek(i_ + 1) == '*') {
          block();
        } else if (peek(i_ + 1) == '/' && has_line_comments(dialect_)) {
          line_comment(2);
        } else {
          code();
        }
        break;
      case '"':
        string_from(i_ + 1, '"');
        break;
      case '\'':
        string_from(i_ + 1, '\'');
        break;
      case '(':
        paren();
        break;
      case '{':
        strings_.nest();
        code();
        break;
      default:  // '}', a stop only inside an interpolation
        if (const std::optional<std::uint8_t> quote = strings_.close()) {
          string_from(i_ + 1, static_cast<char>(*quote));
        } else {
          code();
        }
        break;
    }
  }

  void block() {
    if (dialect_ == Dialect::sass) {
      if (const std::size_t end = indented_end(); end != lexing::k_npos) {
        delimited_comment(end, i_ + 2, end);
        return;
      }
    }
    block_comment(false);
  }

  // Sass: where a `/*` at the cursor that no `*/` closes within the lines
  // indented below its own ends: the end of the last of them (before its
  // line break); k_npos when a `*/` closes it there.
  std::size_t indented_end() const {
    const std::size_t indent = blanks_at(line_start_);
    std::size_t from = i_ + 2;
    for (;;) {
      const std::size_t feed = text_.find('\n', from);
      const std::size_t stop = feed == lexing::k_npos ? n_ : feed;
      if (text_.substr(from, stop - from).find("*/") != lexing::k_npos) {
        return lexing::k_npos;
      }
      std::size_t end = stop;
      while (end > i_ + 2 && text_[end - 1] == '\r') --end;
      if (feed == lexing::k_npos) return end;
      // The next line that is not blank goes on with it if it is indented
      // deeper.
      std::size_t next = feed + 1;
      for (;;) {
        const std::size_t content = next + blanks_at(next);
        if (content >= n_) return end;
        if (text_[content] == '\n' ||
            (text_[content] == '\r' && peek(content + 1) == '\n')) {
          next = text_.find('\n', content) + 1;
          continue;
        }
        if (content - next <= indent) return end;
        break;
      }
      from = next;
    }
  }

  std::size_t blanks_at(std::size_t from) const {
    std::size_t k = from;
    while (k < n_ && (text_[k] == ' ' || text_[k] == '\t')) ++k;
    return k - from;
  }

  // The string whose text goes on at `from`, up to its `quote`, or a line
  // feed (left for the code), or the `#{` of an interpolation.
  void string_from(std::size_t from, char quote) {
    code_seen_ = true;
    std::size_t j = from;
    for (;;) {
      j = Stops<'"', '\'', '\\', '\n', '#'>::next(text_, j);
      if (j >= n_) {
        i_ = n_;
        return;
      }
      const char c = text_[j];
      if (c == '\n') {
        i_ = j;
        return;
      }
      if (c == '\\') {
        if (peek(j + 1) == '\n') line_feed_at(j + 1);
        j += 2;
        continue;
      }
      if (c == '#') {
        if (interpolates(dialect_) && peek(j + 1) == '{') {
          strings_.open(static_cast<std::uint8_t>(quote));
          i_ = j + 2;
          return;
        }
        ++j;
        continue;
      }
      if (c == quote) {
        i_ = j + 1;
        return;
      }
      ++j;
    }
  }

  // A '(' after `url`: an unquoted URL runs to its ')' or the line's end.
  void paren() {
    const bool after_url = i_ >= 3 && (text_[i_ - 3] | 0x20) == 'u' &&
                           (text_[i_ - 2] | 0x20) == 'r' &&
                           (text_[i_ - 1] | 0x20) == 'l' &&
                           (i_ == 3 || !is_name_byte(byte(i_ - 4)));
    code();
    if (!after_url) return;
    std::size_t j = i_;
    while (j < n_ && (text_[j] == ' ' || text_[j] == '\t')) ++j;
    if (j < n_ && (text_[j] == '"' || text_[j] == '\'')) return;
    while (j < n_ && text_[j] != ')' && text_[j] != '\n') {
      j += text_[j] == '\\' && j + 1 < n_ && text_[j + 1] != '\n' ? 2u : 1u;
    }
    i_ = j < n_ && text_[j] == ')' ? j + 1 : j;
  }

  Dialect dialect_;
  // The interpolations open in strings, each of the quote to take up again.
  lexing::Interpolations strings_;
};

}  // namespace

void lex_css(std::string_view text, Extraction& out,
             const CommentFilter* filter) {
  CssLexer(text, out, filter, Dialect::css).run();
}

void lex_scss(std::string_view text, Extraction& out,
              const CommentFilter* filter) {
  CssLexer(text, out, filter, Dialect::scss).run();
}

void lex_less(std::string_view text, Extraction& out,
              const CommentFilter* filter) {
  CssLexer(text, out, filter, Dialect::less).run();
}

void lex_sass(std::string_view text, Extraction& out,
              const CommentFilter* filter) {
  CssLexer(text, out, filter, Dialect::sass).run();
}

}  // namespace hushtally::comments
