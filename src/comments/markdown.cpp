#include "comments/markdown.h"

#include <algorithm>
#include <optional>

#include "comments/cursor.h"

namespace hushtally::comments {
namespace {

using lexing::k_npos;

using InlineStops = lexing::Stops<'\n', '`', '<', '\\'>;

bool is_blank(char c) {
  return c == ' ' || c == '\t';
}

bool is_ascii_punctuation(char c) {
  return (c >= '!' && c <= '/') || (c >= ':' && c <= '@') ||
         (c >= '[' && c <= '`') || (c >= '{' && c <= '~');
}

// Whether [from, end) holds only blanks (and the CR of a CR LF).
bool is_blank_run(std::string_view text, std::size_t from, std::size_t end) {
  for (std::size_t k = from; k < end; ++k) {
    if (!is_blank(text[k]) && !(text[k] == '\r' && k + 1 == end)) return false;
  }
  return true;
}

std::size_t line_end(std::string_view text, std::size_t from) {
  const std::size_t feed = text.find('\n', from);
  return feed == k_npos ? text.size() : feed;
}

// The run of `c` at `at` in [at, end).
std::size_t run_length(std::string_view text, std::size_t at, std::size_t end,
                       char c) {
  std::size_t k = at;
  while (k < end && text[k] == c) ++k;
  return k - at;
}

struct Fence {
  char ch = '`';
  std::size_t length = 3;
};

class MarkdownLexer : lexing::Cursor {
 public:
  using Cursor::Cursor;

  void run() {
    for (std::uint32_t n = markdown_front_matter_lines(text_); n > 0; --n) {
      i_ = line_end(text_, i_);
      if (i_ < n_) new_line();
    }
    while (i_ < n_) {
      if (resume_inline_) {
        inline_text();
      } else {
        block_line();
      }
    }
  }

 private:
  void block_line();
  void skip_line(std::size_t end);
  std::size_t list_item(std::size_t first, std::size_t end, std::size_t indent);
  void inline_text();
  void code_span();
  void html_comment(bool block);
  std::size_t paragraph_end();

