#include "comments/csharp.h"

#include <optional>

#include "comments/cursor.h"

namespace hushtally::comments {
namespace {

using lexing::k_npos;
using lexing::Position;
using lexing::Stops;

using CodeStops = Stops<'\n', '/', '"', '\'', '@', '$', '#', '(', ')', '[', ']',
                        '{', '}', ';', ',', '='>;
// Inside a hole a `:` may begin its format.
using HoleStops = Stops<'\n', '/', '"', '\'', '@', '$', '#', '(', ')', '[', ']',
                        '{', '}', ';', ',', '=', ':'>;

// What a string needs to be taken up again after one of its holes.
struct StringForm {
  std::size_t quotes = 1;  // a raw string's delimiter, 3 or more; else 1
  std::size_t braces = 0;  // how many `{` open a hole; 0: none does
  bool verbatim = false;   // `@"`: no escapes, `""` a quote
  bool lines = false;      // it goes on over line feeds
};

bool is_space(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

bool is_letter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

class CSharpLexer : lexing::Cursor {
 public:
  using Cursor::Cursor;

  void run() {
    while (i_ < n_) {
      if (holes_.empty()) {
        step<CodeStops>();
      } else {
        step<HoleStops>();
      }
    }
  }

 private:
  // An attribute section being read, from its `[`.
  struct Section {
    std::size_t start = 0;
    Position at;
    std::size_t puncts = 0;  // the puncts recorded before its `[`
    std::size_t depth = 1;   // its brackets open
  };

  template <typename S>
  void step();
  void slash();
  void quote();
  void at_sign();
  void dollar();
  std::size_t quote_run(std::size_t at) const;
  void open_raw(std::size_t at, std::size_t quotes, std::size_t braces);
  void string_text(const StringForm& form, std::size_t from);
  void close_hole(const StringForm& form);
  void colon();
  void open_square();
  void close_square();
  bool section_may_open() const;
  bool section_follows(std::size_t from) const;
  bool starts_line(std::size_t at) const;
  std::size_t back_over_space(std::size_t from) const;
  void note_trivia(std::size_t start, std::size_t end);
  // Rare next to code: kept out of the step loop, which they slow.
  [[gnu::noinline]] void directive();
  [[gnu::noinline]] void pragma_line(std::size_t start, std::size_t from,
                                     std::size_t line_end);
  void directive_rest(std::size_t from, std::size_t line_end);
  std::size_t directive_comment(std::size_t from, std::size_t line_end) const;
  std::size_t directive_string_end(std::size_t open,
                                   std::size_t line_end) const;
  bool is_false_condition(std::size_t from, std::size_t line_end) const;
  std::string_view directive_name(std::size_t hash) const;
  [[gnu::noinline]] void skip_inactive();

  lexing::BasicInterpolations<StringForm> holes_;
  std::optional<Section> section_;
  // The last run of comments and directive lines with only whitespace
  // between them, its end without trailing whitespace.
  std::size_t trivia_start_ = k_npos;
  std::size_t trivia_end_ = k_npos;
  std::size_t section_end_ = k_npos;  // just after the last section's `]`
};

template <typename S>
void CSharpLexer::step() {
  if (!at_stop<S>()) return;
  const char c = text_[i_];
  switch (c) {
    case '\n':
      new_line();
      break;
    case '/':
      slash();
      break;
    case '"':
      quote();
      break;
    case '\'':
      i_ = char_literal_end(i_);
      code_seen_ = true;
      break;
    case '@':
      at_sign();
      break;
    case '$':
      dollar();
      break;
    case '#':
      if (code_seen_) {
        code();
      } else {
        directive();
      }
      break;
    case '[':
      open_square();
      break;
    case ']':
      close_square();
      break;
    case '(':
    case '{':
      if (!holes_.empty()) holes_.nest();
      punct(c);
      code();
      break;
    case ')':
      if (!holes_.empty() && !holes_.at_top()) holes_.close();
      punct(c);
      code();
      break;
    case '}':
      if (!holes_.empty()) {
        if (const std::optional<StringForm> form = holes_.close()) {
          close_hole(*form);
          break;
        }
      }
      punct(c);
      code();
      break;
    case '=':
      if (at_bare_equals()) punct(c);
      code();
      break;
    case ':':
      colon();
      break;
    default:
      punct(c);
      code();
      break;
  }
}

// A comment inside what may be an attribute section is recorded whatever it
// says: the section's reading needs them all.
void CSharpLexer::slash() {
  const std::size_t start = i_;
  in_attribute_ = section_.has_value();
  slash_comment(false);
  in_attribute_ = false;
  if (i_ > start + 1) note_trivia(start, i_);
}

std::size_t CSharpLexer::quote_run(std::size_t at) const {
  std::size_t j = at;
  while (j < n_ && text_[j] == '"') ++j;
  return j - at;
}

// `"..."`, `""`, or a raw string of three quotes or more.
void CSharpLexer::quote() {
  const std::size_t run = quote_run(i_);
  if (run >= 3) {
    open_raw(i_, run, 0);
  } else if (run == 2) {
    i_ += 2;
    code_seen_ = true;
  } else {
    i_ = string_end<'"', true, false, true>(i_);
    code_seen_ = true;
  }
}

// `@"...": verbatim; `@$"...`: verbatim and interpolated; else a verbatim
// identifier such as `@class`.
void CSharpLexer::at_sign() {
  if (peek(i_ + 1) == '"') {
    string_text({1, 0, true, true}, i_ + 2);
  } else if (peek(i_ + 1) == '$' && peek(i_ + 2) == '"') {
    string_text({1, 1, true, true}, i_ + 3);
  } else {
    code();
  }
}

// `$"`, `$@"`, and `$"""` or `$$"""` (as many braces open a hole as there
// are dollars).
void CSharpLexer::dollar() {
  std::size_t j = i_;
  while (j < n_ && text_[j] == '$') ++j;
  const std::size_t dollars = j - i_;
  if (dollars == 1 && peek(j) == '@' && peek(j + 1) == '"') {
    string_text({1, 1, true, true}, j + 2);
    return;
  }
  if (peek(j) == '"') {
    const std::size_t run = quote_run(j);
    if (run >= 3) {
      open_raw(j, run, dollars);
      return;
    }
    if (dollars == 1) {
      string_text({1, 1, false, false}, j + 1);
      return;
    }
  }
  i_ = j;
  code_seen_ = true;
}

// A raw string goes on over lines when nothing but blanks follows its
// opening quotes on their line.
void CSharpLexer::open_raw(std::size_t at, std::size_t quotes,
                           std::size_t braces) {
  std::size_t j = at + quotes;
  while (j < n_ && text_[j] != '\n' && is_space(text_[j])) ++j;
  const bool lines = j >= n_ || text_[j] == '\n';
  string_text({quotes, braces, false, lines}, at + quotes);
}

// The text of a string of `form` from `from` on, up to its end or into the
// code of its next hole. A string that ends at a line feed leaves it for
// the step loop.
void CSharpLexer::string_text(const StringForm& form, std::size_t from) {
  code_seen_ = true;
  const bool raw = form.quotes >= 3;
  const bool escapes = !raw && !form.verbatim;
  std::size_t j = from;
  for (;;) {
    j = Stops<'"', '\\', '{', '\n'>::next(text_, j);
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
      case '\\':
        // Of a multi-byte character only continuation bytes remain, which
        // match no stop; a line feed ends the string all the same.
        j += escapes && peek(j + 1) != '\n' ? 2u : 1u;
        break;
      case '{': {
        if (form.braces == 0) {
          ++j;
          break;
        }
        if (!raw) {
          if (peek(j + 1) == '{') {
            j += 2;
            break;
          }
          holes_.open(form);
          i_ = j + 1;
          return;
        }
        // The last `braces` of a run open the hole; those before are text.
        std::size_t end = j;
        while (end < n_ && text_[end] == '{') ++end;
        if (end - j >= form.braces) {
          holes_.open(form);
          i_ = end;
          return;
        }
        j = end;
        break;
      }
      default:
        if (raw) {
          const std::size_t run = quote_run(j);
          if (run >= form.quotes) {
            i_ = j + run;
            return;
          }
          j += run;
        } else if (form.verbatim && peek(j + 1) == '"') {
          j += 2;
        } else {
          i_ = j + 1;
          return;
        }
        break;
    }
  }
}

// The `}` at the cursor closes a hole of a string of `form` (a raw one's
// with as many braces as opened it).
void CSharpLexer::close_hole(const StringForm& form) {
  std::size_t j = i_ + 1;
  if (form.quotes >= 3) {
    for (std::size_t taken = 1; taken < form.braces && peek(j) == '}';
         ++taken) {
      ++j;
    }
  }
  string_text(form, j);
}

// In a hole, a `:` outside its brackets (and not one of `::`) begins the
// format, text up to the `}` that closes the hole; in a string that ends at
// a line feed, a line feed ends the format, the hole and the string.
void CSharpLexer::colon() {
  if (!holes_.at_top() || peek(i_ + 1) == ':' ||
      (i_ > 0 && text_[i_ - 1] == ':')) {
    code();
    return;
  }
  const bool lines = holes_.innermost().lines;
  code_seen_ = true;
  std::size_t j = i_ + 1;
  for (;;) {
    j = Stops<'}', '\n'>::next(text_, j);
    if (j >= n_ || text_[j] == '}') {
      i_ = j;
      return;
    }
    if (!lines) {
      holes_.drop_to(holes_.size() - 1);
      i_ = j;
      return;
    }
    line_feed_at(j);
    ++j;
  }
}

void CSharpLexer::open_square() {
  if (!holes_.empty()) {
    holes_.nest();
  } else if (section_) {
    ++section_->depth;
  } else if (section_may_open()) {
    section_ = Section{i_, position_at(i_), out_.puncts.size(), 1};
  }
  punct('[');
  code();
}

// The `]` that closes an attribute section makes it an attribute, and its
// brackets and what they hold no puncts.
void CSharpLexer::close_square() {
  if (!holes_.empty()) {
    if (!holes_.at_top()) holes_.close();
  } else if (section_ && --section_->depth == 0) {
    const Section section = *section_;
    section_.reset();
    if (section_follows(i_ + 1)) {
      out_.puncts.resize(section.puncts);
      add_attribute(section.start, section.at, i_ + 1,
                    text_.substr(section.start + 1, i_ - section.start - 1),
                    false);
      section_end_ = i_;
      keep_rest_of_line();
      return;
    }
  }
  punct(']');
  code();
}

std::size_t CSharpLexer::back_over_space(std::size_t from) const {
  std::size_t k = from;
  while (k > 0 && is_space(text_[k - 1])) --k;
  return k;
}

// Whether the `[` at the cursor may open an attribute section: a name
// follows it, and before it, past whitespace, comments and directive
// lines, is the start, one of ; { } ( , < or another section.
bool CSharpLexer::section_may_open() const {
  std::size_t j = i_ + 1;
  while (j < n_ && is_space(text_[j])) ++j;
  if (j >= n_) return false;
  const char first = text_[j];
  if (first == '@') {
    if (!is_letter(peek(j + 1)) && peek(j + 1) != '_') return false;
  } else if (!is_letter(first) && first != '_' && byte(j) < 0x80) {
    return false;
  }
  std::size_t k = back_over_space(i_);
  if (k == trivia_end_) k = back_over_space(trivia_start_);
  if (k == 0 || k == section_end_) return true;
  switch (text_[k - 1]) {
    case ';':
    case '{':
    case '}':
    case '(':
    case ',':
    case '<':
      return true;
    default:
      return false;
  }
}

// Whether what follows a section's `]` at `from`, past whitespace,
// comments and directive lines, is a name, another `[` or the end.
bool CSharpLexer::section_follows(std::size_t from) const {
  std::size_t k = from;
  for (;;) {
    while (k < n_ && is_space(text_[k])) ++k;
    if (k >= n_) return true;
    if (text_[k] == '/' && peek(k + 1) == '/') {
      k = text_.find('\n', k);
    } else if (text_[k] == '/' && peek(k + 1) == '*') {
      k = text_.find("*/", k + 2);
      if (k != k_npos) k += 2;
    } else if (text_[k] == '#' && starts_line(k)) {
      k = text_.find('\n', k);
    } else {
      break;
    }
    if (k == k_npos) return true;
  }
  const char c = text_[k];
  return c == '[' || c == '_' || c == '@' || is_letter(c) || byte(k) >= 0x80;
}

// Whether only blanks stand before `at` on its line.
bool CSharpLexer::starts_line(std::size_t at) const {
  std::size_t k = at;
  while (k > 0 && text_[k - 1] != '\n' && is_space(text_[k - 1])) --k;
  return k == 0 || text_[k - 1] == '\n';
}

void CSharpLexer::note_trivia(std::size_t start, std::size_t end) {
  while (end > start && is_space(text_[end - 1])) --end;
  if (trivia_end_ == k_npos || back_over_space(start) != trivia_end_) {
    trivia_start_ = start;
  }
  trivia_end_ = end;
}

// The name of the directive whose `#` is at `hash`: its letters after any
// blanks.
std::string_view CSharpLexer::directive_name(std::size_t hash) const {
  const std::size_t from = lexing::skip_blanks(text_, hash + 1);
  std::size_t end = from;
  while (end < n_ && is_letter(text_[end])) ++end;
  return text_.substr(from, end - from);
}

// The directive line at the cursor, whose `#` starts its line.
void CSharpLexer::directive() {
  section_.reset();
  const std::size_t start = i_;
  const std::size_t feed = text_.find('\n', i_);
  const std::size_t line_end = feed == k_npos ? n_ : feed;
  const std::string_view name = directive_name(start);
  const std::size_t after_name =
      static_cast<std::size_t>(name.data() + name.size() - text_.data());
  const char next = peek(i_ + 1);
  if (next == '!' || next == ':' || name == "region" || name == "endregion" ||
      name == "error" || name == "warning") {
    i_ = line_end;
    code_seen_ = true;
  } else if (name == "pragma") {
    pragma_line(start, after_name, line_end);
  } else {
    directive_rest(after_name, line_end);
  }
  note_trivia(start, i_);
  if (name == "if" && is_false_condition(after_name, line_end)) {
    i_ = line_end;
    skip_inactive();
    note_trivia(start, i_);
  }
}

// Just after the "..." string on a directive line that opens at `open`, or
// the line's end.
std::size_t CSharpLexer::directive_string_end(std::size_t open,
                                              std::size_t line_end) const {
  const std::size_t close = text_.find('"', open + 1);
  return close == k_npos || close >= line_end ? line_end : close + 1;
}

// Where the `//` comment of a directive line starts, after its strings,
// from `from`; the line's end when it has none.
std::size_t CSharpLexer::directive_comment(std::size_t from,
                                           std::size_t line_end) const {
  std::size_t j = from;
  while (j < line_end) {
    j = Stops<'"', '/', '\n'>::next(text_, j);
    if (j >= line_end) break;
    if (text_[j] == '"') {
      j = directive_string_end(j, line_end);
    } else if (peek(j + 1) == '/') {
      return j;
    } else {
      ++j;
    }
  }
  return line_end;
}

// The rest of a directive line after its name, and the comment it ends in.
void CSharpLexer::directive_rest(std::size_t from, std::size_t line_end) {
  code_seen_ = true;
  i_ = directive_comment(from, line_end);
  if (i_ < line_end) line_comment(2);
}

// A `#pragma` line: an attribute, whose comment is recorded whatever it
// says, its justification.
void CSharpLexer::pragma_line(std::size_t start, std::size_t from,
                              std::size_t line_end) {
  const Position at = position_at(start);
  code_seen_ = true;
  i_ = directive_comment(from, line_end);
  if (i_ < line_end) attribute_comment(false);
  std::size_t end = line_end;
  while (end > start && text_[end - 1] == '\r') --end;
  add_attribute(start, at, end, text_.substr(from, end - from), false);
}

// Whether the condition of an `#if` from `from` is the literal `false`.
bool CSharpLexer::is_false_condition(std::size_t from,
                                     std::size_t line_end) const {
  std::string_view condition = text_.substr(from, line_end - from);
  condition = condition.substr(0, condition.find("//"));
  while (!condition.empty() && is_space(condition.front())) {
    condition.remove_prefix(1);
  }
  while (!condition.empty() && is_space(condition.back())) {
    condition.remove_suffix(1);
  }
  return condition == "false";
}

// The lines of an `#if false` section, from the line feed at the cursor up
// to the line of its own `#else`, `#elif` or `#endif` (nested `#if`s
// counted), where the cursor is left; or to the end of the text.
void CSharpLexer::skip_inactive() {
  std::size_t depth = 0;
  std::size_t feed = i_;
  while (feed < n_) {
    line_feed_at(feed);
    const std::size_t line = feed + 1;
    std::size_t k = line;
    while (k < n_ && text_[k] != '\n' && is_space(text_[k])) ++k;
    if (k < n_ && text_[k] == '#') {
      const std::string_view name = directive_name(k);
      if (name == "if") {
        ++depth;
      } else if (name == "endif" || name == "else" || name == "elif") {
        if (depth == 0) {
          i_ = line;
          code_seen_ = false;
          return;
        }
        if (name == "endif") --depth;
      }
    }
    feed = text_.find('\n', k);
  }
  i_ = n_;
}

}  // namespace

void lex_csharp(std::string_view text, Extraction& out,
                const CommentFilter* filter) {
  CSharpLexer(text, out, filter).run();
}

}  // namespace hushtally::comments
