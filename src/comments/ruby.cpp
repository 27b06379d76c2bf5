#include "comments/ruby.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "comments/cursor.h"
#include "util/text.h"

namespace hushtally::comments {
namespace {

using lexing::k_npos;
using lexing::Stops;

// `$` is no stop: a global such as `$'` or `$/` is told by looking back
// from the quote or slash. Braces matter only inside an interpolation.
using CodeStops = Stops<'\n', '#', '"', '\'', '`', '/', '%', '<', '?', '\\'>;
using InterpolationStops =
    Stops<'\n', '#', '"', '\'', '`', '/', '%', '<', '?', '\\', '{', '}'>;
// Reading a statement's extent also stops at brackets and at the letters
// that begin the keywords that open or close a block.
using StructureStops =
    Stops<'\n', '#', '"', '\'', '`', '/', '%', '<', '?', '\\', '{', '}', '(',
          ')', '[', ']', ';', 'b', 'c', 'd', 'e', 'f', 'i', 'm', 'u', 'w'>;

bool is_identifier_byte(unsigned char b) {
  return b >= 0x80 || b == '_' || (b >= 'a' && b <= 'z') ||
         (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9');
}

bool is_blank_byte(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

bool is_one_of(std::string_view word,
               std::initializer_list<std::string_view> set) {
  return std::find(set.begin(), set.end(), word) != set.end();
}

// After these an operand begins: a `/` opens a regex there.
bool begins_operand(std::string_view word) {
  return is_one_of(
      word, {"and",    "begin", "case",   "do",     "else",   "elsif",
             "ensure", "for",   "if",     "in",     "module", "next",
             "not",    "or",    "rescue", "return", "then",   "unless",
             "until",  "when",  "while",  "break",  "class",  "defined?"});
}

// These are operands themselves: a `/` after them divides.
bool is_operand_keyword(std::string_view word) {
  return is_one_of(word, {"end", "self", "nil", "true", "false", "__FILE__",
                          "__LINE__", "__ENCODING__", "redo", "retry"});
}

// What the code before a character is, as Ruby's lexer states decide how
// `/`, `%`, `<<` and `?` read: where an operand may begin (a `/` opens a
// regex), right after an operand (it divides), or after a name that may
// be a method's (it opens one only with a space before it and none after).
enum class Before : std::uint8_t { value, operand, name };

// A construct open around the cursor: the code of an interpolation, a
// string or a literal of some delimiter, or a here-document's body. Kept
// on a stack in memory, so no depth of nesting can overflow the call stack.
enum class Kind : std::uint8_t { code, quoted, heredoc };

struct Heredoc {
  std::string_view id;
  bool indented = false;  // `<<-` and `<<~`: the terminator may be indented
  bool interpolates = true;
};

struct Frame {
  Kind kind = Kind::code;
  char closer = 0;  // quoted: the closing delimiter
  char opener = 0;  // quoted: the bracket that nests inside, if any
  bool interpolates = false;
  bool regex = false;       // flags follow its closer
  bool line_start = false;  // heredoc: at the start of a body line
  std::size_t depth = 0;    // braces (code) or brackets (quoted) open
  Heredoc heredoc;
};

class RubyLexer : lexing::Cursor {
 public:
  using Cursor::Cursor;

  void run() {
    line_start();
    while (i_ < n_) next<CodeStops>();
  }

  // The statement from the cursor on, read for its extent only.
  std::optional<std::uint32_t> statement_end(std::size_t start,
                                             std::uint32_t line) {
    i_ = start;
    line_ = line;
    const std::size_t feed = start == 0 ? k_npos : text_.rfind('\n', start - 1);
    line_start_ = feed == k_npos ? 0 : feed + 1;
    code_seen_ = true;
    structure_ = true;
    while (i_ < n_ && !ended_) next<StructureStops>();
    if (ended_) return end_line_;
    if (depth_ > 0 || !frames_.empty()) return std::nullopt;
    return util::saturate_u32(line_);
  }

 private:
  // One step in whatever is open at the cursor; `S` are the stops of code
  // outside every interpolation.
  template <typename S>
  void next() {
    if (frames_.empty()) {
      step<S>();
    } else if (frames_.back().kind == Kind::code) {
      step<InterpolationStops>();
    } else if (frames_.back().kind == Kind::quoted) {
      quoted_text();
    } else {
      heredoc_text();
    }
  }
  template <typename S>
  void step();
  void line_feed();
  void line_start();
  bool document();
  Before before(std::size_t at, bool& spaced) const;
  bool literal_may_open(std::size_t at, bool& spaced) const;
  bool global_before(std::size_t at) const;
  bool symbol_before(std::size_t at) const;
  void open_quoted(char closer, char opener, bool interpolates, bool regex,
                   std::size_t length);
  void quoted_text();
  std::size_t quoted_stop(const Frame& frame, std::size_t from) const;
  void close_quoted();
  void heredoc_text();
  bool terminates(const Heredoc& heredoc, std::size_t line_end) const;
  void slash();
  void percent();
  void angle();
  bool heredoc_opener();
  void question();
  void brace(char c);
  // Reading a statement's extent.
  void keyword();
  bool continues_past(std::size_t feed) const;
  void statement_line_feed();

  std::vector<Frame> frames_;         // innermost last
  std::vector<Heredoc> pending_;      // opened on this line, bodies to come
  std::size_t operand_end_ = k_npos;  // just after the last literal

  bool structure_ = false;
  std::size_t depth_ = 0;  // brackets and blocks open
  bool loop_do_ = false;   // a `do` here belongs to while/until/for
  bool ended_ = false;
  std::uint32_t end_line_ = 1;
  std::size_t body_end_ = k_npos;  // the line feed a body ended at
  bool opener_continues_ = false;  // what the line before the bodies said
};

template <typename S>
void RubyLexer::step() {
  if (!at_stop<S>()) return;
  const char c = text_[i_];
  switch (c) {
    case '\n':
      if (structure_ && frames_.empty()) {
        statement_line_feed();
      } else {
        line_feed();
      }
      break;
    case '#':
      line_comment(1);
      break;
    case '"':
      if (global_before(i_)) {
        code();
      } else {
        open_quoted('"', 0, true, false, 1);
      }
      break;
    case '\'':
      if (global_before(i_)) {
        code();
      } else {
        open_quoted('\'', 0, false, false, 1);
      }
      break;
    case '`': {
      bool spaced = false;
      // `:`` ` and `def `` name the method; `$`` is a global.
      const Before kind = before(i_, spaced);
      if (global_before(i_) || symbol_before(i_) || kind == Before::operand ||
          text_.substr(0, i_).ends_with("def ")) {
        code();
      } else {
        open_quoted('`', 0, true, false, 1);
      }
      break;
    }
    case '/':
      slash();
      break;
    case '%':
      percent();
      break;
    case '<':
      angle();
      break;
    case '?':
      question();
      break;
    case '\\':
      if (global_before(i_)) {
        code();
      } else {
        backslash_pair();
      }
      break;
    case '{':
    case '}':
    case '(':
    case ')':
    case '[':
    case ']':
    case ';':
      brace(c);
      break;
    default:  // a letter that may begin a keyword
      keyword();
      break;
  }
}

void RubyLexer::line_feed() {
  new_line();
  if (!pending_.empty()) {
    Frame frame;
    frame.kind = Kind::heredoc;
    frame.heredoc = pending_.front();
    frame.line_start = true;
    pending_.erase(pending_.begin());
    frames_.push_back(frame);
    return;
  }
  line_start();
}

// At the start of a line of code: an `=begin` document, or `__END__`.
void RubyLexer::line_start() {
  if (i_ >= n_) return;
  if (text_[i_] == '=') {
    document();
  } else if (text_[i_] == '_' && frames_.empty() &&
             text_.substr(i_, 7) == "__END__") {
    const char after = peek(i_ + 7);
    if (i_ + 7 == n_ || after == '\n' ||
        (after == '\r' && (i_ + 8 == n_ || text_[i_ + 8] == '\n'))) {
      i_ = n_;
    }
  }
}

// Whether the word at `at` (a line's start) is `word`, then whitespace or
// the end of the text.
bool starts_line_word(std::string_view text, std::size_t at,
                      std::string_view word) {
  if (text.substr(at, word.size()) != word) return false;
  const std::size_t after = at + word.size();
  return after == text.size() || is_blank_byte(text[after]) ||
         text[after] == '\n';
}

// `=begin` at the cursor, a line's start: the document runs through the
// line that starts with `=end`, or to the end of the text.
bool RubyLexer::document() {
  if (!starts_line_word(text_, i_, "=begin")) return false;
  std::size_t line = text_.find('\n', i_);
  std::size_t text_to = n_;
  std::size_t end = n_;
  while (line != k_npos) {
    if (starts_line_word(text_, line + 1, "=end")) {
      text_to = line + 1;
      end = std::min(text_.find('\n', line + 1), n_);
      break;
    }
    line = text_.find('\n', line + 1);
  }
  // The last line keeps no carriage return, as a line comment does not.
  while (end > text_to && text_[end - 1] == '\r') --end;
  delimited_comment(end, i_ + 6, std::max(text_to, i_ + 6));
  return true;
}

// What the code before `at` on its line is; `spaced` says whether blanks
// stand between.
Before RubyLexer::before(std::size_t at, bool& spaced) const {
  std::size_t p = at;
  while (p > line_start_ && p != operand_end_ && is_blank_byte(text_[p - 1])) {
    --p;
  }
  spaced = p < at;
  if (p == operand_end_) return Before::operand;
  if (p <= line_start_) return Before::value;
  const auto c = static_cast<unsigned char>(text_[p - 1]);
  switch (c) {
    case ')':
    case ']':
    case '}':
    case '"':
    case '\'':
    case '`':
      return Before::operand;
    case '.':
      // After a method call's dot comes a method's name, operators too
      // (`Sequel./(a, b)`); after a range's `..` an operand.
      return p >= 2 && text_[p - 2] == '.' ? Before::value : Before::operand;
    default:
      break;
  }
  std::size_t w = p;
  // A method's name may end in `?` or `!`.
  if ((c == '?' || c == '!') && w >= 2 && is_identifier_byte(byte(w - 2))) {
    --w;
  } else if (!is_identifier_byte(c)) {
    return Before::value;
  }
  while (w > line_start_ && is_identifier_byte(byte(w - 1))) --w;
  const std::string_view word = text_.substr(w, p - w);
  if (word[0] >= '0' && word[0] <= '9') return Before::operand;
  const char lead = w > 0 ? text_[w - 1] : '\0';
  if (lead == '@' || lead == '$') return Before::operand;
  if (lead == ':' && (w < 2 || text_[w - 2] != ':')) return Before::operand;
  if (lead == '.' || lead == ':') return Before::name;
  if (begins_operand(word)) return Before::value;
  if (is_operand_keyword(word)) return Before::operand;
  return Before::name;
}

// Whether a literal may open at `at`: where an operand begins, or after a
// name with blanks before and none after (`puts /x/`, `puts %w[a]`).
bool RubyLexer::literal_may_open(std::size_t at, bool& spaced) const {
  const Before kind = before(at, spaced);
  if (kind == Before::value) return true;
  if (kind == Before::operand || !spaced) return false;
  const char next = peek(at + 1);
  return at + 1 < n_ && next != '=' && !is_blank_byte(next) && next != '\n';
}

// Whether the character at `at` names a global with the `$` before it
// (`$'`, `$"`, `$/`); `$$` is one global, so the `$`s pair up.
bool RubyLexer::global_before(std::size_t at) const {
  std::size_t run = at;
  while (run > 0 && text_[run - 1] == '$') --run;
  return (at - run) % 2 == 1;
}

// Whether the character at `at` names a method in a symbol (`:/`, `:<<`).
bool RubyLexer::symbol_before(std::size_t at) const {
  return at > 0 && text_[at - 1] == ':' && (at < 2 || text_[at - 2] != ':');
}

void RubyLexer::open_quoted(char closer, char opener, bool interpolates,
                            bool regex, std::size_t length) {
  Frame frame;
  frame.kind = Kind::quoted;
  frame.closer = closer;
  frame.opener = opener;
  frame.interpolates = interpolates;
  frame.regex = regex;
  frames_.push_back(frame);
  i_ += length;
  code_seen_ = true;
}

// The next byte at or after `from` that matters in the literal `frame`.
std::size_t RubyLexer::quoted_stop(const Frame& frame, std::size_t from) const {
  // The common forms, "...", '...' and /.../, in wide steps.
  if (frame.opener == 0 && frame.interpolates) {
    if (frame.closer == '"') {
      return Stops<'"', '\\', '#', '\n'>::next(text_, from);
    }
    if (frame.closer == '/') {
      return Stops<'/', '\\', '#', '\n'>::next(text_, from);
    }
  } else if (frame.opener == 0 && frame.closer == '\'') {
    return Stops<'\'', '\\', '\n'>::next(text_, from);
  }
  std::size_t j = from;
  while (j < n_) {
    const char c = text_[j];
    if (c == frame.closer || c == '\\' || c == '\n' ||
        (c == frame.opener && c != 0) || (c == '#' && frame.interpolates)) {
      break;
    }
    ++j;
  }
  return j;
}

// Inside a string or literal: up to its closer, or to the `#{` of an
// interpolation, whose code follows.
void RubyLexer::quoted_text() {
  std::size_t j = i_;
  for (;;) {
    Frame& frame = frames_.back();
    j = quoted_stop(frame, j);
    if (j >= n_) {
      i_ = n_;
      return;
    }
    const char c = text_[j];
    if (c == '\n' || c == '\\') {
      j = past_feed_or_escape(j);
    } else if (c == '#' && frame.interpolates && c != frame.closer) {
      if (peek(j + 1) == '{') {
        frames_.push_back(Frame{});
        i_ = j + 2;
        return;
      }
      ++j;
    } else if (c == frame.closer && frame.depth == 0) {
      i_ = j + 1;
      close_quoted();
      return;
    } else if (c == frame.closer) {
      --frame.depth;
      ++j;
    } else {  // the opening bracket, nesting
      ++frame.depth;
      ++j;
    }
  }
}

// After a literal's closer: a regex's flags, and an operand has ended.
void RubyLexer::close_quoted() {
  const bool regex = frames_.back().regex;
  frames_.pop_back();
  if (regex) {
    while (i_ < n_ && text_[i_] >= 'a' && text_[i_] <= 'z') ++i_;
  }
  operand_end_ = i_;
  code_seen_ = true;
}

// Whether the line [i_, line_end) ends `heredoc`.
bool RubyLexer::terminates(const Heredoc& heredoc, std::size_t line_end) const {
  std::string_view line = text_.substr(i_, line_end - i_);
  if (line.ends_with('\r')) line.remove_suffix(1);
  if (heredoc.indented) {
    std::size_t k = 0;
    while (k < line.size() && is_blank_byte(line[k])) ++k;
    line.remove_prefix(k);
  }
  return line == heredoc.id;
}

// A here-document's body, line by line up to its terminator line, whose
// line feed is left for the code; in one that interpolates, the code of a
// `#{...}` follows.
void RubyLexer::heredoc_text() {
  for (;;) {
    Frame& frame = frames_.back();
    if (frame.line_start) {
      const std::size_t feed = std::min(text_.find('\n', i_), n_);
      if (terminates(frame.heredoc, feed) || i_ >= n_) {
        i_ = feed;
        body_end_ = feed;
        frames_.pop_back();
        return;
      }
      frame.line_start = false;
    }
    std::size_t j = i_;
    for (;;) {
      j = frame.heredoc.interpolates ? Stops<'\\', '#', '\n'>::next(text_, j)
                                     : std::min(text_.find('\n', j), n_);
      if (j >= n_) {
        i_ = n_;
        frames_.pop_back();
        return;
      }
      if (text_[j] == '\n') break;
      if (text_[j] == '\\') {
        // A backslash joins the line to the next: no terminator there.
        if (peek(j + 1) == '\n') line_feed_at(j + 1);
        j += 2;
      } else if (peek(j + 1) == '{') {
        frames_.push_back(Frame{});
        i_ = j + 2;
        code_seen_ = true;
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

void RubyLexer::slash() {
  if (global_before(i_) || symbol_before(i_)) {
    code();
    return;
  }
  bool spaced = false;
  const Before kind = before(i_, spaced);
  // `def /(other)` names the operator.
  if (kind != Before::operand && text_.substr(0, i_).ends_with("def ")) {
    code();
    return;
  }
  if (kind == Before::value || literal_may_open(i_, spaced)) {
    open_quoted('/', 0, true, true, 1);
  } else {
    code();
  }
}

char closer_of(char opener) {
  switch (opener) {
    case '(':
      return ')';
    case '[':
      return ']';
    case '{':
      return '}';
    case '<':
      return '>';
    default:
      return opener;
  }
}

// `%` at the cursor: a percent literal where one may open, `%q{...}` with
// its type's letter or `%(...)` without, else the modulo operator.
void RubyLexer::percent() {
  bool spaced = false;
  if (global_before(i_) || symbol_before(i_) || !literal_may_open(i_, spaced) ||
      (before(i_, spaced) != Before::operand &&
       text_.substr(0, i_).ends_with("def "))) {
    code();
    return;
  }
  const char type = peek(i_ + 1);
  std::size_t delimiter = i_ + 1;
  bool interpolates = true;
  bool regex = false;
  if (std::string_view("qQwWiIrxs").find(type) != k_npos && type != '\0') {
    delimiter = i_ + 2;
    interpolates = std::string_view("QWIrx").find(type) != k_npos;
    regex = type == 'r';
  }
  const auto d = static_cast<unsigned char>(peek(delimiter));
  if (delimiter >= n_ || d >= 0x80 || is_identifier_byte(d) || d == '\n' ||
      d == '\r') {
    code();
    return;
  }
  const char close = closer_of(static_cast<char>(d));
  open_quoted(close, close != static_cast<char>(d) ? static_cast<char>(d) : 0,
              interpolates, regex, delimiter + 1 - i_);
}

void RubyLexer::angle() {
  if (peek(i_ + 1) != '<') {
    code();
    return;
  }
  if (!heredoc_opener()) {
    i_ += 2;
    code_seen_ = true;
  }
}

// A here-document's opener at the cursor's `<<`, where one may stand: not
// after an operand, after `class` (`class <<self`) or in a symbol; after a
// name, only with blanks before. Its body waits for the line's end.
bool RubyLexer::heredoc_opener() {
  if (symbol_before(i_)) return false;
  bool spaced = false;
  const Before kind = before(i_, spaced);
  if (kind == Before::operand || (kind == Before::name && !spaced)) {
    return false;
  }
  {
    std::size_t w = i_;
    while (w > line_start_ && is_blank_byte(text_[w - 1])) --w;
    const std::size_t end = w;
    while (w > line_start_ && is_identifier_byte(byte(w - 1))) --w;
    if (text_.substr(w, end - w) == "class" ||
        text_.substr(w, end - w) == "def") {
      return false;
    }
  }
  std::size_t j = i_ + 2;
  Heredoc heredoc;
  if (peek(j) == '-' || peek(j) == '~') {
    heredoc.indented = true;
    ++j;
  }
  const char quote = peek(j);
  if (quote == '\'' || quote == '"' || quote == '`') {
    std::size_t close = j + 1;
    while (close < n_ && text_[close] != quote && text_[close] != '\n') {
      ++close;
    }
    if (close >= n_ || text_[close] != quote) return false;
    heredoc.id = text_.substr(j + 1, close - j - 1);
    heredoc.interpolates = quote != '\'';
    j = close + 1;
  } else {
    const std::size_t start = j;
    while (j < n_ && is_identifier_byte(byte(j))) ++j;
    if (j == start) return false;
    heredoc.id = text_.substr(start, j - start);
  }
  pending_.push_back(heredoc);
  i_ = j;
  operand_end_ = j;
  code_seen_ = true;
  return true;
}

// `?` at the cursor: a character literal (`?#`, `?"`, `?\n`) where an
// operand may begin, else the ternary operator or the end of a name.
void RubyLexer::question() {
  if (global_before(i_) || (i_ > 0 && is_identifier_byte(byte(i_ - 1)))) {
    code();
    return;
  }
  bool spaced = false;
  const char next = peek(i_ + 1);
  if (before(i_, spaced) == Before::operand || i_ + 1 >= n_ ||
      is_blank_byte(next) || next == '\n') {
    code();
    return;
  }
  std::size_t end = i_ + 1;
  if (next == '\\') {
    ++end;
    if (end < n_) {
      if (text_[end] == '\n') line_feed_at(end);
      end += lexing::sequence_length(byte(end));
    }
  } else {
    const std::size_t after = end + lexing::sequence_length(byte(end));
    // `?ab` is no literal: a ternary before a name.
    if (is_identifier_byte(byte(end)) && after < n_ &&
        is_identifier_byte(byte(after))) {
      code();
      return;
    }
    end = after;
  }
  i_ = std::min(end, n_);
  operand_end_ = i_;
  code_seen_ = true;
}

// A brace in an interpolation's code: nesting, or the one that takes its
// string up again. Reading a statement, brackets nest too.
void RubyLexer::brace(char c) {
  if (!frames_.empty()) {
    Frame& frame = frames_.back();
    if (c == '{') {
      ++frame.depth;
    } else if (frame.depth > 0) {
      --frame.depth;
    } else {
      frames_.pop_back();
      code();
      return;
    }
    code();
    return;
  }
  if (c == '(' || c == '[' || c == '{') {
    ++depth_;
  } else if (c == ';') {
    loop_do_ = false;
  } else if (depth_ > 0) {
    --depth_;
  }
  code();
}

// A letter reading a statement: the keywords that open a block needing an
// `end` (not `if` and the like after code, where they are modifiers, nor
// the `do` of a loop), and `end`.
void RubyLexer::keyword() {
  const std::size_t start = i_;
  std::size_t j = i_;
  while (j < n_ && is_identifier_byte(byte(j))) ++j;
  i_ = j;
  code_seen_ = true;
  const char lead = start > 0 ? text_[start - 1] : '\0';
  if ((start > 0 && is_identifier_byte(static_cast<unsigned char>(lead))) ||
      lead == '.' || lead == ':' || lead == '@' || lead == '$') {
    return;
  }
  const char after = peek(j);
  if (after == '?' || after == '!' || after == '=' ||
      (after == ':' && peek(j + 1) != ':')) {
    return;
  }
  const std::string_view word = text_.substr(start, j - start);
  if (word == "end") {
    if (depth_ > 0) --depth_;
    return;
  }
  if (word == "do") {
    if (loop_do_) {
      loop_do_ = false;
    } else {
      ++depth_;
    }
    return;
  }
  if (is_one_of(word, {"def", "class", "module", "begin", "case"})) {
    ++depth_;
    return;
  }
  if (!is_one_of(word, {"if", "unless", "while", "until", "for"})) return;
  // After code these are modifiers, and so after `return` and the like.
  bool spaced = false;
  std::size_t w = start;
  while (w > line_start_ && is_blank_byte(text_[w - 1])) --w;
  const std::size_t end = w;
  while (w > line_start_ && is_identifier_byte(byte(w - 1))) --w;
  const std::string_view previous = text_.substr(w, end - w);
  if (before(start, spaced) != Before::value ||
      is_one_of(previous, {"return", "break", "next"})) {
    return;
  }
  ++depth_;
  if (word != "if" && word != "unless") loop_do_ = true;
}

// Whether the line whose line feed is at `feed` leaves its statement open:
// its last code is an operator, a comma or a backslash, or the next line
// begins with a method call's `.` or `&.`.
bool RubyLexer::continues_past(std::size_t feed) const {
  std::size_t p = feed;
  // A comment ends the line; the code before it counts.
  if (!out_.comments.empty()) {
    const Comment& last = out_.comments.back();
    const auto start = static_cast<std::size_t>(last.raw.data() - text_.data());
    if (start >= line_start_ && start < feed) p = start;
  }
  while (p > line_start_ && is_blank_byte(text_[p - 1])) --p;
  if (p > line_start_ && p != operand_end_ &&
      std::string_view(",\\+-*/|&=<>.([{%^~").find(text_[p - 1]) != k_npos) {
    return true;
  }
  std::size_t q = feed + 1;
  while (q < n_ && is_blank_byte(text_[q])) ++q;
  return (peek(q) == '.' && peek(q + 1) != '.') ||
         (peek(q) == '&' && peek(q + 1) == '.');
}

// A line feed of code while reading a statement: where it ends, unless
// something stays open; here-document bodies opened on the line come first.
void RubyLexer::statement_line_feed() {
  const bool continues =
      i_ == body_end_ ? opener_continues_ : continues_past(i_);
  const std::uint32_t line = util::saturate_u32(line_);
  loop_do_ = false;
  if (!pending_.empty()) {
    opener_continues_ = continues;
    line_feed();
    return;
  }
  if (depth_ == 0 && !continues) {
    ended_ = true;
    end_line_ = line;
    return;
  }
  line_feed();
}

}  // namespace

void lex_ruby(std::string_view text, Extraction& out,
              const CommentFilter* filter) {
  RubyLexer(text, out, filter).run();
}

std::optional<std::uint32_t> ruby_statement_end(std::string_view text,
                                                std::size_t start,
                                                std::uint32_t line) {
  Extraction comments;
  return RubyLexer(text, comments, nullptr).statement_end(start, line);
}

}  // namespace hushtally::comments