  std::optional<Fence> fence_;
  std::size_t list_indent_ = 0;     // the content column of the list item
  bool paragraph_ = false;          // the last line was paragraph text
  bool resume_inline_ = false;      // the cursor is inside a line's text
  std::size_t paragraph_from_ = 0;  // paragraph_end's last question
  std::size_t paragraph_end_ = 0;   // and answer
};

// A line from its start: its container markers, then a code block line, a
// fence, a blank line, or text.
void MarkdownLexer::block_line() {
  const std::size_t end = line_end(text_, i_);
  std::size_t p = i_;
  // Block quote markers: up to three spaces, `>`, and one blank.
  for (;;) {
    std::size_t q = p;
    while (q < end && q - p < 3 && text_[q] == ' ') ++q;
    if (q >= end || text_[q] != '>') break;
    p = q + 1;
    if (p < end && is_blank(text_[p])) ++p;
    code_seen_ = true;
  }
  std::size_t indent = 0;
  std::size_t first = p;
  for (; first < end && is_blank(text_[first]); ++first) {
    indent = text_[first] == '\t' ? indent + 4 - indent % 4 : indent + 1;
  }
  if (fence_) {
    const std::size_t run = run_length(text_, first, end, fence_->ch);
    if (indent <= list_indent_ + 3 && run >= fence_->length &&
        is_blank_run(text_, first + run, end)) {
      fence_.reset();
    }
    skip_line(end);
    return;
  }
  if (is_blank_run(text_, first, end)) {
    paragraph_ = false;
    skip_line(end);
    return;
  }
  const std::size_t content = list_item(first, end, indent);
  if (content == first && !paragraph_ && indent < list_indent_) {
    list_indent_ = 0;
  }
  if (content == first && !paragraph_ && indent >= list_indent_ + 4) {
    skip_line(end);  // an indented code block
    return;
  }
  if (content != first || indent <= list_indent_ + 3) {
    const char c = peek(content);
    const std::size_t run =
        (c == '`' || c == '~') ? run_length(text_, content, end, c) : 0;
    if (run >= 3 &&
        (c == '~' ||
         text_.substr(content + run, end - content - run).find('`') ==
             k_npos)) {
      fence_ = Fence{c, run};
      paragraph_ = false;
      skip_line(end);
      return;
    }
  }
  const bool heading = peek(content) == '#';
  i_ = content;
  if (content != first) code_seen_ = true;
  if (text_.substr(content, 4) == "<!--") html_comment(true);
  paragraph_ = !heading;
  resume_inline_ = true;
}

void MarkdownLexer::skip_line(std::size_t end) {
  i_ = end;
  if (i_ < n_) new_line();
}

// Where the content of a list item whose marker stands at `first` starts,
// and the item's content column noted; `first` when no marker stands there.
std::size_t MarkdownLexer::list_item(std::size_t first, std::size_t end,
                                     std::size_t indent) {
  if (indent > list_indent_ + 3) return first;
  std::size_t k = first;
  const char c = text_[k];
  if (c == '-' || c == '+' || c == '*') {
    ++k;
  } else {
    while (k < end && k - first < 9 && text_[k] >= '0' && text_[k] <= '9') {
      ++k;
    }
    if (k == first || k >= end || (text_[k] != '.' && text_[k] != ')')) {
      return first;
    }
    ++k;
  }
  if (k < end && !is_blank(text_[k]) && text_[k] != '\r') return first;
  std::size_t content = k;
  while (content < end && is_blank(text_[content])) ++content;
  const std::size_t spaces = content - k;
  const std::size_t width =
      k - first + (spaces == 0 || spaces > 4 ? 1 : spaces);
  list_indent_ = indent + width;
  if (spaces > 4 || content >= end) return k;
  return content;
}

// The text of a line from the cursor to its line feed, where the next line
// starts again as a block.
void MarkdownLexer::inline_text() {
  while (i_ < n_) {
    if (!at_stop<InlineStops>()) continue;
    switch (text_[i_]) {
      case '\n':
        new_line();
        resume_inline_ = false;
        return;
      case '\\':
        if (is_ascii_punctuation(peek(i_ + 1))) ++i_;
        code();
        break;
      case '`':
        code_span();
        break;
      default:  // '<'
        if (text_.substr(i_, 4) == "<!--") {
          html_comment(false);
        } else {
          code();
        }
        break;
    }
  }
  resume_inline_ = false;
}

// The run of backticks at the cursor opens a code span when a run of as
// many closes it before the paragraph ends; else it is text.
void MarkdownLexer::code_span() {
  const std::size_t length = run_length(text_, i_, n_, '`');
  const std::size_t limit = paragraph_end();
  std::size_t j = i_ + length;
  for (;;) {
    j = text_.find('`', j);
    if (j == k_npos || j >= limit) {
      i_ += length;
      code_seen_ = true;
      return;
    }
    const std::size_t run = run_length(text_, j, n_, '`');
    if (run == length) break;
    j += run;
  }
  for (std::size_t f = text_.find('\n', i_); f < j;
       f = text_.find('\n', f + 1)) {
    line_feed_at(f);
  }
  i_ = j + length;
  code_seen_ = true;
}

// The `<!--` at the cursor: a comment through its `-->`, which a block
// finds anywhere after and a paragraph's comment before the paragraph
// ends; else text.
void MarkdownLexer::html_comment(bool block) {
  std::size_t end = k_npos;
  std::size_t closer = 3;
  if (peek(i_ + 4) == '>') {
    end = i_ + 5;
  } else if (peek(i_ + 4) == '-' && peek(i_ + 5) == '>') {
    end = i_ + 6;
  } else {
    const std::size_t found = text_.find("-->", i_ + 4);
    if (found != k_npos) end = found + 3;
  }
  if (!block && (end == k_npos || end > paragraph_end())) {
    code();
    return;
  }
  if (end == k_npos) {
    end = n_;
    closer = 0;
  }
  // In `<!-->` the closer overlaps the opener.
  const std::size_t body = end - (i_ + 4);
  delimited_comment(end, i_ + 4, end - std::min(closer, body));
  code_seen_ = true;
}

// The start of the first blank line after the cursor's, or the end of the
// text: where the paragraph the cursor is in ends.
std::size_t MarkdownLexer::paragraph_end() {
  if (i_ >= paragraph_from_ && i_ < paragraph_end_) return paragraph_end_;
  paragraph_from_ = i_;
  std::size_t j = text_.find('\n', i_);
  while (j != k_npos) {
    const std::size_t end = line_end(text_, j + 1);
    if (is_blank_run(text_, j + 1, end)) {
      paragraph_end_ = j + 1;
      return paragraph_end_;
    }
    j = end == n_ ? k_npos : end;
  }
  paragraph_end_ = n_;
  return n_;
}

// Whether the line [from, end) is a fence of `c` (three of them) with only
// blanks after.
bool is_fence_line(std::string_view text, std::size_t from, std::size_t end,
                   char c) {
  return end - from >= 3 && run_length(text, from, end, c) == 3 &&
         is_blank_run(text, from + 3, end);
}

}  // namespace

void lex_markdown(std::string_view text, Extraction& out,
                  const CommentFilter* filter) {
  MarkdownLexer(text, out, filter).run();
}

std::uint32_t markdown_front_matter_lines(std::string_view text) {
  const char c = text.empty() ? '\0' : text.front();
  if (c != '-' && c != '+') return 0;
  std::size_t end = line_end(text, 0);
  if (!is_fence_line(text, 0, end, c)) return 0;
  std::uint32_t lines = 1;
  while (end < text.size()) {
    const std::size_t start = end + 1;
    end = line_end(text, start);
    ++lines;
    if (is_fence_line(text, start, end, c) ||
        (c == '+' && is_fence_line(text, start, end, '.'))) {
      return lines;
    }
  }
  return 0;
}

}  // namespace hushtally::comments
