#include "comments/javascript.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <vector>

#include "comments/cursor.h"

namespace hushtally::comments {
namespace {

using lexing::k_npos;
using lexing::Stops;

bool is_ascii_word_byte(unsigned char b) {
  return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') ||
         (b >= '0' && b <= '9') || b == '_' || b == '$';
}

// Whether the '<' at `at` may open a JSX element as far as the byte before
// it tells: not right after a name, unless it is one that ends as a keyword
// taking an operand may (`return<a/>`). Most '<' are a type's, right after
// its name.
bool may_open_after(std::string_view text, std::size_t at) {
  if (at == 0) return true;
  const auto before = static_cast<unsigned char>(text[at - 1]);
  switch (before) {
    case 'n':
    case 'f':
    case 'w':
    case 'e':
    case 'd':
    case 'o':
    case 't':
      return true;
    default:
      return !is_ascii_word_byte(before);
  }
}

#if defined(__SSE2__)
// may_open_after for the sixteen '<' that may follow the bytes of `before`:
// a bit set where the byte is a letter, digit, `_` or `$` and none of the
// last letters of the keywords that take an operand.
unsigned after_names(__m128i before) {
  const auto in = [](__m128i v, char low, char high) {
    return _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8(low - 1)),
                         _mm_cmplt_epi8(v, _mm_set1_epi8(high + 1)));
  };
  const auto is = [&](char c) {
    return _mm_cmpeq_epi8(before, _mm_set1_epi8(c));
  };
  const __m128i word = _mm_or_si128(
      _mm_or_si128(in(_mm_or_si128(before, _mm_set1_epi8(0x20)), 'a', 'z'),
                   in(before, '0', '9')),
      _mm_or_si128(is('_'), is('$')));
  const __m128i keyword_end =
      _mm_or_si128(_mm_or_si128(_mm_or_si128(is('n'), is('f')),
                                _mm_or_si128(is('w'), is('e'))),
                   _mm_or_si128(_mm_or_si128(is('d'), is('o')), is('t')));
  return static_cast<unsigned>(
      _mm_movemask_epi8(_mm_andnot_si128(keyword_end, word)));
}
#endif

// The stops of code: `Bytes`, and each '<' that may_open_after allows. The
// others, mostly the '<' of a type right after its name, are no stop.
template <char... Bytes>
struct CodeStops {
  using Others = Stops<Bytes...>;

  static bool contains(char c) { return c == '<' || Others::contains(c); }

  static std::size_t next(std::string_view text, std::size_t from) {
    std::size_t i = from;
#if defined(__SSE2__)
    // Each chunk's bytes before are read too, so the first byte is looked
    // at alone.
    if (i == 0 && !text.empty()) {
      if (contains(text[0])) return 0;
      i = 1;
    }
    while (i + 16 <= text.size()) {
      const __m128i chunk =
          _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
      __m128i hits = _mm_cmpeq_epi8(chunk, _mm_set1_epi8('<'));
      ((hits = _mm_or_si128(hits, _mm_cmpeq_epi8(chunk, _mm_set1_epi8(Bytes)))),
       ...);
      auto mask = static_cast<unsigned>(_mm_movemask_epi8(hits));
      // Most chunks hold no stop; only one that does asks which '<' count.
      if (mask != 0) {
        const auto angles = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_cmpeq_epi8(chunk, _mm_set1_epi8('<'))));
        if (angles != 0) {
          mask &=
              ~(angles &
                after_names(_mm_loadu_si128(
                    reinterpret_cast<const __m128i*>(text.data() + i - 1))));
        }
        if (mask != 0) {
          return i + static_cast<std::size_t>(__builtin_ctz(mask));
        }
      }
      i += 16;
    }
#endif
    for (; i < text.size(); ++i) {
      if (Others::contains(text[i])) return i;
      if (text[i] == '<' && may_open_after(text, i)) return i;
    }
    return i;
  }
};

using ScriptStops = CodeStops<'\n', '/', '"', '\'', '`'>;
using SubstitutionStops = CodeStops<'\n', '/', '"', '\'', '`', '{', '}'>;
// JSX text ends at a tag or an expression; `>` and `}` may not stand in it.
using JsxTextStops = Stops<'\n', '<', '{', '>', '}'>;

// What the code in braces is part of: a template literal's substitution,
// a JSX attribute's expression or a JSX child expression.
enum Braces : std::uint8_t { k_substitution, k_attribute, k_child };

