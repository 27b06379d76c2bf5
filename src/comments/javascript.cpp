#include "comments/javascript.h"

#include <algorithm>
#include <iterator>

#include "comments/cursor.h"

namespace hushtally::comments {
namespace {

using lexing::k_npos;
using lexing::Stops;

using ScriptStops = Stops<'\n', '/', '"', '\'', '`'>;
using SubstitutionStops = Stops<'\n', '/', '"', '\'', '`', '{', '}'>;

bool is_ascii_word_byte(unsigned char b) {
  return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') ||
         (b >= '0' && b <= '9') || b == '_' || b == '$';
}

// Keywords after which an operand, and so a regex literal, may follow.
bool is_operand_keyword(std::string_view word) {
  static constexpr std::string_view k_words[] = {
      "return", "typeof", "instanceof", "in", "of",   "new",   "delete",
      "void",   "throw",  "case",       "do", "else", "yield", "await"};
  return std::find(std::begin(k_words), std::end(k_words), word) !=
         std::end(k_words);
}

// A '/' where an operand may begin opens a regex literal, and a '...' or
// "..." string cannot hold a raw line feed, so a stray quote hides the rest
// of its line at most.
class ScriptLexer : lexing::Cursor {
 public:
  using Cursor::Cursor;

  void run() {
    while (i_ < n_) {
      // Braces matter only inside a template substitution.
      if (substitutions_.empty()) {
        step<ScriptStops>();
      } else {
        step<SubstitutionStops>();
      }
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
  bool regex_may_open() const;
  std::size_t regex_end(std::size_t open);
  void slash();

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
  lexing::Interpolations substitutions_;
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
    default:  // a brace, a stop only inside a substitution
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
    line_comment(2);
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
          substitutions_.open();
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

// Inside a template substitution braces nest, and the `}` that closes it
// takes the template text up again. False for a brace elsewhere.
bool ScriptLexer::substitution_brace(char c) {
  if (substitutions_.empty()) return false;
  if (c == '{') {
    substitutions_.nest();
  } else if (substitutions_.close()) {
    template_text(i_ + 1);
    return true;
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

// Whether the '/' at the cursor may open a regex literal, from the code
// before it as a JavaScript tokeniser decides: after an operand (a name, a
// number, a literal, a closing bracket) it divides; at the start, after an
// operator or punctuator, and after a keyword that takes an operand it
// opens a literal. `<` is the exception: `</` closes a JSX element.
bool ScriptLexer::regex_may_open() const {
  if (i_ < no_regex_before_) return false;
  const std::size_t p = code_before(i_);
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

}  // namespace

void lex_javascript(std::string_view text, Extraction& out,
                    const CommentFilter* filter) {
  ScriptLexer(text, out, filter).run();
}

}  // namespace hushtally::comments
