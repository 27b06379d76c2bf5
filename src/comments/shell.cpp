#include "comments/shell.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "comments/cursor.h"
#include "util/text.h"

namespace hushtally::comments {
namespace {

using lexing::k_npos;
using lexing::Stops;

// `{` for `${`, whose `$` is found looking back: a `$` stop would be hit far
// more often, mostly by `$name`; `(` for `((`.
using ShellStops = Stops<'\n', '"', '\'', '#', '\\', '<', '{', '('>;
// Inside a command substitution its parentheses are counted, so that the
// one closing it is known, and a `$` may open another.
using CommandStops = Stops<'\n', '"', '\'', '#', '\\', '<', '$', '(', ')'>;

// A shell construct open around the cursor. Inside `$(...)` the shell lexes
// code afresh, comments and all; inside "...", `${...}` and `$((...))` only
// quotes, backslashes and further expansions matter until the closing
// character. The open ones are kept on a stack in memory rather than the
// call stack, so no depth of nesting can overflow it.
enum class Nest : std::uint8_t { command, arithmetic, double_quote, parameter };

struct ShellNest {
  Nest kind = Nest::command;
  std::size_t depth = 0;  // parentheses open inside `$(...)` or `$((...))`
};

// A here-document waiting for its body: the lines after the command line
// that opened it, up to the one that is its delimiter.
struct Heredoc {
  std::string delimiter;
  bool strip_tabs = false;  // <<- ignores leading tabs on every line
};

// The body of a here-document is text, not code; a "..." string holds
// expansions (`$(...)`, `${...}`, `$((...))`, `...`) whose quotes are their
// own, not the string's end.
class ShellLexer : lexing::Cursor {
 public:
  using Cursor::Cursor;

  void run() {
    while (i_ < n_) step<ShellStops>();
  }

 private:
  template <typename S>
  void step();
  bool heredoc_operator();
  void heredoc_body();
  void run_nests();
  void double_quoted();
  void backquoted();
  bool opens_parameter() const;
  std::size_t parameter_stop(std::size_t brace) const;
  void parameter(std::size_t brace);
  void open_nest(Nest kind, std::size_t length);
  void close_nest(std::size_t length);
  bool dollar();
  void nested_step();
  void nested_text();