// Keywords after which an operand, and so a regex literal, may follow.
bool is_operand_keyword(std::string_view word) {
  static constexpr std::string_view k_words[] = {
      "return", "typeof", "instanceof", "in", "of",   "new",   "delete",
      "void",   "throw",  "case",       "do", "else", "yield", "await"};
  return std::find(std::begin(k_words), std::end(k_words), word) !=
         std::end(k_words);
}

// A character that may start a JSX tag name: a letter, `_` or `$`.
bool starts_name(std::string_view text, std::size_t at) {
  if (at >= text.size()) return false;
  const auto b = static_cast<unsigned char>(text[at]);
  if (b < 0x80) {
    return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || b == '_' ||
           b == '$';
  }
  std::size_t next = at;
  return util::is_alphanumeric(util::decode_at(text, next));
}

// A JSX element open around the cursor.
struct Element {
  std::string_view name;   // empty for a fragment
  std::size_t braces = 0;  // the braces open when it opened
  bool in_tag = true;      // its opening tag is not read to its end yet
};

// A '/' where an operand may begin opens a regex literal, and a '...' or
// "..." string cannot hold a raw line feed, so a stray quote hides the rest
// of its line at most. A `//` comment ends at any line break JavaScript
// knows. A '<' there opens a JSX element when what follows reads as one,
// up to its closing tag: text between tags is no code, and the code in an
// element's braces is code again. What does not read as a whole element
// (a TypeScript cast or type parameter list, a comparison) is lexed again
// as code from its '<'.
class ScriptLexer : lexing::Cursor {
 public:
  using Cursor::Cursor;

  void run() {
    for (;;) {
      while (i_ < n_) {
        if (in_jsx()) {
          jsx();
        } else if (braces_.empty()) {
          // Braces matter only inside a substitution or a JSX expression.
          step<ScriptStops>();
        } else {
          step<SubstitutionStops>();
        }
      }
      if (elements_.empty()) return;
      give_up_jsx(n_);
    }
  }

 private:
  template <typename S>
  void step();
  template <char Quote>
  void quoted();
  void comment(bool block);
  void template_text(std::size_t from);
  bool substitution_brace(char c);
  std::size_t code_before(std::size_t at) const;
  std::size_t blanks_before(std::size_t at, std::size_t stop) const;
  void note_comment(std::size_t start, std::size_t end);
  bool operand_may_start() const;
  bool regex_may_open() const {
    return i_ >= no_regex_before_ && operand_may_start();
  }
  std::size_t regex_end(std::size_t open);
  void slash();

  // JSX.
  bool in_jsx() const {
    return !elements_.empty() && elements_.back().braces == braces_.size();
  }
  // A first test of the '<' at the cursor, before angle() looks closer: a
  // tag name or `>` follows, and may_open_after.
  bool element_may_follow() const {
    return (peek(i_ + 1) == '>' || starts_name(text_, i_ + 1)) &&
           may_open_after(text_, i_);
  }
  void angle();
  bool tag_may_go_on(std::size_t from) const;
  void open_element();
  void jsx() {
    if (elements_.back().in_tag) {
      tag();
    } else {
      children();
    }
  }
  void tag();
  void children();
  void close_tag();
  void element_closed();
  std::string_view tag_name();
  void skip_tag_blanks();
  void give_up_jsx(std::size_t at);

  // What the lexer has read before the '<' of the outermost JSX element,
  // to go back to when the element turns out to be none.
  struct Before {
    Mark cursor;
    std::size_t trivia_start = k_npos;
    std::size_t trivia_end = k_npos;
    std::size_t operand_end = k_npos;
    std::size_t no_regex_before = 0;
    std::size_t braces = 0;
  };

  // The last run of comments with only whitespace between them, kept
  // or not: [trivia_start_, trivia_end_).
  std::size_t trivia_start_ = k_npos;
  std::size_t trivia_end_ = k_npos;
  // Just after the last string, template or regex literal: a slash after
  // one divides it.
  std::size_t operand_end_ = k_npos;
  // A regex literal that does not close on its line was a division; no
  // slash before this offset (the end of that line) opens another, which
  // keeps a line of many such slashes linear.
  std::size_t no_regex_before_ = 0;
  lexing::Interpolations braces_;
  std::vector<Element> elements_;  // innermost last
  Before before_jsx_;
  // An element that failed to read ran up to here; no '<' before it opens
  // one, which keeps lexing linear.
  std::size_t no_jsx_before_ = 0;
};

