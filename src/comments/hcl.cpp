#include "comments/hcl.h"

#include <cstdint>
#include <optional>
#include <vector>

#include "comments/cursor.h"

namespace hushtally::comments {
namespace {

using lexing::Stops;

using CodeStops = Stops<'\n', '"', '#', '/', '<', '{', '}'>;
using QuotedStops = Stops<'"', '\\', '\n', '$', '%'>;
using HeredocStops = Stops<'\n', '$', '%'>;

// The template an interpolation stands in, to take up when it closes.
enum Template : std::uint8_t { quoted, heredoc };

bool is_marker_start(char c) {
  return c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool is_marker_char(char c) {
  return is_marker_start(c) || c == '-' || (c >= '0' && c <= '9');
}

bool is_trim_blank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

class HclLexer : lexing::Cursor {
 public:
  using Cursor::Cursor;

  void run() {
    while (i_ < n_) step();
  }

 private:
  void step();
  void brace(char c);
  void quoted_text(std::size_t from);
  bool heredoc_opener();
  void heredoc_text(std::size_t from, bool line_start);
  lexing::Interpolations interpolations_;
  // The markers of the heredocs open, innermost last.
  std::vector<std::string_view> markers_;
};

void HclLexer::step() {
  if (!at_stop<CodeStops>()) return;
  switch (text_[i_]) {
    case '\n':
      new_line();
      break;
    case '"':
      code_seen_ = true;
      quoted_text(i_ + 1);
      break;
    case '#':
      line_comment(1);
      break;
    case '/':
      if (peek(i_ + 1) == '/') {
        line_comment(2);
      } else if (peek(i_ + 1) == '*') {
        block_comment(false);
      } else {
        code();
      }
      break;
    case '<':
      if (!heredoc_opener()) code();
      break;
    default:  // a brace
      brace(text_[i_]);
      break;
  }
}

// In an interpolation braces nest, and the one that closes it takes its
// template up again; elsewhere a brace shapes blocks.
void HclLexer::brace(char c) {
  if (interpolations_.empty()) {
    punct(c);
    code();
    return;
  }
  if (c == '{') {
    interpolations_.nest();
    code();
    return;
  }
  const std::optional<std::uint8_t> closed = interpolations_.close();
  code();
  if (!closed) return;
  if (*closed == Template::quoted) {
    quoted_text(i_);
  } else {
    heredoc_text(i_, false);
  }
}

// The text of a quoted template from `from` up to its closing quote, a line
// feed (left for the code) or an interpolation, whose code follows.
void HclLexer::quoted_text(std::size_t from) {
  std::size_t j = from;
  for (;;) {
    j = QuotedStops::next(text_, j);
    if (j >= n_) {
      i_ = n_;
      return;
    }
    const char c = text_[j];
    if (c == '"') {
      i_ = j + 1;
      return;
    }
    if (c == '\n') {
      i_ = j;
      return;
    }
    if (c == '\\') {
      // A backslash escapes no line feed: the template ends there all the
      // same.
      j += peek(j + 1) == '\n' ? std::size_t{1} : std::size_t{2};
      continue;
    }
    if (peek(j + 1) == c) {  // `$$` or `%%`: text, whatever follows
      j += 2;
      continue;
    }
    if (peek(j + 1) == '{') {
      interpolations_.open(Template::quoted);
      i_ = j + 2;
      return;
    }
    ++j;
  }
}

// `<<` or `<<-`, a marker and the line's end at the cursor: the heredoc's
// body starts on the next line.
bool HclLexer::heredoc_opener() {
  if (peek(i_ + 1) != '<') return false;
  std::size_t j = i_ + 2;
  if (peek(j) == '-') ++j;
  const std::size_t start = j;
  if (!is_marker_start(peek(j))) return false;
  while (j < n_ && is_marker_char(text_[j])) ++j;
  const std::size_t end = j;
  if (peek(j) == '\r') ++j;
  if (peek(j) != '\n') return false;
  markers_.push_back(text_.substr(start, end - start));
  i_ = j;
  new_line();
  heredoc_text(i_, true);
  return true;
}

// Heredoc text from `from`, at a line's start or after an interpolation,
// up to its closing marker line (the marker left for the code, so that the
// line goes on as code) or an interpolation, whose code follows.
void HclLexer::heredoc_text(std::size_t from, bool line_start) {
  std::size_t j = from;
  for (;;) {
    if (line_start) {
      std::size_t k = j;
      while (k < n_ && is_trim_blank(text_[k])) ++k;
      const std::string_view marker = markers_.back();
      std::size_t after = k + marker.size();
      if (text_.substr(k, marker.size()) == marker) {
        while (after < n_ && is_trim_blank(text_[after])) ++after;
        if (after == n_ || text_[after] == '\n') {
          markers_.pop_back();
          code_seen_ = true;
          i_ = after;
          return;
        }
      }
      line_start = false;
    }
    j = HeredocStops::next(text_, j);
    if (j >= n_) {
      i_ = n_;
      return;
    }
    const char c = text_[j];
    if (c == '\n') {
      line_feed_at(j);
      ++j;
      line_start = true;
      continue;
    }
    if (peek(j + 1) == c) {
      j += 2;
      continue;
    }
    if (peek(j + 1) == '{') {
      interpolations_.open(Template::heredoc);
      code_seen_ = true;
      i_ = j + 2;
      return;
    }
    ++j;
  }
}

}  // namespace

void lex_hcl(std::string_view text, Extraction& out,
             const CommentFilter* filter) {
  HclLexer(text, out, filter).run();
}

}  // namespace hushtally::comments