  std::vector<Heredoc> heredocs_;  // opened on this line, in order
  std::vector<ShellNest> nests_;   // innermost last
  bool after_body_ = false;        // here-document bodies since the last break
};

// A here-document operator at the cursor: `<<` or `<<-` (not `<<<`), blanks,
// and a delimiter word, as bash removes its quotes: '...' and "..." (where
// a backslash escapes `"`, `\`, `$` and a backquote), $'...' and $"..." as
// those, a backslash escaping the next character. Any word will do, `2` or
// `=x` too, and one of quotes alone is an empty delimiter, which the first
// empty line ends. (In `((...))` a `<<` is a shift, and never reaches
// here.) Consumes the operator and its word.
bool ShellLexer::heredoc_operator() {
  if (peek(i_ + 1) != '<' || peek(i_ + 2) == '<') return false;
  if (i_ > 0 && text_[i_ - 1] == '<') return false;
  std::size_t j = i_ + 2;
  Heredoc heredoc;
  if (peek(j) == '-') {
    heredoc.strip_tabs = true;
    ++j;
  }
  while (j < n_ && (text_[j] == ' ' || text_[j] == '\t')) ++j;
  bool quoted = false;
  for (; j < n_; ++j) {
    const char c = text_[j];
    if (std::string_view(" \t\r\n;&|()<>").find(c) != k_npos) break;
    if (c == '$' && (peek(j + 1) == '\'' || peek(j + 1) == '"')) continue;
    if (c == '\'' || c == '"') {
      const bool escapes = c == '"' || text_[j - 1] == '$';
      std::size_t close = j + 1;
      for (; close < n_ && text_[close] != c && text_[close] != '\n'; ++close) {
        if (escapes && text_[close] == '\\' && close + 1 < n_ &&
            (c == '\'' ||
             std::string_view("\"\\$`").find(text_[close + 1]) != k_npos)) {
          ++close;
        }
        heredoc.delimiter += text_[close];
      }
      if (close >= n_ || text_[close] != c) return false;
      j = close;
      quoted = true;
    } else if (c == '\\' && j + 1 < n_ && text_[j + 1] != '\n') {
      heredoc.delimiter += text_[++j];
      quoted = true;
    } else {
      heredoc.delimiter += c;
    }
  }
  if (heredoc.delimiter.empty() && !quoted) return false;
  heredocs_.push_back(std::move(heredoc));
  i_ = j;
  code_seen_ = true;
  return true;
}

// At the start of a line with here-documents waiting: the first one's body
// up to its delimiter line, whose line feed is left for the next body. A
// missing delimiter runs the body to the end of the text. One carriage
// return at a line's end does not count, nor ends a delimiter word, so
// scripts with CR LF line ends read alike.
void ShellLexer::heredoc_body() {
  const Heredoc heredoc = std::move(heredocs_.front());
  heredocs_.erase(heredocs_.begin());
  while (i_ < n_) {
    const std::size_t feed = text_.find('\n', i_);
    const std::size_t end = feed == k_npos ? n_ : feed;
    std::string_view line = text_.substr(i_, end - i_);
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (heredoc.strip_tabs) {
      line.remove_prefix(std::min(line.find_first_not_of('\t'), line.size()));
    }
    if (line == heredoc.delimiter || end == n_) {
      i_ = end;
      break;
    }
    line_feed_at(end);
    i_ = end + 1;
  }
  if (i_ == n_) heredocs_.clear();
}

// Steps through the nests open at the cursor until the last closes.
void ShellLexer::run_nests() {
  while (i_ < n_ && !nests_.empty()) {
    if (nests_.back().kind == Nest::command) {
      step<CommandStops>();
    } else {
      nested_step();
    }
  }
}

// One step of code: outside every nest, or inside `$(...)`.
template <typename S>
void ShellLexer::step() {
  if (!at_stop<S>()) return;
  const char c = text_[i_];
  switch (c) {
    case '\n':
      // Only what follows a recorded comment can be asked about.
      if (nests_.empty() && !out_.comments.empty()) {
        out_.breaks.push_back(
            {i_, util::saturate_u32(line_), std::exchange(after_body_, false)});
      }
      new_line();
      if (!heredocs_.empty()) {
        heredoc_body();
        after_body_ = true;
      }
      break;
    case '<':
      if (!heredoc_operator()) code();
      break;
    case '"':
      double_quoted();
      // Inside a nest the loop stepping through nests goes on.
      if constexpr (!std::is_same_v<S, CommandStops>) {
        if (!nests_.empty()) run_nests();
      }
      break;
    case '\'':
      i_ = string_end<'\'', false, false>(i_);
      code_seen_ = true;
      break;
    case '#':
      word_comment();
      break;
    case '{':  // a stop outside every nest only
      if (opens_parameter()) {
        parameter(i_);
        if constexpr (!std::is_same_v<S, CommandStops>) {
          if (!nests_.empty()) run_nests();
        }
      } else {
        code();
      }
      break;
    case '$':  // a stop inside `$(...)` only
      if (!dollar()) code();
      break;
    case '(':
      if (peek(i_ + 1) == '(') {
        // Arithmetic, as `$((` opens it, whatever lines it spans.
        open_nest(Nest::arithmetic, 2);
        if constexpr (!std::is_same_v<S, CommandStops>) run_nests();
        break;
      }
      if constexpr (std::is_same_v<S, CommandStops>) ++nests_.back().depth;
      code();
      break;
    case ')':
      if (nests_.back().depth == 0) {
        close_nest(1);
      } else {
        --nests_.back().depth;
        code();
      }
      break;
    default:  // a backslash
      backslash_pair();
      break;
  }
}

// The string whose `"` is at the cursor. Most hold no substitution and
// only plain `${...}`, and are passed over whole here (a backquoted command
// inside is lexed for its comments); at the first `$(` or `${` holding
// more, the string becomes a nest, taken up again from there.
void ShellLexer::double_quoted() {
  code_seen_ = true;
  std::size_t j = i_ + 1;
  for (;;) {
    j = Stops<'"', '\\', '$', '`', '\n'>::next(text_, j);
    if (j >= n_) {
      i_ = n_;
      return;
    }
    switch (text_[j]) {
      case '"':
        i_ = j + 1;
        return;
      case '\n':
        line_feed_at(j);
        ++j;
        break;
      case '\\':
        if (peek(j + 1) == '\n') line_feed_at(j + 1);
        j += 2;
        break;
      case '`':
        i_ = j;
        backquoted();
        j = i_;
        break;
      default: {  // a dollar
        const char next = peek(j + 1);
        if (next == '{') {
          const std::size_t stop = parameter_stop(j + 1);
          if (stop < n_ && text_[stop] == '}') {
            j = stop + 1;
            break;
          }
          nests_.push_back({Nest::double_quote, 0});
          nests_.push_back({Nest::parameter, 0});
          i_ = stop;
          return;
        }
        if (next == '(') {
          nests_.push_back({Nest::double_quote, 0});
          i_ = j;
          return;
        }
        j += next == '$' ? 2 : 1;
        break;
      }
    }
  }
}

// The backquoted command whose backquote is at the cursor, inside a string
// or an expansion: it runs up to the next backquote no backslash escapes,
// whatever quotes lie between, and its comments end there at the latest.
void ShellLexer::backquoted() {
  std::size_t close = i_ + 1;
  while (close < n_ && text_[close] != '`') {
    close += text_[close] == '\\' ? 2u : 1u;
  }
  const std::size_t end = std::min(close, n_);
  std::size_t j = i_ + 1;
  const std::size_t first = j;
  // What comes before a comment decides whether it stands on its own line.
  const auto pass = [&](std::size_t to) {
    while (j < to) {
      if (text_[j] == '\n') {
        line_feed_at(j);
        code_seen_ = false;
        ++j;
      } else if (byte(j) < 0x80) {
        code_seen_ = code_seen_ || !lexing::is_ascii_blank(byte(j));
        ++j;
      } else {
        const bool blank = util::is_whitespace(util::decode_at(text_, j));
        code_seen_ = code_seen_ || !blank;
      }
    }
  };
  while (j < end) {
    const char c = text_[j];
    if (c == '\\') {
      pass(std::min(
          j + 1 + lexing::sequence_length(byte(std::min(j + 1, n_ - 1))), end));
      escape_end_ = j;
    } else if (c == '\'' || c == '"') {
      const std::size_t quote = text_.find(c, j + 1);
      pass(quote == k_npos || quote >= end ? end : quote + 1);
    } else if (c == '#' && (j == first || (i_ = j, hash_at_word_boundary()))) {
      i_ = j;
      line_comment(1, end);
      j = i_;
    } else {
      pass(j + 1);
    }
  }
  i_ = close < n_ ? close + 1 : n_;
  code_seen_ = true;
}

// Whether the `{` at the cursor, outside every nest, opens a parameter
// expansion: whether a `$` that is not the second of a `$$` stands before
// it. The `$`s before it were passed over as code, but for one that a
// backslash escaped, so they pair up from the first after that.
bool ShellLexer::opens_parameter() const {
  std::size_t run = i_;
  while (run > 0 && text_[run - 1] == '$') --run;
  if (escape_end_ > run && escape_end_ <= i_) run = escape_end_;
  return (i_ - run) % 2 == 1;
}

// The first character after the `{` at `brace` that may end a parameter
// expansion or nest something in it, or the end of the text.
std::size_t ShellLexer::parameter_stop(std::size_t brace) const {
  return Stops<'}', '"', '\'', '\\', '$', '`', '\n'>::next(text_, brace + 1);
}

// The parameter expansion whose `{` is at `brace`: one that is a name and a
// plain word (`${name:-word}`) is passed over whole, any other becomes a nest.
void ShellLexer::parameter(std::size_t brace) {
  const std::size_t stop = parameter_stop(brace);
  code_seen_ = true;
  if (stop < n_ && text_[stop] == '}') {
    i_ = stop + 1;
    return;
  }
  nests_.push_back({Nest::parameter, 0});
  i_ = stop;
}

void ShellLexer::open_nest(Nest kind, std::size_t length) {
  nests_.push_back({kind, 0});
  i_ += length;
  code_seen_ = true;
}

void ShellLexer::close_nest(std::size_t length) {
  nests_.pop_back();
  i_ += length;
  code_seen_ = true;
}

// The `$` at the cursor inside a nest: `${`, `$(` and `$((` open nests
// there. (Outside every nest a substitution lexes just as the code around
// it, so it needs none.) `$$` is one parameter, so the second `$` opens
// nothing. False for a `$` that is one character of code or text.
bool ShellLexer::dollar() {
  const char next = peek(i_ + 1);
  if (next == '$') {
    i_ += 2;
    code_seen_ = true;
    return true;
  }
  if (next == '{') {
    parameter(i_ + 1);
    return true;
  }
  if (next != '(') return false;
  if (peek(i_ + 2) == '(') {
    open_nest(Nest::arithmetic, 3);
  } else {
    open_nest(Nest::command, 2);
  }
  return true;
}

// One step inside "...", `${...}` or `$((...))`.
void ShellLexer::nested_step() {
  ShellNest& nest = nests_.back();
  switch (nest.kind) {
    case Nest::double_quote:
      i_ = Stops<'"', '\\', '$', '`', '\n'>::next(text_, i_);
      if (i_ < n_ && text_[i_] == '"') {
        close_nest(1);
        return;
      }
      break;
    case Nest::parameter:
      i_ = Stops<'}', '"', '\'', '\\', '$', '`', '\n'>::next(text_, i_);
      if (i_ < n_ && text_[i_] == '}') {
        close_nest(1);
        return;
      }
      break;
    default:
      i_ = Stops<'(', ')', '"', '\'', '\\', '$', '`', '\n'>::next(text_, i_);
      if (i_ >= n_) return;
      if (text_[i_] == '(') {
        ++nest.depth;
        ++i_;
        return;
      }
      if (text_[i_] == ')') {
        if (nest.depth > 0) {
          --nest.depth;
          ++i_;
        } else if (peek(i_ + 1) == ')') {
          close_nest(2);
        } else {
          // `$((a) | b)` was a subshell inside `$(...)`, as the shell
          // finds too.
          nest.kind = Nest::command;
          ++i_;
        }
        return;
      }
      break;
  }
  if (i_ < n_) nested_text();
}

// What "...", `${...}` and `$((...))` have in common at the cursor: quotes
// (a "..." holds no other quote), backslashes, expansions, backquotes and
// line feeds.
void ShellLexer::nested_text() {
  switch (text_[i_]) {
    case '"':
      open_nest(Nest::double_quote, 1);
      break;
    case '\'':
      i_ = string_end<'\'', false, false>(i_);
      break;
    case '$':
      if (!dollar()) ++i_;
      break;
    case '`':
      backquoted();
      break;
    case '\n':
      line_feed_at(i_);
      ++i_;
      break;
    default:  // a backslash
      backslash_pair();
      break;
  }
}

}  // namespace

void lex_shell(std::string_view text, Extraction& out,
               const CommentFilter* filter) {
  ShellLexer(text, out, filter).run();
}

}  // namespace hushtally::comments