template <typename S>
void ScriptLexer::step() {
  if (!at_stop<S>()) return;
  const char c = text_[i_];
  switch (c) {
    case '/':
      if (peek(i_ + 1) == '*' || peek(i_ + 1) == '/') {
        comment(peek(i_ + 1) == '*');
      } else {
        slash();
      }
      break;
    case '\n':
      new_line();
      break;
    case '"':
      quoted<'"'>();
      break;
    case '\'':
      quoted<'\''>();
      break;
    case '`':
      template_text(i_ + 1);
      break;
    case '<':
      if (element_may_follow()) {
        angle();
      } else {
        code();
      }
      break;
    default:  // a brace, a stop only inside braces
      if (!substitution_brace(c)) code();
      break;
  }
}

template <char Quote>
void ScriptLexer::quoted() {
  i_ = string_end<Quote, true, false, true>(i_);
  code_seen_ = true;
  operand_end_ = i_;
}

void ScriptLexer::comment(bool block) {
  const std::size_t start = i_;
  if (block) {
    block_comment(false);
  } else {
    line_comment<lexing::LineBreaks::script>(2);
  }
  note_comment(start, i_);
}

// Template text from `from` on, up to its closing backtick (the literal
// ends) or the `${` of a substitution (code follows, to its `}`).
void ScriptLexer::template_text(std::size_t from) {
  std::size_t j = from;
  code_seen_ = true;
  for (;;) {
    j = Stops<'`', '\\', '$', '\n'>::next(text_, j);
    if (j >= n_) {
      i_ = n_;
      return;
    }
    switch (text_[j]) {
      case '\n':
        line_feed_at(j);
        ++j;
        break;
      case '\\':
        if (peek(j + 1) == '\n') line_feed_at(j + 1);
        j += 2;
        break;
      case '$':
        if (peek(j + 1) == '{') {
          braces_.open(k_substitution);
          i_ = j + 2;
          return;
        }
        ++j;
        break;
      default:
        i_ = j + 1;
        operand_end_ = i_;
        return;
    }
  }
}

// Inside a template substitution or a JSX expression braces nest, and the
// `}` that closes it takes the template text, the tag or the element's
// children up again. False for a brace elsewhere.
bool ScriptLexer::substitution_brace(char c) {
  if (braces_.empty()) return false;
  if (c == '{') {
    braces_.nest();
  } else if (const std::optional<std::uint8_t> closed = braces_.close()) {
    if (*closed == k_substitution) {
      template_text(i_ + 1);
      return true;
    }
  }
  code();
  return true;
}

// Just after the last code before `at`, passing back over whitespace and
// the comments recorded so far, and stopping at the end of the last string
// or regex literal; 0 when nothing comes before.
std::size_t ScriptLexer::code_before(std::size_t at) const {
  // Comments count as blanks, recorded or not: what the filter keeps must
  // not change how the code around them reads.
  const std::size_t p = blanks_before(at, trivia_end_);
  return p == trivia_end_ ? blanks_before(trivia_start_, k_npos) : p;
}

// Walking back from `at` over whitespace: where it stops, at `stop`, at the
// end of the last string or regex literal, or after the first character
// that is not whitespace.
std::size_t ScriptLexer::blanks_before(std::size_t at, std::size_t stop) const {
  std::size_t p = at;
  while (p > 0 && p != operand_end_ && p != stop) {
    const unsigned char b = byte(p - 1);
    if (!(b < 0x80 ? util::is_whitespace(b)
                   : util::is_whitespace(util::decode_before(text_, p)))) {
      break;
    }
    p = lexing::code_point_start(text_, p);
  }
  return p;
}

// Every comment, recorded or not, extends the run of comments and
// whitespace code_before passes over, or starts a new one.
void ScriptLexer::note_comment(std::size_t start, std::size_t end) {
  if (blanks_before(start, trivia_end_) != trivia_end_) trivia_start_ = start;
  trivia_end_ = end;
}

