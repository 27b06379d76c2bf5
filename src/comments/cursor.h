// What every family lexer shares, and nothing outside comments/ includes:
// the vector search for the next byte a lexer must look at, positions and
// line counting, strings, line and block comments recorded through the
// CommentFilter, and the attribute and punctuation records. A family lexer
// derives from Cursor, steps through its text with these, and adds only
// what its languages do differently.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <type_traits>
#include <vector>

#include "comments/lexer.h"
#include "util/text.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace hushtally::comments::lexing {

inline constexpr std::size_t k_npos = std::string_view::npos;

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

// Bytes of the code point whose lead byte is `lead` (the text is valid UTF-8).
inline std::size_t sequence_length(unsigned char lead) {
  return lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
}

inline bool is_ascii_blank(unsigned char b) {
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
                              const char* end);

// The first byte at or after `from` that is neither a space nor a tab.
inline std::size_t skip_blanks(std::string_view text, std::size_t from) {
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
inline std::size_t code_point_start(std::string_view text, std::size_t end) {
  std::size_t start = end - 1;
  while (start > 0 &&
         (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) {
    --start;
  }
  return start;
}

// Where a line comment ends: at a line feed, as in most languages, or at
// any line break the language knows: Python's CR too, JavaScript's CR,
// U+2028 and U+2029 too. Lines are counted by line feeds all the same.
enum class LineBreaks : std::uint8_t { line_feed, python, script };

// The state of one lexing pass over one text, and the steps every family
// takes the same way. Offsets are bytes into the text; `i_` is the cursor.
class Cursor {
 public:
  Cursor(std::string_view text, Extraction& out, const CommentFilter* filter)
      : text_(text), n_(text.size()), out_(out), filter_(filter) {}

 protected:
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
  // The line feed at the cursor, which starts a line of no code yet.
  void new_line() {
    line_feed_at(i_);
    ++i_;
    code_seen_ = false;
  }
  // The position of `offset`, which lies on the current line at or after
  // the last position asked for.
  Position position_at(std::size_t offset) {
    if (column_offset_ < line_start_) {
      column_offset_ = line_start_;
      column_ = 1;
    }
    column_ += count_code_points(text_.data() + column_offset_,
                                 text_.data() + offset, text_.data() + n_);
    column_offset_ = offset;
    return {util::saturate_u32(line_), util::saturate_u32(column_)};
  }

  // One byte of code at the cursor.
  void code() {
    ++i_;
    code_seen_ = true;
  }
  // Inlined into every step loop: the bytes of code between stops pass
  // through here, and a call for each run costs more than the run.
  template <typename S>
  [[gnu::always_inline]] void skip_plain();
  // Whether the byte at the cursor is one of the stops `S`; if not, the
  // ordinary bytes up to the next stop are passed over instead.
  template <typename S>
  [[gnu::always_inline]] bool at_stop() {
    if (S::contains(text_[i_])) return true;
    skip_plain<S>();
    return false;
  }

  // Just after the string whose delimiter (one or, with `Triple`, three
  // `Quote`s) opens at `open`, or the end of the text when it is
  // unterminated. With `EndsAtLineFeed` an unescaped line feed ends it
  // too, left unconsumed. With `Hashes` each '#' in it is recorded as a
  // loose hash.
  template <char Quote, bool Escapes, bool Triple, bool EndsAtLineFeed = false,
            bool Hashes = false>
  std::size_t string_end(std::size_t open);
  // A string that three quotes open is triple-quoted (Python, TOML).
  template <char Quote, bool Escapes, bool Hashes = false>
  std::size_t single_or_triple_end(std::size_t open) {
    if (peek(open + 1) == Quote && peek(open + 2) == Quote) {
      return string_end<Quote, Escapes, true, false, Hashes>(open);
    }
    return string_end<Quote, Escapes, false, false, Hashes>(open);
  }
  // Records the '#' at `offset`, on the current line, that starts no
  // comment.
  void loose_hash(std::size_t offset) {
    out_.loose_hashes.push_back({offset, util::saturate_u32(line_)});
  }
  // A backslash and the character it escapes, a line feed too.
  void backslash_pair();
  // Inside a string, past the line feed or the backslash pair at `j`,
  // counting the line feed (an escaped one too).
  std::size_t past_feed_or_escape(std::size_t j) {
    if (text_[j] == '\n') {
      line_feed_at(j);
      return j + 1;
    }
    if (peek(j + 1) == '\n') line_feed_at(j + 1);
    return j + 2;
  }

  // The line comment at the cursor, whose marker is `marker` bytes long,
  // up to the line break that ends it (left for the caller), or to
  // `limit` when that comes first.
  template <LineBreaks Breaks = LineBreaks::line_feed>
  void line_comment(std::size_t marker, std::size_t limit = k_npos);
  // The block comment `/*` at the cursor, through its `*/`; with `nested`
  // each `/*` inside opens one more level.
  void block_comment(bool nested);
  // The `/` at the cursor: a block comment (whose `/*` nest with
  // `nested`), a line comment, or a byte of code.
  void slash_comment(bool nested) {
    if (peek(i_ + 1) == '*') {
      block_comment(nested);
    } else if (peek(i_ + 1) == '/') {
      line_comment(2);
    } else {
      code();
    }
  }
  // The line comment at the cursor that a backslash right before its line
  // feed continues onto the next line (C, C++), through the first line
  // that is not so continued. Its end position is on that line.
  void continued_line_comment(std::size_t marker);
  // The block comment from the cursor to `end`, which its language's own
  // delimiters mark (Ruby's `=begin` and `=end` lines, an HTML comment's
  // `<!--` and `-->`, a Sass comment's indentation): its text is
  // [text_from, text_to) of the text. The cursor moves to `end`.
  void delimited_comment(std::size_t end, std::size_t text_from,
                         std::size_t text_to);

  // The end of the line from `from` on (its line feed, or the end of the
  // text), passing over and counting each line feed that a backslash right
  // before it continues; a carriage return between the two is allowed.
  // A preprocessor line and a continued line comment end there.
  std::size_t continued_line_end(std::size_t from);
  // Just after the first `closer` at or after `from`, counting the line
  // feeds passed over, or the end of the text when there is none: the end
  // of a raw string whose delimiter the opener chose (C++ `)tag"`, Swift
  // `"##`), or of a multi-line string (`"""`).
  std::size_t pass_to(std::string_view closer, std::size_t from);

  // Whether the character before `at` is alphanumeric or `_`, so that what
  // stands at `at` continues an identifier.
  bool continues_identifier(std::size_t at) const;
  // Just after the character literal that opens at `at` (`'x'`, `'"'`,
  // `'\''`, `'\u0041'`: a backslash and anything up to a closing quote on
  // its line), or `at + 1`: any other quote is only itself (a Scala symbol
  // `'name`), so a stray one hides nothing. Java, Kotlin, Scala, C#.
  std::size_t char_literal_end(std::size_t at) const;
  // Just after the name in backticks that opens at `at` (Kotlin, Scala,
  // Swift), which may hold `//` or a quote but not a line feed: at the line
  // feed when it is not closed.
  std::size_t backticks_end(std::size_t at) const {
    const std::size_t j = Stops<'`', '\n'>::next(text_, at + 1);
    return j < n_ && text_[j] == '`' ? j + 1 : j;
  }
  // Whether the `=` at the cursor assigns or gives a default, and is not
  // one of `==`, `<=`, `+=`, `=>` ...: where a declaration's initializer
  // starts.
  bool at_bare_equals() const;
  // The `#` at the cursor: a comment where it starts a word (Shell, YAML),
  // code in `$#`, `${#x}` and `a#b`.
  void word_comment() {
    if (hash_at_word_boundary()) {
      line_comment(1);
    } else {
      code();
    }
  }

  // The structural character at the cursor, recorded with its position.
  void punct(char c) {
    const Position at = position_at(i_);
    out_.puncts.push_back(Punct{c, at.line, at.column, i_});
  }
  // Records the attribute [start, end) that a family has read, whose
  // content is `text` and whose position is `at`; the cursor moves to
  // `end`. A comment inside one is read with attribute_comment.
  void add_attribute(std::size_t start, Position at, std::size_t end,
                     std::string_view text, bool inner);
  // The comment at the cursor inside an attribute or annotation, recorded
  // whatever it says (`in_attribute_`), so that a bracket or a quote in it
  // neither ends nor opens anything; with `nested` a block comment nests. It
  // stands on its own line when only whitespace precedes it there.
  void attribute_comment(bool nested);
  // Keeps every comment that starts on the current line from here on,
  // whatever it says: the justification of an annotation trails it there.
  void keep_rest_of_line() { keep_line_ = line_; }

  // What has been read up to a point, to come back to as if nothing after
  // it had been: a family that tried a reading and finds it wrong lexes the
  // same text again another way, and the records made since are dropped.
  struct Mark {
    std::size_t i = 0;
    std::size_t line = 1;
    std::size_t line_start = 0;
    bool code_seen = false;
    std::size_t escape_end = k_npos;
    std::size_t after_kept = 0;
    std::size_t keep_line = 0;
    std::size_t column_offset = 0;
    std::size_t column = 1;
    std::size_t comments = 0;
    std::size_t attributes = 0;
    std::size_t puncts = 0;
  };
  Mark mark() const {
    return {i_,
            line_,
            line_start_,
            code_seen_,
            escape_end_,
            after_kept_,
            keep_line_,
            column_offset_,
            column_,
            out_.comments.size(),
            out_.attributes.size(),
            out_.puncts.size()};
  }
  void rewind(const Mark& mark);

  std::string_view text_;
  std::size_t n_;
  Extraction& out_;
  std::size_t i_ = 0;
  // Counted wide and saturated in the records: no text has 2^64 lines.
  std::size_t line_ = 1;
  std::size_t line_start_ = 0;
  bool code_seen_ = false;  // something other than whitespace on this line
  std::size_t escape_end_ = k_npos;  // where the last backslash pair ended
  bool in_attribute_ = false;        // reading an attribute's comments

  // Whether the `#` at the cursor starts a word (Shell, YAML).
  bool hash_at_word_boundary() const;

 private:
  template <LineBreaks Breaks>
  std::size_t line_break_at_or_after(std::size_t from) const;
  // A comment that may span lines, from its opening to the decision
  // whether it is recorded.
  struct Opening {
    std::size_t start = 0;
    std::size_t line = 1;
    std::size_t line_start = 0;
    bool kept = false;  // recorded whatever it says
    Position at;        // its position, when kept
  };
  Opening open_comment();
  bool records(Opening& opening, std::size_t end);
  Position opening_position(const Opening& opening);
  Comment& add_comment(const Opening& opening, std::size_t raw_end,
                       CommentKind kind);
  std::size_t block_comment_end(std::size_t open, bool nested);

  // Whether the comment spanning [start, end) is recorded: every one
  // without a filter.
  bool keeps(std::size_t start, std::size_t end) const {
    return keeps_all() || filter_->wants(text_.substr(start, end - start));
  }
  // Whether the next comment is recorded whatever it says: without a
  // filter, on the line a recorded one ends on or the next, on a line kept
  // whole, or inside an attribute, whose comments the attribute's own
  // reading needs.
  bool keeps_all() const {
    return filter_ == nullptr || line_ == after_kept_ ||
           line_ + 1 == after_kept_ || line_ == keep_line_ || in_attribute_;
  }

  const CommentFilter* filter_;
  // The line after the last comment kept; a comment starting there is kept.
  std::size_t after_kept_ = 0;
  std::size_t keep_line_ = 0;      // a line all whose comments are kept
  std::size_t column_offset_ = 0;  // the last offset a position was asked for
  std::size_t column_ = 1;         // and its column
};

// The interpolations open in strings whose `${...}` (JavaScript, Kotlin),
// `\(...)` (Swift) or `{...}` (C#) hold code, innermost last, each with the
// brackets opened inside it and the `Kind` of string it stands in: a
// family's own description of its string forms (a number, or what a string
// of delimiters chosen by the writer needs to be taken up again). The code
// in one is lexed as code, and the bracket that closes it takes its string
// up again. They are kept in memory rather than on the call stack, so no
// depth of nesting can overflow it.
template <typename Kind>
class BasicInterpolations {
 public:
  bool empty() const { return open_.empty(); }
  std::size_t size() const { return open_.size(); }
  // Back to the `size` innermost-last ones that were open before.
  void drop_to(std::size_t size) { open_.resize(std::min(size, open_.size())); }
  // Code starts inside a string of `kind`.
  void open(Kind kind = {}) { open_.push_back({0, kind}); }
  // An opening bracket in the innermost interpolation's code.
  void nest() { ++open_.back().depth; }
  // A closing bracket there: the kind of the string to take up again when
  // it closes the interpolation, nothing when it closes a bracket opened
  // inside.
  std::optional<Kind> close() {
    Open& innermost = open_.back();
    if (innermost.depth > 0) {
      --innermost.depth;
      return std::nullopt;
    }
    const Kind kind = innermost.kind;
    open_.pop_back();
    return kind;
  }
  // Whether no bracket opened inside the innermost one is still open.
  bool at_top() const { return open_.back().depth == 0; }
  // The kind of string the innermost one stands in.
  const Kind& innermost() const { return open_.back().kind; }

 private:
  struct Open {
    std::size_t depth = 0;
    Kind kind = {};
  };
  std::vector<Open> open_;
};
using Interpolations = BasicInterpolations<std::uint8_t>;

// Consumes ordinary bytes up to the next stop. Before the first code of a
// line whitespace keeps the line blank, so it is told apart from code there;
// after it every ordinary byte is just skipped.
template <typename S>
inline void Cursor::skip_plain() {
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

template <char Quote, bool Escapes, bool Triple, bool EndsAtLineFeed,
          bool Hashes>
std::size_t Cursor::string_end(std::size_t open) {
  using Plain =
      std::conditional_t<Escapes, Stops<Quote, '\\', '\n'>, Stops<Quote, '\n'>>;
  using WithHashes = std::conditional_t<Escapes, Stops<Quote, '\\', '\n', '#'>,
                                        Stops<Quote, '\n', '#'>>;
  using Ends = std::conditional_t<Hashes, WithHashes, Plain>;
  std::size_t j = open + (Triple ? 3 : 1);
  for (;;) {
    j = Ends::next(text_, j);
    if (j >= n_) return n_;
    const char c = text_[j];
    if (c == '\n') {
      if (EndsAtLineFeed) return j;
      line_feed_at(j);
      ++j;
    } else if (Hashes && c == '#') {
      loose_hash(j);
      ++j;
    } else if (Escapes && c == '\\') {
      // The escaped character may be the delimiter or a line feed; of a
      // multi-byte one only continuation bytes remain, which match nothing.
      if (peek(j + 1) == '\n') line_feed_at(j + 1);
      if (Hashes && peek(j + 1) == '#') loose_hash(j + 1);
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

}  // namespace hushtally::comments::lexing
