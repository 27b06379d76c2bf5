#include "comments/python_blocks.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "comments/cursor.h"
#include "comments/lexer.h"

namespace hushtally::comments {
namespace {

using lexing::k_npos;
using BlockStops = lexing::Stops<'\n', '\r', '"', '\'', '#', '\\', '(', ')',
                                 '[', ']', '{', '}', ':'>;
// Python ends a line at LF, CR LF and a lone CR alike; only LF counts one.
using LineBreaks = lexing::Stops<'\n', '\r'>;

struct Keyword {
  std::string_view word;
  Clause clause;
};

constexpr std::array<Keyword, 14> k_keywords = {{
    {"def", Clause::def},
    {"class", Clause::class_def},
    {"if", Clause::if_clause},
    {"elif", Clause::elif_clause},
    {"else", Clause::else_clause},
    {"try", Clause::try_clause},
    {"except", Clause::except_clause},
    {"finally", Clause::finally_clause},
    {"for", Clause::for_loop},
    {"while", Clause::while_loop},
    {"with", Clause::with_block},
    {"match", Clause::match_block},
    {"case", Clause::case_clause},
    {"async", Clause::other},
}};

bool is_word_byte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
         (c >= '0' && c <= '9') || c == '_' ||
         static_cast<unsigned char>(c) >= 0x80;
}

// Groups the lines of a text into statements as Python's tokenizer does:
// a line break ends one only outside brackets and strings and when no
// backslash continues the line.
class StatementReader : lexing::Cursor {
 public:
  StatementReader(std::string_view text, Extraction& unused)
      : Cursor(text, unused, nullptr) {}

  void run(std::vector<Statement>& statements,
           std::vector<std::uint32_t>& glued) {
    statements_ = &statements;
    glued_ = &glued;
    while (i_ < n_) {
      if (at_line_start_) {
        start_line();
        continue;
      }
      i_ = BlockStops::next(text_, i_);
      if (i_ >= n_) break;
      step(text_[i_]);
    }
    if (open_) close_statement(n_);
  }

 private:
  void step(char c) {
    switch (c) {
      case '\n':
        line_end();
        break;
      case '\r':
        // Before a line feed it is that line break's; alone it is one.
        if (peek(i_ + 1) == '\n') {
          ++i_;
        } else {
          line_end();
        }
        break;
      case '"':
      case '\'':
        string(c);
        break;
      case '#':
        comment_at_ = i_;
        i_ = LineBreaks::next(text_, i_);
        break;
      case '\\':
        backslash();
        break;
      case '(':
      case '[':
      case '{':
        ++depth_;
        ++i_;
        break;
      case ')':
      case ']':
      case '}':
        if (depth_ > 0) --depth_;
        ++i_;
        break;
      default:  // ':'
        if (depth_ == 0) {
          last_colon_ = i_;
          if (colon_line_ == 0) colon_line_ = line();
        }
        ++i_;
        break;
    }
  }

  std::uint32_t line() const { return util::saturate_u32(line_); }

  // At the start of a line no statement continues onto: its indentation,
  // and the statement it starts unless it is blank or only a comment.
  void start_line() {
    at_line_start_ = false;
    std::uint32_t column = 0;
    for (; i_ < n_; ++i_) {
      const char c = text_[i_];
      if (c == ' ') {
        column = util::saturating_add(column, 1);
      } else if (c == '\t') {
        column = util::saturating_add(column - column % 8, 8);
      } else if (c == '\f') {
        column = 0;
      } else {
        break;
      }
    }
    const char c = peek(i_);
    if (i_ >= n_ || c == '\n' || c == '\r' || c == '#') {
      return;
    }
    open_ = true;
    current_ = Statement{};
    current_.first = line();
    current_.begin = i_;
    current_.indent = column;
    current_.clause = clause_at(i_);
    current_.starts_with_string = starts_string(i_);
    colon_line_ = 0;
    last_colon_ = k_npos;
  }

  Clause clause_at(std::size_t at) const {
    if (text_[at] == '@') return Clause::decorator;
    std::size_t end = at;
    while (end < n_ && is_word_byte(text_[end])) ++end;
    const std::string_view word = text_.substr(at, end - at);
    if (word == "async") {
      std::size_t next = end;
      while (next < n_ && (text_[next] == ' ' || text_[next] == '\t')) ++next;
      if (next > end && next < n_ && is_word_byte(text_[next])) {
        return clause_at(next);
      }
      return Clause::other;
    }
    for (const Keyword& keyword : k_keywords) {
      if (keyword.word == word) return keyword.clause;
    }
    return Clause::other;
  }