// Whether an operand may begin at the cursor, so that a '/' there opens a
// regex literal and a '<' a JSX element, from the code before it as a
// JavaScript tokeniser decides: after an operand (a name, a number, a
// literal, a closing bracket) it may not; at the start, after an operator
// or punctuator, and after a keyword that takes an operand it may. `<` is
// the exception: `</` closes a JSX element.
bool ScriptLexer::operand_may_start() const {
  // Right after a name or a number there is nothing to pass back over: no
  // comment ends in one where a '/' or a '<' follows.
  const std::size_t p =
      i_ > 0 && is_ascii_word_byte(byte(i_ - 1)) ? i_ : code_before(i_);
  if (p == 0) return true;
  if (p == operand_end_) return false;
  const unsigned char c = byte(p - 1);
  switch (c) {
    case ')':
    case ']':
    case '}':
    case '.':
    case '<':
      return false;
    case '+':
    case '-':
      return p < 2 || text_[p - 2] != text_[p - 1];  // `a++ / b` divides
    default:
      break;
  }
  if (c < 0x80 && !is_ascii_word_byte(c)) return true;
  std::size_t w = p;
  while (w > 0) {
    const unsigned char b = byte(w - 1);
    if (b < 0x80) {
      if (!is_ascii_word_byte(b)) break;
      --w;
    } else if (util::is_whitespace(util::decode_before(text_, w))) {
      break;
    } else {
      w = lexing::code_point_start(text_, w);
    }
  }
  // A word right after a literal is its flags; one after '.' is a property.
  if (w == operand_end_ || (w > 0 && text_[w - 1] == '.')) return false;
  return is_operand_keyword(text_.substr(w, p - w));
}

// Just after the regex literal whose '/' is at `open`: a backslash takes the
// next character along, and inside a [...] class a '/' is text. A literal
// cannot hold a line break, so one that meets a line feed or a carriage
// return (or the end) first was no literal: k_npos, and no slash before
// that break opens one either.
std::size_t ScriptLexer::regex_end(std::size_t open) {
  bool in_class = false;
  std::size_t j = open + 1;
  for (;;) {
    j = Stops<'/', '\\', '[', ']', '\n', '\r'>::next(text_, j);
    if (j >= n_ || text_[j] == '\n' || text_[j] == '\r') break;
    switch (text_[j]) {
      case '\\':
        if (j + 1 >= n_ || text_[j + 1] == '\n' || text_[j + 1] == '\r') {
          ++j;
          no_regex_before_ = j;
          return k_npos;
        }
        // Of a multi-byte character only continuation bytes remain, which
        // match no stop.
        j += 2;
        break;
      case '[':
        in_class = true;
        ++j;
        break;
      case ']':
        in_class = false;
        ++j;
        break;
      default:
        if (!in_class) return j + 1;
        ++j;
        break;
    }
  }
  no_regex_before_ = j;
  return k_npos;
}

void ScriptLexer::slash() {
  if (regex_may_open()) {
    const std::size_t end = regex_end(i_);
    if (end != k_npos) {
      i_ = end;
      code_seen_ = true;
      operand_end_ = end;
      return;
    }
  }
  code();
}

// The '<' at the cursor in code, before a tag name or the `>` of a
// fragment: a JSX element where an operand may begin, else less-than.
void ScriptLexer::angle() {
  if (i_ >= no_jsx_before_ && tag_may_go_on(i_ + 1) && operand_may_start()) {
    if (elements_.empty()) {
      before_jsx_ = {mark(),       trivia_start_,    trivia_end_,
                     operand_end_, no_regex_before_, braces_.size()};
    }
    open_element();
  } else {
    code();
  }
}

// Whether the text after the '<' before `from` may go on as a tag: a
// fragment's `>`, or a name that no character a tag cannot hold there
// follows (the `,` of `<T,>`), past spaces and tabs. A '<' before one is
// less-than, not an element that fails, so that a type parameter list in a
// JSX expression (`{map(<T,>(x: T) => x)}`) leaves the element around it.
bool ScriptLexer::tag_may_go_on(std::size_t from) const {
  if (peek(from) == '>') return true;
  std::size_t j = from;
  while (j < n_ && is_ascii_word_byte(byte(j))) ++j;
  while (j < n_ && (text_[j] == ' ' || text_[j] == '\t')) ++j;
  if (j >= n_) return true;
  switch (text_[j]) {
    case ',':
    case '(':
    case ')':
    case ';':
    case '[':
    case ']':
    case '|':
    case '&':
    case '?':
    case '+':
    case '*':
    case '!':
    case '<':
    case '}':
      return false;
    default:
      return true;
  }
}

// The '<' at the cursor and the tag name after it.
void ScriptLexer::open_element() {
  code();
  elements_.push_back({tag_name(), braces_.size(), true});
}

