#include "comments/lexer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <string>
#include <type_traits>
#include <utility>

#include "util/text.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace hushtally::comments {
namespace {

using model::Language;

constexpr std::size_t k_npos = std::string_view::npos;

// A set of bytes at which a lexer must stop and look; every other byte is
// ordinary code. Whitespace matters only before the first code of a line,
// and the lexers look for it only then.
template <char... Bytes>
struct Stops {
  static constexpr std::array<std::uint8_t, 256> table = [] {
    std::array<std::uint8_t, 256> set{};
    ((set[static_cast<unsigned char>(Bytes)] = 1), ...);
    return set;
  }();

  static bool contains(char c) { return table[static_cast<unsigned char>(c)]; }

  // The first stop at or after `from`, or the end of the text.
  static std::size_t next(std::string_view text, std::size_t from) {
    std::size_t i = from;
#if defined(__SSE2__)
    // Sixteen bytes at a time: runs of code between stops are often long.
    while (i + 16 <= text.size()) {
      const __m128i chunk =
          _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
      __m128i hits = _mm_setzero_si128();
      ((hits = _mm_or_si128(hits, _mm_cmpeq_epi8(chunk, _mm_set1_epi8(Bytes)))),
       ...);
      const auto mask = static_cast<unsigned>(_mm_movemask_epi8(hits));
      if (mask != 0) return i + static_cast<std::size_t>(__builtin_ctz(mask));
      i += 16;
    }
#endif
    while (i < text.size() && !contains(text[i])) ++i;
    return i;
  }
};

using ScriptStops = Stops<'\n', '/', '"', '\'', '`'>;
using SubstitutionStops = Stops<'\n', '/', '"', '\'', '`', '{', '}'>;
using RustStops =
    Stops<'\n', '/', '"', '\'', '#', '(', ')', '[', ']', '{', '}', ';', ','>;
using HashStops = Stops<'\n', '"', '\'', '#', '\\'>;
// `{` for `${`, whose `$` is found looking back: a `$` stop would be hit far
// more often, mostly by `$name`; `(` for `((`.
using ShellStops = Stops<'\n', '"', '\'', '#', '\\', '<', '{', '('>;
// Inside a command substitution its parentheses are counted, so that the
// one closing it is known, and a `$` may open another.
using CommandStops = Stops<'\n', '"', '\'', '#', '\\', '<', '$', '(', ')'>;

struct SlashSwitches {
  bool backtick_strings = false;
  // JavaScript: a '/' where an operand may begin opens a regex literal, and
  // a '...' or "..." string cannot hold a raw line feed, so a stray quote
  // hides the rest of its line at most.
  bool regex_literals = false;
  bool quotes_end_at_line_feed = false;
  bool nested_comments = false;
  bool raw_strings = false;
  bool char_literals = false;
  bool attributes = false;
  bool punctuation = false;
};

struct HashSwitches {
  bool triple_quotes = false;
  bool single_quote_escapes = false;
  bool hash_at_word_boundary = false;
  // YAML: a quote opens a string only where a quoted scalar may begin, so
  // the apostrophe of `description: don't` is text.
  bool quotes_at_node_start = false;
  // Shell: the body of a here-document is text, not code.
  bool heredocs = false;
  // Shell: a "..." string holds expansions (`$(...)`, `${...}`, `$((...))`,
  // `...`) whose quotes are their own, not the string's end.
  bool expansions = false;
  // Shell: the line feeds that end lines of commands are recorded.
  bool breaks = false;
};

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

// Bytes of the code point whose lead byte is `lead` (the text is valid UTF-8).
std::size_t sequence_length(unsigned char lead) {
  return lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
}

bool is_ascii_blank(unsigned char b) {
  return b == ' ' || (b >= '\t' && b <= '\r' && b != '\n');
}

struct Position {
  std::uint32_t line = 1;
  std::uint32_t column = 1;
};

// The code points of [from, to), where `end` is the end of the text (bytes
// up to it may be read). Valid UTF-8 has one byte per code point that is
// not a continuation byte (0x80 to 0xBF).
std::size_t count_code_points(const char* from, const char* to,
                              const char* end) {
  std::size_t count = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  // As signed bytes, continuation bytes are the ones below -64.
  const __m128i above_continuation = _mm_set1_epi8(-65);
  while (to - from >= 16) {
    // Byte-wide counters, summed before they can overflow.
    __m128i counters = zero;
    for (int round = 0; round < 255 && to - from >= 16; ++round) {
      const __m128i chunk =
          _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
      counters =
          _mm_sub_epi8(counters, _mm_cmpgt_epi8(chunk, above_continuation));
      from += 16;
    }
    const __m128i sums = _mm_sad_epu8(counters, zero);
    count +=
        static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) +
        static_cast<std::size_t>(_mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
  }
  // The short rest, often all there is (Rust punctuation asks every few
  // bytes), in one load when the text goes on far enough.
  if (from < to && end - from >= 16) {
    const auto length = static_cast<std::size_t>(to - from);
    const __m128i chunk =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    const auto continuations = static_cast<unsigned>(_mm_movemask_epi8(
                                   _mm_cmplt_epi8(chunk, _mm_set1_epi8(-64)))) &
                               ((1u << length) - 1);
    // Mostly ASCII: no continuation byte to count.
    if (continuations == 0) return count + length;
    return count + length -
           static_cast<std::size_t>(std::popcount(continuations));
  }
#else
  static_cast<void>(end);
#endif
  for (; from < to; ++from) {
    if ((static_cast<unsigned char>(*from) & 0xC0) != 0x80) ++count;
  }
  return count;
}

// The first byte at or after `from` that is neither a space nor a tab.
std::size_t skip_blanks(std::string_view text, std::size_t from) {
  std::size_t i = from;
#if defined(__SSE2__)
  while (i + 16 <= text.size()) {
    const __m128i chunk =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
    const __m128i blanks =
        _mm_or_si128(_mm_cmpeq_epi8(chunk, _mm_set1_epi8(' ')),
                     _mm_cmpeq_epi8(chunk, _mm_set1_epi8('\t')));
    const auto others =
        ~static_cast<unsigned>(_mm_movemask_epi8(blanks)) & 0xFFFFu;
    if (others != 0) return i + static_cast<std::size_t>(__builtin_ctz(others));
    i += 16;
  }
#endif
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  return i;
}

// The start of the code point that ends at `end` (the text is valid UTF-8).
std::size_t code_point_start(std::string_view text, std::size_t end) {
  std::size_t start = end - 1;
  while (start > 0 &&
         (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) {
    --start;
  }
  return start;
}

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

class Lexer {
 public:
  Lexer(std::string_view text, Extraction& out, const CommentFilter* filter)
      : text_(text), n_(text.size()), out_(out), filter_(filter) {}

  template <typename S>
  void run_slash(const SlashSwitches& on);
  template <typename S>
  void run_hash(const HashSwitches& on);

 private:
  unsigned char byte(std::size_t i) const {
    return static_cast<unsigned char>(text_[i]);
  }
  // The byte at `i`, or 0 past the end (0 is never a byte the rules test for).
  char peek(std::size_t i) const { return i < n_ ? text_[i] : '\0'; }

  // Every line feed is counted where it is consumed (in code, strings,
  // comments, attributes and literals alike), so the line and its start
  // are always known and a position costs only a column count.
  void line_feed_at(std::size_t offset) {
    ++line_;
    line_start_ = offset + 1;
  }
  // The position of `offset`, which lies on the current line at or after
  // the last position asked for.
  Position position_at(std::size_t offset);

  template <typename S>
  void skip_plain();
  template <char Quote, bool Escapes, bool Triple, bool EndsAtLineFeed = false>
  std::size_t string_end(std::size_t open);
  template <char Quote, bool Escapes>
  std::size_t python_string_end(std::size_t open);
  void code() {
    ++i_;
    code_seen_ = true;
  }
  void line_comment(std::size_t marker, std::size_t limit = k_npos);
  void block_comment(bool nested);
  std::size_t block_comment_end(std::size_t open, bool nested);

  template <typename S>
  void slash_step(const SlashSwitches& on);
  void template_text(std::size_t from);
  bool substitution_brace(char c);
  std::size_t code_before(std::size_t at) const;
  std::size_t blanks_before(std::size_t at, std::size_t stop) const;
  void note_comment(std::size_t start, std::size_t end);
  bool regex_may_open() const;
  std::size_t regex_end(std::size_t open);
  void slash();

  bool continues_identifier(std::size_t at) const;
  bool raw_string_may_open(std::size_t r) const;
  bool skip_raw_string();
  std::size_t raw_string_opener(std::size_t at) const;
  std::size_t raw_string_end(std::size_t at, std::size_t opener);
  void char_literal();
  std::size_t skip_trivia(std::size_t from) const;
  bool attribute_starts() const;
  void attribute_trivia();
  void attribute_comment();
  std::size_t attribute_end();
  void attribute();
  bool hash_at_word_boundary() const;
  bool quote_may_open() const;
  bool heredoc_operator();
  void heredoc_body();
  template <typename S>
  void hash_step(const HashSwitches& on);
  void run_nests(const HashSwitches& on);
  void backslash_pair();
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

  // Whether the comment spanning [start, end) is recorded: every one
  // without a filter.
  bool keeps(std::size_t start, std::size_t end) const {
    return keeps_all() || filter_->wants(text_.substr(start, end - start));
  }
  // Whether the next comment is recorded whatever it says: without a
  // filter, after a recorded one, or inside an attribute, whose comments
  // the attribute's own reading needs.
  bool keeps_all() const {
    return filter_ == nullptr || line_ == after_kept_ || in_attribute_;
  }

  std::string_view text_;
  std::size_t n_;
  Extraction& out_;
  const CommentFilter* filter_;
  // The line after the last comment kept; a comment starting there is kept.
  std::size_t after_kept_ = 0;
  bool in_attribute_ = false;  // reading a comment inside an attribute
  // The last run of comments with only whitespace between them, kept
  // or not: [trivia_start_, trivia_end_).
  std::size_t trivia_start_ = k_npos;
  std::size_t trivia_end_ = k_npos;
  std::size_t i_ = 0;
  // Counted wide and saturated in the records: no text has 2^64 lines.
  std::size_t line_ = 1;
  std::size_t line_start_ = 0;
  std::size_t column_offset_ = 0;  // the last offset a position was asked for
  std::size_t column_ = 1;         // and its column
  bool code_seen_ = false;  // something other than whitespace on this line
  std::size_t escape_end_ = k_npos;  // where the last backslash pair ended
  // Just after the last string, template or regex literal (JavaScript): a
  // slash after one divides it.
  std::size_t operand_end_ = k_npos;
  // A regex literal that does not close on its line was a division; no
  // slash before this offset (the end of that line) opens another, which
  // keeps a line of many such slashes linear.
  std::size_t no_regex_before_ = 0;
  // The brace depth in each open template substitution, innermost last.
  std::vector<std::size_t> substitutions_;
  std::vector<Heredoc> heredocs_;  // opened on this line, in order
  std::vector<ShellNest> nests_;   // innermost last
  bool after_body_ = false;        // here-document bodies since the last break
};

// Consumes ordinary bytes up to the next stop. Before the first code of a
// line whitespace keeps the line blank, so it is told apart from code there;
// after it every ordinary byte is just skipped.
template <typename S>
void Lexer::skip_plain() {
  std::size_t i = i_;
  while (!code_seen_) {
    i = skip_blanks(text_, i);
    if (i == n_ || S::contains(text_[i])) {
      i_ = i;
      return;
    }
    const unsigned char b = byte(i);
    if (is_ascii_blank(b)) {
      ++i;
      continue;
    }
    if (b >= 0x80) {
      std::size_t next = i;
      if (util::is_whitespace(util::decode_at(text_, next))) {
        i = next;
        continue;
      }
    }
    code_seen_ = true;
  }
  i_ = S::next(text_, i);
}

Position Lexer::position_at(std::size_t offset) {
  if (column_offset_ < line_start_) {
    column_offset_ = line_start_;
    column_ = 1;
  }
  column_ += count_code_points(text_.data() + column_offset_,
                               text_.data() + offset, text_.data() + n_);
  column_offset_ = offset;
  return {util::saturate_u32(line_), util::saturate_u32(column_)};
}

// Just after the string whose delimiter (one or, with `Triple`, three
// `Quote`s) opens at `open`, or the end of the text when it is unterminated.
// With `EndsAtLineFeed` an unescaped line feed ends it too, left unconsumed.
template <char Quote, bool Escapes, bool Triple, bool EndsAtLineFeed>
std::size_t Lexer::string_end(std::size_t open) {
  using Ends =
      std::conditional_t<Escapes, Stops<Quote, '\\', '\n'>, Stops<Quote, '\n'>>;
  std::size_t j = open + (Triple ? 3 : 1);
  for (;;) {
    j = Ends::next(text_, j);
    if (j >= n_) return n_;
    const char c = text_[j];
    if (c == '\n') {
      if (EndsAtLineFeed) return j;
      line_feed_at(j);
      ++j;
    } else if (Escapes && c == '\\') {
      // The escaped character may be the delimiter or a line feed; of a
      // multi-byte one only continuation bytes remain, which match nothing.
      if (peek(j + 1) == '\n') line_feed_at(j + 1);
      j += 2;
    } else if (!Triple) {
      return j + 1;
    } else if (j + 2 < n_ && text_[j + 1] == Quote && text_[j + 2] == Quote) {
      return j + 3;
    } else {
      ++j;
    }
  }
}

// A Python or TOML string: triple-quoted when three quotes open it.
template <char Quote, bool Escapes>
std::size_t Lexer::python_string_end(std::size_t open) {
  if (peek(open + 1) == Quote && peek(open + 2) == Quote) {
    return string_end<Quote, Escapes, true>(open);
  }
  return string_end<Quote, Escapes, false>(open);
}

// A comment from the marker at the cursor to the end of its line, or to
// `limit` when that comes first.
void Lexer::line_comment(std::size_t marker, std::size_t limit) {
  const std::size_t start = i_;
  const std::size_t feed = text_.find('\n', start);
  const std::size_t end = std::min({feed, limit, n_});
  note_comment(start, end);
  if (!keeps(start, end)) {
    code_seen_ = true;
    i_ = end;
    return;
  }
  after_kept_ = line_ + 1;
  const Position at = position_at(start);
  std::size_t raw_end = end;
  // A line ending in CR LF keeps no carriage return; the marker stops it.
  while (text_[raw_end - 1] == '\r') --raw_end;
  Comment& comment = out_.comments.emplace_back();
  comment.raw = text_.substr(start, raw_end - start);
  comment.text = comment.raw.substr(marker);
  comment.line = at.line;
  comment.column = at.column;
  comment.end_line = at.line;
  comment.end_column = util::saturating_add(
      at.column,
      util::saturate_u32(count_code_points(
          comment.raw.data(), comment.raw.data() + comment.raw.size(),
          text_.data() + n_)));
  comment.kind = CommentKind::line;
  comment.own_line = !code_seen_;
  code_seen_ = true;
  i_ = end;
}

std::size_t Lexer::block_comment_end(std::size_t open, bool nested) {
  std::size_t depth = 1;
  std::size_t j = open + 2;
  for (;;) {
    j = nested ? Stops<'*', '/', '\n'>::next(text_, j)
               : Stops<'*', '\n'>::next(text_, j);
    if (j >= n_) return n_;
    const char c = text_[j];
    if (c == '\n') {
      line_feed_at(j);
      ++j;
    } else if (c == '/' && peek(j + 1) == '*') {
      ++depth;
      j += 2;
    } else if (c == '*' && peek(j + 1) == '/') {
      j += 2;
      if (--depth == 0) return j;
    } else {
      ++j;
    }
  }
}

void Lexer::block_comment(bool nested) {
  const std::size_t start = i_;
  const std::size_t first_line = line_;
  const std::size_t first_line_start = line_start_;
  const bool kept = keeps_all();
  // Taken before the lines of the comment are counted; a comment the filter
  // leaves out never asks for it.
  Position at = kept ? position_at(start) : Position{};
  const std::size_t end = block_comment_end(start, nested);
  note_comment(start, end);
  if (!kept) {
    if (!filter_->wants(text_.substr(start, end - start))) {
      code_seen_ = true;
      i_ = end;
      return;
    }
    at = {util::saturate_u32(first_line),
          util::saturate_u32(
              1 + count_code_points(text_.data() + first_line_start,
                                    text_.data() + start, text_.data() + n_))};
  }
  after_kept_ = line_ + 1;
  const Position after = position_at(end);
  Comment& comment = out_.comments.emplace_back();
  comment.raw = text_.substr(start, end - start);
  comment.text = comment.raw.substr(2);
  // "/*/" is unterminated: its "*/" overlaps the opening marker.
  if (comment.raw.size() >= 4 && comment.raw.ends_with("*/")) {
    comment.text.remove_suffix(2);
  }
  comment.line = at.line;
  comment.column = at.column;
  comment.end_line = after.line;
  comment.end_column = after.column;
  comment.kind = CommentKind::block;
  comment.own_line = !code_seen_;
  code_seen_ = true;
  i_ = end;
}

// Just after the last code before `at`, passing back over whitespace and
// the comments recorded so far, and stopping at the end of the last string
// or regex literal; 0 when nothing comes before.
std::size_t Lexer::code_before(std::size_t at) const {
  // Comments count as blanks, recorded or not: what the filter keeps must
  // not change how the code around them reads.
  const std::size_t p = blanks_before(at, trivia_end_);
  return p == trivia_end_ ? blanks_before(trivia_start_, k_npos) : p;
}

// Walking back from `at` over whitespace: where it stops, at `stop`, at the
// end of the last string or regex literal, or after the first character
// that is not whitespace.
std::size_t Lexer::blanks_before(std::size_t at, std::size_t stop) const {
  std::size_t p = at;
  while (p > 0 && p != operand_end_ && p != stop) {
    const unsigned char b = byte(p - 1);
    if (!(b < 0x80 ? util::is_whitespace(b)
                   : util::is_whitespace(util::decode_before(text_, p)))) {
      break;
    }
    p = code_point_start(text_, p);
  }
  return p;
}

// Every comment, recorded or not, extends the run of comments and
// whitespace code_before passes over, or starts a new one.
void Lexer::note_comment(std::size_t start, std::size_t end) {
  if (blanks_before(start, trivia_end_) != trivia_end_) trivia_start_ = start;
  trivia_end_ = end;
}

// Whether the '/' at the cursor may open a regex literal, from the code
// before it as a JavaScript tokeniser decides: after an operand (a name, a
// number, a literal, a closing bracket) it divides; at the start, after an
// operator or punctuator, and after a keyword that takes an operand it
// opens a literal. `<` is the exception: `</` closes a JSX element.
bool Lexer::regex_may_open() const {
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
      w = code_point_start(text_, w);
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
std::size_t Lexer::regex_end(std::size_t open) {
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

void Lexer::slash() {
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

// Whether the character before `at` is alphanumeric or `_`, so that what
// stands at `at` continues an identifier.
bool Lexer::continues_identifier(std::size_t at) const {
  if (at == 0) return false;
  const unsigned char before = byte(at - 1);
  if (before < 0x80) return before == '_' || util::is_alphanumeric(before);
  return util::is_alphanumeric(util::decode_before(text_, at));
}

// A raw string opens at an `r` that starts no identifier's tail (`for"x"`
// and `attr#"` open nothing), or at the `r` of a `br` whose `b` does.
bool Lexer::raw_string_may_open(std::size_t r) const {
  if (!continues_identifier(r)) return true;
  return text_[r - 1] == 'b' && !continues_identifier(r - 1);
}

// Raw strings are recognised from their first `#` or quote, looking back at
// the `r`, so that the letters `r` and `b` need not stop the scan of code.
// An `r` before the cursor is always where a step of the lexer began: no
// string, comment, literal or attribute ends with one.
bool Lexer::skip_raw_string() {
  if (i_ == 0 || text_[i_ - 1] != 'r' || !raw_string_may_open(i_ - 1)) {
    return false;
  }
  const std::size_t opener = raw_string_opener(i_ - 1);
  if (opener == 0) return false;
  i_ = raw_string_end(i_ - 1, opener);
  code_seen_ = true;
  return true;
}

// The length of `r`, its `#`s and the quote when a raw string opens at
// `at`, or 0.
std::size_t Lexer::raw_string_opener(std::size_t at) const {
  std::size_t j = at + 1;
  while (j < n_ && text_[j] == '#') ++j;
  return j < n_ && text_[j] == '"' ? j + 1 - at : 0;
}

std::size_t Lexer::raw_string_end(std::size_t at, std::size_t opener) {
  const std::size_t hashes = opener - 2;
  std::size_t j = at + opener;
  for (;;) {
    j = Stops<'"', '\n'>::next(text_, j);
    if (j >= n_) return n_;
    if (text_[j] == '\n') {
      line_feed_at(j);
      ++j;
      continue;
    }
    std::size_t k = j + 1;
    while (k < n_ && k - j - 1 < hashes && text_[k] == '#') ++k;
    if (k - j - 1 == hashes) return k;
    j = j + 1;
  }
}

// `'x'` and `'"'` are literals; `'a` in `&'a str` is a lifetime, of which
// only the quote is consumed.
void Lexer::char_literal() {
  if (peek(i_ + 1) == '\\') {
    i_ = string_end<'\'', true, false>(i_);
  } else if (i_ + 1 < n_) {
    const std::size_t after = i_ + 1 + sequence_length(byte(i_ + 1));
    if (peek(after) == '\'') {
      if (text_[i_ + 1] == '\n') line_feed_at(i_ + 1);
      i_ = after + 1;
    } else {
      ++i_;
    }
  } else {
    ++i_;
  }
  code_seen_ = true;
}

// What the compiler skips between the tokens `#`, `!` and `[` of an
// attribute: whitespace and comments, from `from` on.
std::size_t Lexer::skip_trivia(std::size_t from) const {
  std::size_t j = from;
  while (j < n_) {
    if (text_[j] == '/' && peek(j + 1) == '/') {
      const std::size_t feed = text_.find('\n', j);
      j = feed == k_npos ? n_ : feed;
    } else if (text_[j] == '/' && peek(j + 1) == '*') {
      std::size_t depth = 1;
      j += 2;
      while (j < n_ && depth > 0) {
        if (text_[j] == '/' && peek(j + 1) == '*') {
          ++depth;
          j += 2;
        } else if (text_[j] == '*' && peek(j + 1) == '/') {
          --depth;
          j += 2;
        } else {
          ++j;
        }
      }
    } else {
      std::size_t next = j;
      if (!util::is_whitespace(util::decode_at(text_, next))) break;
      j = next;
    }
  }
  return j;
}

bool Lexer::attribute_starts() const {
  const char next = peek(i_ + 1);
  if (next == '[' || (next == '!' && peek(i_ + 2) == '[')) return true;
  // `# [a]` and `#! [a]` are attributes too.
  std::size_t j = skip_trivia(i_ + 1);
  if (peek(j) == '!') j = skip_trivia(j + 1);
  return peek(j) == '[';
}

// Consumes the whitespace and comments at the cursor inside an attribute.
void Lexer::attribute_trivia() {
  const std::size_t end = skip_trivia(i_);
  while (i_ < end) {
    if (text_[i_] == '\n') {
      line_feed_at(i_);
      ++i_;
    } else if (text_[i_] == '/') {
      attribute_comment();
    } else {
      ++i_;
    }
  }
}

// A comment inside an attribute is recorded like any other, so a `]` or a
// quote in it neither ends nor opens anything. It stands on its own line
// when only whitespace precedes it there.
void Lexer::attribute_comment() {
  bool blank = true;
  for (std::size_t j = line_start_; j < i_ && blank;) {
    blank = util::is_whitespace(util::decode_at(text_, j));
  }
  code_seen_ = !blank;
  in_attribute_ = true;
  if (text_[i_ + 1] == '/') {
    line_comment(2);
  } else {
    block_comment(true);
  }
  in_attribute_ = false;
}

// Strings, raw strings, character literals and comments inside an
// attribute are passed over whole, so their brackets do not count.
std::size_t Lexer::attribute_end() {
  std::size_t depth = 0;
  while (i_ < n_) {
    i_ = Stops<'"', '#', '\'', '/', '[', ']', '\n'>::next(text_, i_);
    if (i_ >= n_) break;
    switch (text_[i_]) {
      case '"':
        if (!skip_raw_string()) i_ = string_end<'"', true, false>(i_);
        break;
      case '#':
        if (!skip_raw_string()) ++i_;
        break;
      case '\'':
        char_literal();
        break;
      case '/':
        if (peek(i_ + 1) == '/' || peek(i_ + 1) == '*') {
          attribute_comment();
        } else {
          ++i_;
        }
        break;
      case '\n':
        line_feed_at(i_);
        ++i_;
        break;
      case '[':
        ++depth;
        ++i_;
        break;
      default:
        ++i_;
        if (--depth == 0) return i_;
        break;
    }
  }
  return n_;
}

void Lexer::attribute() {
  const std::size_t start = i_;
  const Position at = position_at(start);
  ++i_;
  attribute_trivia();
  const bool inner = text_[i_] == '!';
  if (inner) {
    ++i_;
    attribute_trivia();
  }
  const std::size_t open = i_;
  const std::size_t comments_before = out_.comments.size();
  const std::size_t end = attribute_end();
  const Position after = position_at(end);
  Attribute& attribute = out_.attributes.emplace_back();
  attribute.raw = text_.substr(start, end - start);
  attribute.text = text_.substr(open + 1, end - open - 1);
  // Cut off inside a comment, the text keeps the comment's last character.
  const bool ends_in_comment =
      out_.comments.size() > comments_before &&
      out_.comments.back().raw.data() + out_.comments.back().raw.size() ==
          text_.data() + end;
  if (!ends_in_comment && attribute.text.ends_with(']')) {
    attribute.text.remove_suffix(1);
  }
  attribute.line = at.line;
  attribute.column = at.column;
  attribute.end_line = after.line;
  attribute.end_column = after.column;
  attribute.inner = inner;
  code_seen_ = true;
  i_ = end;
}

// Template text from `from` on, up to its closing backtick (the literal
// ends) or the `${` of a substitution (code follows, to its `}`).
void Lexer::template_text(std::size_t from) {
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
          substitutions_.push_back(0);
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
bool Lexer::substitution_brace(char c) {
  if (substitutions_.empty()) return false;
  if (c == '{') {
    ++substitutions_.back();
  } else if (substitutions_.back() > 0) {
    --substitutions_.back();
  } else {
    substitutions_.pop_back();
    template_text(i_ + 1);
    return true;
  }
  code();
  return true;
}

template <typename S>
void Lexer::run_slash(const SlashSwitches& on) {
  while (i_ < n_) {
    // Braces matter only inside a template substitution.
    if (substitutions_.empty()) {
      slash_step<S>(on);
    } else {
      slash_step<SubstitutionStops>(on);
    }
  }
}

template <typename S>
void Lexer::slash_step(const SlashSwitches& on) {
  const char c = text_[i_];
  if (!S::contains(c)) {
    skip_plain<S>();
    return;
  }
  switch (c) {
    case '/':
      if (peek(i_ + 1) == '*') {
        block_comment(on.nested_comments);
      } else if (peek(i_ + 1) == '/') {
        line_comment(2);
      } else if (on.regex_literals) {
        slash();
      } else {
        code();
      }
      break;
    case '\n':
      line_feed_at(i_);
      ++i_;
      code_seen_ = false;
      break;
    case '#':
      if (on.raw_strings && skip_raw_string()) break;
      if (on.attributes && attribute_starts()) {
        attribute();
      } else {
        code();
      }
      break;
    case '"':
      if (!(on.raw_strings && skip_raw_string())) {
        i_ = on.quotes_end_at_line_feed ? string_end<'"', true, false, true>(i_)
                                        : string_end<'"', true, false>(i_);
        code_seen_ = true;
        operand_end_ = i_;
      }
      break;
    case '`':
      if (on.backtick_strings) {
        template_text(i_ + 1);
      } else {
        code();
      }
      break;
    case '\'':
      if (on.char_literals) {
        char_literal();
      } else {
        i_ = on.quotes_end_at_line_feed
                 ? string_end<'\'', true, false, true>(i_)
                 : string_end<'\'', true, false>(i_);
        code_seen_ = true;
        operand_end_ = i_;
      }
      break;
    case '{':
    case '}':
      if (substitution_brace(c)) break;
      [[fallthrough]];
    default:
      if (on.punctuation) {
        const Position at = position_at(i_);
        out_.puncts.push_back(Punct{c, at.line, at.column, i_});
      }
      code();
      break;
  }
}

// In Shell and YAML a `#` opens a comment only at the start of a word:
// `$#`, `${#x}` and `a#b` are code. The character before it counts as the
// previous step's first one: after a string that is its opening quote, the
// same kind as the closing quote before the `#`; after a backslash pair it
// is the backslash, whatever was escaped.
bool Lexer::hash_at_word_boundary() const {
  if (i_ == 0) return true;
  if (escape_end_ == i_) return false;
  const char32_t before = util::decode_before(text_, i_);
  if (util::is_whitespace(before)) return true;
  switch (before) {
    case U'&':
    case U'(':
    case U')':
    case U';':
    case U'<':
    case U'>':
    case U'|':
      return true;
    default:
      return false;
  }
}

// In YAML a quoted scalar begins a node: at the start of a line after its
// indentation, after `[`, `{` or `,`, or after `- `, `? ` or `: ` (and
// after a `:` right behind a quote, as JSON writes `{"a":"b"}`). Anywhere
// else a quote is text, as in `description: don't`. An escaped character
// before the quote is text as well.
bool Lexer::quote_may_open() const {
  std::size_t p = i_;
  while (p > 0 && (text_[p - 1] == ' ' || text_[p - 1] == '\t')) --p;
  if (p == 0) return true;
  if (escape_end_ == p) return false;
  const bool blank = p < i_;
  switch (text_[p - 1]) {
    case '\n':
    case '[':
    case '{':
    case ',':
      return true;
    case '-':
    case '?':
      return blank;
    case ':':
      return blank || (p >= 2 && escape_end_ != p - 1 &&
                       (text_[p - 2] == '"' || text_[p - 2] == '\''));
    default:
      return false;
  }
}

// A here-document operator at the cursor: `<<` or `<<-` (not `<<<`), blanks,
// and a delimiter word, as bash removes its quotes: '...' and "..." (where
// a backslash escapes `"`, `\`, `$` and a backquote), $'...' and $"..." as
// those, a backslash escaping the next character. Any word will do, `2` or
// `=x` too, and one of quotes alone is an empty delimiter, which the first
// empty line ends. (In `((...))` a `<<` is a shift, and never reaches
// here.) Consumes the operator and its word.
bool Lexer::heredoc_operator() {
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
      std::size_t close = j + 1;
      for (; close < n_ && text_[close] != c && text_[close] != '\n'; ++close) {
        const bool escapes = c == '"' || text_[j - 1] == '$';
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
void Lexer::heredoc_body() {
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

template <typename S>
void Lexer::run_hash(const HashSwitches& on) {
  while (i_ < n_) hash_step<S>(on);
}

// Steps through the shell nests open at the cursor until the last closes.
void Lexer::run_nests(const HashSwitches& on) {
  while (i_ < n_ && !nests_.empty()) {
    if (nests_.back().kind == Nest::command) {
      hash_step<CommandStops>(on);
    } else {
      nested_step();
    }
  }
}

// One step of code: outside every nest, or inside `$(...)`.
template <typename S>
void Lexer::hash_step(const HashSwitches& on) {
  const char c = text_[i_];
  if (!S::contains(c)) {
    skip_plain<S>();
    return;
  }
  switch (c) {
    case '\n':
      if (on.breaks && nests_.empty()) {
        out_.breaks.push_back(
            {i_, util::saturate_u32(line_), std::exchange(after_body_, false)});
      }
      line_feed_at(i_);
      ++i_;
      code_seen_ = false;
      if (!heredocs_.empty()) {
        heredoc_body();
        after_body_ = true;
      }
      break;
    case '<':
      if (!(on.heredocs && heredoc_operator())) code();
      break;
    case '"':
      if (on.quotes_at_node_start && !quote_may_open()) {
        code();
        break;
      }
      if (on.expansions) {
        double_quoted();
        // Inside a nest the loop stepping through nests goes on.
        if constexpr (!std::is_same_v<S, CommandStops>) {
          if (!nests_.empty()) run_nests(on);
        }
        break;
      }
      i_ = on.triple_quotes ? python_string_end<'"', true>(i_)
                            : string_end<'"', true, false>(i_);
      code_seen_ = true;
      break;
    case '\'':
      if (on.quotes_at_node_start && !quote_may_open()) {
        code();
        break;
      }
      if (on.triple_quotes) {
        i_ = on.single_quote_escapes ? python_string_end<'\'', true>(i_)
                                     : python_string_end<'\'', false>(i_);
      } else {
        i_ = on.single_quote_escapes ? string_end<'\'', true, false>(i_)
                                     : string_end<'\'', false, false>(i_);
      }
      code_seen_ = true;
      break;
    case '#':
      if (!on.hash_at_word_boundary || hash_at_word_boundary()) {
        line_comment(1);
      } else {
        code();
      }
      break;
    case '{':  // a stop in Shell outside every nest only
      if (opens_parameter()) {
        parameter(i_);
        if constexpr (!std::is_same_v<S, CommandStops>) {
          if (!nests_.empty()) run_nests(on);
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
        if constexpr (std::is_same_v<S, ShellStops>) run_nests(on);
        break;
      }
      if constexpr (!std::is_same_v<S, ShellStops>) ++nests_.back().depth;
      code();
      break;
    case ')':  // a stop inside `$(...)` only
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

// A backslash and the character it escapes, a line feed too.
void Lexer::backslash_pair() {
  ++i_;
  if (i_ < n_) {
    if (text_[i_] == '\n') line_feed_at(i_);
    i_ += sequence_length(byte(i_));
  }
  escape_end_ = i_;
  code_seen_ = true;
}

// The shell string whose `"` is at the cursor. Most hold no substitution
// and only plain `${...}`, and are passed over whole here (a backquoted
// command inside is opaque); at the first `$(` or `${` holding more, the
// string becomes a nest, taken up again from there.
void Lexer::double_quoted() {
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
void Lexer::backquoted() {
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
        code_seen_ = code_seen_ || !is_ascii_blank(byte(j));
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
      pass(std::min(j + 1 + sequence_length(byte(std::min(j + 1, n_ - 1))),
                    end));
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
bool Lexer::opens_parameter() const {
  std::size_t run = i_;
  while (run > 0 && text_[run - 1] == '$') --run;
  if (escape_end_ > run && escape_end_ <= i_) run = escape_end_;
  return (i_ - run) % 2 == 1;
}

// The first character after the `{` at `brace` that may end a parameter
// expansion or nest something in it, or the end of the text.
std::size_t Lexer::parameter_stop(std::size_t brace) const {
  return Stops<'}', '"', '\'', '\\', '$', '`', '\n'>::next(text_, brace + 1);
}

// The parameter expansion whose `{` is at `brace`: one that is a name and a
// plain word (`${name:-word}`) is passed over whole, any other becomes a nest.
void Lexer::parameter(std::size_t brace) {
  const std::size_t stop = parameter_stop(brace);
  code_seen_ = true;
  if (stop < n_ && text_[stop] == '}') {
    i_ = stop + 1;
    return;
  }
  nests_.push_back({Nest::parameter, 0});
  i_ = stop;
}

void Lexer::open_nest(Nest kind, std::size_t length) {
  nests_.push_back({kind, 0});
  i_ += length;
  code_seen_ = true;
}

void Lexer::close_nest(std::size_t length) {
  nests_.pop_back();
  i_ += length;
  code_seen_ = true;
}

// The `$` at the cursor inside a nest: `${`, `$(` and `$((` open nests
// there. (Outside every nest a substitution lexes just as the code around
// it, so it needs none.) `$$` is one parameter, so the second `$` opens
// nothing. False for a `$` that is one character of code or text.
bool Lexer::dollar() {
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
void Lexer::nested_step() {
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
void Lexer::nested_text() {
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

void extract_into(std::string_view text, model::Language language,
                  Extraction& out, const CommentFilter* filter) {
  out.comments.clear();
  out.attributes.clear();
  out.puncts.clear();
  out.breaks.clear();
  // Most files hold no keyword at all; one search finds that far sooner
  // than lexing does.
  if (filter != nullptr && filter->passes_over(text)) return;
  Lexer lexer(text, out, filter);
  switch (language) {
    case Language::python:
    case Language::toml:
      lexer.run_hash<HashStops>(
          {.triple_quotes = true, .single_quote_escapes = true});
      break;
    case Language::shell:
      lexer.run_hash<ShellStops>({.hash_at_word_boundary = true,
                                  .heredocs = true,
                                  .expansions = true,
                                  .breaks = true});
      break;
    case Language::yaml:
      lexer.run_hash<HashStops>(
          {.hash_at_word_boundary = true, .quotes_at_node_start = true});
      break;
    case Language::javascript:
    case Language::typescript:
      lexer.run_slash<ScriptStops>({.backtick_strings = true,
                                    .regex_literals = true,
                                    .quotes_end_at_line_feed = true});
      break;
    case Language::rust:
      lexer.run_slash<RustStops>({.nested_comments = true,
                                  .raw_strings = true,
                                  .char_literals = true,
                                  .attributes = true,
                                  .punctuation = true});
      break;
    case Language::other:
      break;
  }
}

CommentFilter::CommentFilter(
    std::span<const std::string_view> keywords,
    std::optional<std::span<const std::string_view>> signs)
    : search_(keywords) {
  if (signs) signs_.emplace(*signs);
}

bool CommentFilter::wants(std::string_view raw) const {
  return search_.found_in(raw);
}

Extraction extract(std::string_view text, model::Language language) {
  Extraction out;
  extract_into(text, language, out);
  return out;
}

}  // namespace hushtally::comments