  // A quote, or the one or two prefix letters of a string and its quote.
  bool starts_string(std::size_t at) const {
    for (std::size_t k = at; k < at + 3 && k < n_; ++k) {
      const char c = text_[k];
      if (c == '"' || c == '\'') return true;
      if (std::string_view("rRbBuUfF").find(c) == std::string_view::npos) {
        return false;
      }
    }
    return false;
  }

  // At the line break at the cursor, a line feed or a lone CR.
  void line_end() {
    if (open_ && depth_ == 0) close_statement(i_);
    if (text_[i_] == '\n') line_feed_at(i_);
    ++i_;
    comment_at_ = k_npos;
    at_line_start_ = !open_;
  }

  // Ends the statement whose last line ends at `end` (its line feed, or
  // the end of the text).
  void close_statement(std::size_t end) {
    std::size_t code_end = comment_at_ != k_npos ? comment_at_ : end;
    while (code_end > 0) {
      const char c = text_[code_end - 1];
      if (c != ' ' && c != '\t' && c != '\r' && c != '\f') break;
      --code_end;
    }
    // A text's final line feed starts no line of its own.
    const bool after_feed = end == n_ && n_ > 0 && text_[n_ - 1] == '\n';
    current_.last = after_feed ? line() - 1 : line();
    current_.end = end;
    current_.colon_line = colon_line_;
    current_.opens_body = code_end > 0 && code_end - 1 == last_colon_;
    statements_->push_back(current_);
    open_ = false;
    depth_ = 0;
  }

  void string(char quote) {
    const std::size_t before = line_;
    i_ = quote == '"' ? single_or_triple_end<'"', true>(i_)
                      : single_or_triple_end<'\'', true>(i_);
    if (line_ != before) {
      glued_->push_back(line());
      comment_at_ = k_npos;
    }
  }

  void backslash() {
    const bool crlf = peek(i_ + 1) == '\r' && peek(i_ + 2) == '\n';
    if (peek(i_ + 1) == '\n' || crlf) {
      const std::size_t feed = i_ + (crlf ? 2 : 1);
      line_feed_at(feed);
      i_ = feed + 1;
      comment_at_ = k_npos;
      glued_->push_back(line());
      return;
    }
    // A lone CR continues the line too, within the line feed's line.
    if (peek(i_ + 1) == '\r') {
      i_ += 2;
      comment_at_ = k_npos;
      return;
    }
    ++i_;
    if (i_ < n_) i_ += lexing::sequence_length(byte(i_));
  }

  std::vector<Statement>* statements_ = nullptr;
  std::vector<std::uint32_t>* glued_ = nullptr;
  Statement current_;
  bool open_ = false;
  bool at_line_start_ = true;
  std::size_t depth_ = 0;
  std::uint32_t colon_line_ = 0;
  std::size_t last_colon_ = k_npos;
  std::size_t comment_at_ = k_npos;  // on the current line
};

}  // namespace

PythonBlocks::PythonBlocks(std::string_view text) {
  Extraction unused;
  StatementReader(text, unused).run(statements_, glued_lines_);
  // A statement's body ends where the next statement no deeper than it
  // starts: each waits on the stack until one comes.
  body_ends_.resize(statements_.size());
  parents_.resize(statements_.size(), lexing::k_npos);
  std::vector<std::size_t> open;
  for (std::size_t j = 0; j < statements_.size(); ++j) {
    while (!open.empty() &&
           statements_[open.back()].indent >= statements_[j].indent) {
      body_ends_[open.back()] = statements_[j - 1].last;
      open.pop_back();
    }
    if (!open.empty()) parents_[j] = open.back();
    open.push_back(j);
  }
  for (const std::size_t index : open) {
    body_ends_[index] = statements_.back().last;
  }
}

std::optional<std::size_t> PythonBlocks::statement_at(
    std::uint32_t line) const {
  const std::size_t after = first_after(line);
  if (after == 0) return std::nullopt;
  if (statements_[after - 1].last < line) return std::nullopt;
  return after - 1;
}

std::optional<std::size_t> PythonBlocks::statement_holding(
    std::size_t offset) const {
  const auto after = std::upper_bound(
      statements_.begin(), statements_.end(), offset,
      [](std::size_t o, const Statement& s) { return o < s.begin; });
  if (after == statements_.begin() || std::prev(after)->end < offset) {
    return std::nullopt;
  }
  return static_cast<std::size_t>(after - statements_.begin()) - 1;
}

std::size_t PythonBlocks::first_after(std::uint32_t line) const {
  const auto found = std::upper_bound(
      statements_.begin(), statements_.end(), line,
      [](std::uint32_t l, const Statement& s) { return l < s.first; });
  return static_cast<std::size_t>(found - statements_.begin());
}

bool PythonBlocks::continues_line_before(std::uint32_t line) const {
  return std::binary_search(glued_lines_.begin(), glued_lines_.end(), line);
}

}  // namespace hushtally::comments