// The name at the cursor: letters, digits, `_`, `$`, `-`, `.` and `:`
// (`data-id`, `Menu.Item`, `svg:rect`).
std::string_view ScriptLexer::tag_name() {
  const std::size_t start = i_;
  while (i_ < n_) {
    const unsigned char b = byte(i_);
    if (b < 0x80) {
      if (!is_ascii_word_byte(b) && b != '-' && b != '.' && b != ':') break;
      ++i_;
    } else {
      std::size_t next = i_;
      if (!util::is_alphanumeric(util::decode_at(text_, next))) break;
      i_ = next;
    }
  }
  return text_.substr(start, i_ - start);
}

// Whitespace in a tag, line feeds counted.
void ScriptLexer::skip_tag_blanks() {
  while (i_ < n_) {
    const unsigned char b = byte(i_);
    if (b == '\n') {
      new_line();
    } else if (lexing::is_ascii_blank(b)) {
      ++i_;
    } else if (b >= 0x80) {
      std::size_t next = i_;
      if (!util::is_whitespace(util::decode_at(text_, next))) return;
      i_ = next;
    } else {
      return;
    }
  }
}

// An opening tag after its name: attributes, a quoted value (no escapes,
// over lines too), an expression in braces, comments, and its end, `>` or
// `/>`. Anything else means the element was none.
void ScriptLexer::tag() {
  for (;;) {
    skip_tag_blanks();
    if (i_ >= n_) return;
    const char c = text_[i_];
    switch (c) {
      case '>':
        code();
        elements_.back().in_tag = false;
        return;
      case '/':
        if (peek(i_ + 1) == '>') {
          i_ += 2;
          element_closed();
          return;
        }
        if (peek(i_ + 1) != '/' && peek(i_ + 1) != '*') {
          give_up_jsx(i_);
          return;
        }
        comment(peek(i_ + 1) == '*');
        break;
      case '{':
        code();
        braces_.open(k_attribute);
        return;
      case '"':
        i_ = pass_to("\"", i_ + 1);
        code_seen_ = true;
        break;
      case '\'':
        i_ = pass_to("'", i_ + 1);
        code_seen_ = true;
        break;
      case '=':
        code();
        break;
      default:
        if (tag_name().empty()) {
          give_up_jsx(i_);
          return;
        }
        code_seen_ = true;
        break;
    }
  }
}

// An element's children: text up to a child element, an expression in
// braces or the closing tag.
void ScriptLexer::children() {
  for (;;) {
    if (i_ >= n_) return;
    if (!at_stop<JsxTextStops>()) continue;
    switch (text_[i_]) {
      case '\n':
        new_line();
        break;
      case '{':
        code();
        braces_.open(k_child);
        return;
      case '<':
        if (peek(i_ + 1) == '/') {
          close_tag();
        } else if (peek(i_ + 1) == '>' || starts_name(text_, i_ + 1)) {
          open_element();
        } else {
          give_up_jsx(i_);
        }
        return;
      default:  // `>` or `}`, which JSX text may not hold
        give_up_jsx(i_);
        return;
    }
  }
}

// The `</name>` at the cursor, which must close the innermost element.
void ScriptLexer::close_tag() {
  const std::size_t at = i_;
  i_ += 2;
  skip_tag_blanks();
  const std::string_view name = tag_name();
  skip_tag_blanks();
  if (peek(i_) != '>' || name != elements_.back().name) {
    give_up_jsx(at);
    return;
  }
  ++i_;
  element_closed();
}

// An element ends: its parent's children go on, or the code around it,
// in which the element is an operand.
void ScriptLexer::element_closed() {
  elements_.pop_back();
  code_seen_ = true;
  operand_end_ = i_;
}

// The element opened at the '<' lexed before the outermost one was none,
// as its reading found at `at`: that '<' is less-than, and the text after
// it is lexed again as code.
void ScriptLexer::give_up_jsx(std::size_t at) {
  rewind(before_jsx_.cursor);
  trivia_start_ = before_jsx_.trivia_start;
  trivia_end_ = before_jsx_.trivia_end;
  operand_end_ = before_jsx_.operand_end;
  no_regex_before_ = before_jsx_.no_regex_before;
  braces_.drop_to(before_jsx_.braces);
  elements_.clear();
  no_jsx_before_ = std::max(no_jsx_before_, at);
  code();
}

}  // namespace

void lex_javascript(std::string_view text, Extraction& out,
                    const CommentFilter* filter) {
  ScriptLexer(text, out, filter).run();
}

}  // namespace hushtally::comments
