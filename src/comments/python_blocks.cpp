#include "comments/python_blocks.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <iterator>
#include <vector>

#include "comments/cursor.h"
#include "comments/lexer.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace hushtally::comments {
namespace {

using lexing::k_npos;
// Python ends a line at LF, CR LF and a lone CR alike; only LF counts one.
using LineBreaks = lexing::Stops<'\n', '\r'>;

constexpr std::uint32_t k_unknown = 0;  // a body end not read yet; lines
                                        // are numbered from 1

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

// Of 32 bytes of code, one bit for each byte, the first lowest: the bytes
// that change how what follows reads (line breaks, quotes, '#' and
// backslashes), and the brackets and colons, which are only counted.
struct Bytes32 {
  std::uint32_t special = 0;
  std::uint32_t opens = 0;
  std::uint32_t closes = 0;
  std::uint32_t colons = 0;
};

#if defined(__SSE2__)
Bytes32 bytes16(const char* at) {
  const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  const auto is = [](__m128i v, char b) {
    return _mm_cmpeq_epi8(v, _mm_set1_epi8(b));
  };
  const auto bits = [](__m128i v) {
    return static_cast<std::uint32_t>(_mm_movemask_epi8(v));
  };
  // '"' and '#' differ in the lowest bit, '[' and '{', ']' and '}' in the
  // case bit.
  const __m128i low_bit = _mm_or_si128(c, _mm_set1_epi8(1));
  const __m128i case_bit = _mm_or_si128(c, _mm_set1_epi8(0x20));
  const __m128i special = _mm_or_si128(
      _mm_or_si128(is(c, '\n'), is(c, '\r')),
      _mm_or_si128(_mm_or_si128(is(low_bit, '#'), is(c, '\'')), is(c, '\\')));
  return {bits(special), bits(_mm_or_si128(is(c, '('), is(case_bit, '{'))),
          bits(_mm_or_si128(is(c, ')'), is(case_bit, '}'))), bits(is(c, ':'))};
}
#endif

// The 32 bytes from `at`, which must all be readable.
Bytes32 bytes32(const char* at) {
#if defined(__SSE2__)
  const Bytes32 low = bytes16(at);
  const Bytes32 high = bytes16(at + 16);
  return {low.special | high.special << 16, low.opens | high.opens << 16,
          low.closes | high.closes << 16, low.colons | high.colons << 16};
#else
  Bytes32 found;
  for (std::uint32_t k = 0; k < 32; ++k) {
    const std::uint32_t bit = 1u << k;
    switch (at[k]) {
      case '\n':
      case '\r':
      case '"':
      case '\'':
      case '#':
      case '\\':
        found.special |= bit;
        break;
      case '(':
      case '[':
      case '{':
        found.opens |= bit;
        break;
      case ')':
      case ']':
      case '}':
        found.closes |= bit;
        break;
      case ':':
        found.colons |= bit;
        break;
      default:
        break;
    }
  }
  return found;
#endif
}

// The records the lexing cursor is built to fill, which reading statements
// leaves empty; a base of the reader, so that they exist before the cursor.
struct NoRecords {
  Extraction none;
};

}  // namespace

// Groups the lines of a text into statements as Python's tokenizer does: a
// line break ends one only outside brackets and strings and when no
// backslash continues the line. It reads one statement at a time, when a
// question needs it.
class PythonBlocks::Reader : NoRecords, lexing::Cursor {
 public:
  // What is known of a statement read.
  struct Entry {
    Statement statement;
    std::uint32_t body_end = k_unknown;
    std::size_t parent = k_npos;
  };

  explicit Reader(std::string_view text) : Cursor(text, none, nullptr) {
    // About one statement for each 40 bytes of code, and no copies as the
    // list grows to that.
    entries_.reserve(n_ / 40 + 8);
  }

  const std::vector<Entry>& entries() const { return entries_; }

  // Reads on until `enough()` or the end of the text.
  template <typename Enough>
  void read_until(Enough enough) {
    while (!done_ && !enough()) read_statement();
  }
  // Reads until a statement starts after `line`, or to the end.
  void read_past_line(std::uint32_t line) {
    read_until([&] {
      return !entries_.empty() && entries_.back().statement.first > line;
    });
  }

  // Of a statement that exists.
  std::uint32_t body_end(std::size_t index) {
    read_until([&] {
      return index < entries_.size() && entries_[index].body_end != k_unknown;
    });
    return entries_[index].body_end;
  }
  std::size_t parent(std::size_t index) {
    read_until([&] { return index < entries_.size(); });
    return entries_[index].parent;
  }
  bool glued(std::uint32_t line) {
    read_past_line(line);
    return std::binary_search(glued_.begin(), glued_.end(), line);
  }

 private:
  // Reads up to the end of the next statement, or of the text.
  void read_statement() {
    const std::size_t before = entries_.size();
    while (entries_.size() == before) {
      if (i_ >= n_) {
        finish();
        return;
      }
      if (at_line_start_) {
        start_line();
      } else {
        read_code();
      }
    }
  }

  void finish() {
    if (open_) close_statement(n_);
    for (const std::size_t index : open_blocks_) {
      entries_[index].body_end = entries_.back().statement.last;
    }
    open_blocks_.clear();
    done_ = true;
  }

  // The bytes of code from the cursor: the brackets and colons before the
  // next byte that changes the reading, 32 at a time, then that byte.
  void read_code() {
    for (;;) {
      Bytes32 found;
      if (i_ + 32 <= n_) {
        found = bytes32(text_.data() + i_);
      } else {
        // The text's last bytes, after which zeros match nothing.
        std::array<char, 32> tail{};
        std::memcpy(tail.data(), text_.data() + i_, n_ - i_);
        found = bytes32(tail.data());
      }
      const std::uint32_t before =
          found.special == 0 ? ~0u : (found.special & (0u - found.special)) - 1;
      count(found, before);
      if (found.special == 0) {
        i_ = std::min(i_ + 32, n_);
        if (i_ >= n_) return;
        continue;
      }
      i_ += static_cast<std::size_t>(std::countr_zero(found.special));
      special(text_[i_]);
      return;
    }
  }

  // The brackets and colons of `found` that `before` keeps, in order. Only
  // a colon outside brackets is recorded; a closing bracket outside all is
  // passed over.
  void count(const Bytes32& found, std::uint32_t before) {
    const std::uint32_t opens = found.opens & before;
    const std::uint32_t colons = found.colons & before;
    const std::uint32_t closes = found.closes & before;
    // Without a colon, and with no more closing brackets than are open,
    // the depth is what the counts make it.
    if (colons == 0 &&
        static_cast<std::size_t>(std::popcount(closes)) <= depth_) {
      depth_ = depth_ + static_cast<std::size_t>(std::popcount(opens)) -
               static_cast<std::size_t>(std::popcount(closes));
      return;
    }
    for (std::uint32_t bits = opens | closes | colons; bits != 0;
         bits &= bits - 1) {
      const std::uint32_t bit = bits & (0u - bits);
      if ((colons & bit) != 0) {
        if (depth_ == 0) {
          colon_at(i_ + static_cast<std::size_t>(std::countr_zero(bit)));
        }
      } else if ((opens & bit) != 0) {
        ++depth_;
      } else if (depth_ > 0) {
        --depth_;
      }
    }
  }

  void colon_at(std::size_t at) {
    last_colon_ = at;
    if (colon_line_ == 0) colon_line_ = line();
  }

  void special(char c) {
    if (c == '\n') {
      line_end();
    } else if (c == '"' || c == '\'') {
      string(c);
    } else if (c == '#') {
      comment_at_ = i_;
      i_ = LineBreaks::next(text_, i_);
    } else if (c == '\\') {
      backslash();
    } else if (peek(i_ + 1) == '\n') {
      // A CR before a line feed is that line break's; alone it is one.
      ++i_;
    } else {
      line_end();
    }
  }

  std::uint32_t line() const { return util::saturate_u32(line_); }

  // At the start of a line no statement continues onto: its indentation,
  // and the statement it starts unless it is blank or only a comment.
  void start_line() {
    at_line_start_ = false;
    // Most lines are indented by spaces alone.
    const std::size_t spaces = spaces_at(i_);
    std::uint32_t column = util::saturate_u32(spaces);
    i_ += spaces;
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
    if (i_ >= n_ || c == '\n' || c == '\r' || c == '#') return;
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

  // The number of spaces from `at` on.
  std::size_t spaces_at(std::size_t at) const {
    std::size_t j = at;
#if defined(__SSE2__)
    while (j + 16 <= n_) {
      const __m128i chunk =
          _mm_loadu_si128(reinterpret_cast<const __m128i*>(text_.data() + j));
      const auto spaces = static_cast<std::uint32_t>(
          _mm_movemask_epi8(_mm_cmpeq_epi8(chunk, _mm_set1_epi8(' '))));
      if (spaces != 0xFFFF) {
        return j + static_cast<std::size_t>(std::countr_one(spaces)) - at;
      }
      j += 16;
    }
#endif
    while (j < n_ && text_[j] == ' ') ++j;
    return j - at;
  }

  Clause clause_at(std::size_t at) const {
    const char first = text_[at];
    if (first == '@') return Clause::decorator;
    // Every keyword below starts with one of a c d e f i m t w.
    constexpr std::uint32_t k_first_letters =
        1u << ('a' - 'a') | 1u << ('c' - 'a') | 1u << ('d' - 'a') |
        1u << ('e' - 'a') | 1u << ('f' - 'a') | 1u << ('i' - 'a') |
        1u << ('m' - 'a') | 1u << ('t' - 'a') | 1u << ('w' - 'a');
    if (first < 'a' || first > 'w' ||
        (k_first_letters >> (first - 'a') & 1u) == 0) {
      return Clause::other;
    }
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

  // Ends the statement whose last line ends at `end` (its line break, or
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
    add(current_);
    open_ = false;
    depth_ = 0;
  }

  // A statement's body ends where the next statement no deeper than it
  // starts: each waits among the open blocks until one comes.
  void add(const Statement& statement) {
    const std::size_t index = entries_.size();
    while (!open_blocks_.empty() &&
           entries_[open_blocks_.back()].statement.indent >= statement.indent) {
      entries_[open_blocks_.back()].body_end = entries_.back().statement.last;
      open_blocks_.pop_back();
    }
    entries_.push_back({statement, k_unknown,
                        open_blocks_.empty() ? k_npos : open_blocks_.back()});
    open_blocks_.push_back(index);
  }

  void string(char quote) {
    const std::size_t before = line_;
    i_ = quote == '"' ? single_or_triple_end<'"', true>(i_)
                      : single_or_triple_end<'\'', true>(i_);
    if (line_ != before) {
      glued_.push_back(line());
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
      glued_.push_back(line());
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

  std::vector<Entry> entries_;
  std::vector<std::uint32_t> glued_;  // ascending
  // The statements whose bodies may go on below the last one read.
  std::vector<std::size_t> open_blocks_;
  bool done_ = false;
  Statement current_;
  bool open_ = false;
  bool at_line_start_ = true;
  std::size_t depth_ = 0;
  std::uint32_t colon_line_ = 0;
  std::size_t last_colon_ = k_npos;
  std::size_t comment_at_ = k_npos;  // on the current line
};

PythonBlocks::PythonBlocks(std::string_view text)
    : reader_(std::make_unique<Reader>(text)) {}
PythonBlocks::~PythonBlocks() = default;
PythonBlocks::PythonBlocks(PythonBlocks&&) noexcept = default;
PythonBlocks& PythonBlocks::operator=(PythonBlocks&&) noexcept = default;

bool PythonBlocks::has(std::size_t index) const {
  reader_->read_until([&] { return reader_->entries().size() > index; });
  return reader_->entries().size() > index;
}

Statement PythonBlocks::statement(std::size_t index) const {
  (void)has(index);
  return reader_->entries()[index].statement;
}

std::optional<std::size_t> PythonBlocks::statement_at(
    std::uint32_t line) const {
  const std::size_t after = first_after(line);
  if (after == 0) return std::nullopt;
  if (reader_->entries()[after - 1].statement.last < line) return std::nullopt;
  return after - 1;
}

std::optional<std::size_t> PythonBlocks::statement_holding(
    std::size_t offset) const {
  using Entry = Reader::Entry;
  reader_->read_until([&] {
    return !reader_->entries().empty() &&
           reader_->entries().back().statement.begin > offset;
  });
  const std::vector<Entry>& all = reader_->entries();
  const auto after = std::upper_bound(
      all.begin(), all.end(), offset,
      [](std::size_t o, const Entry& e) { return o < e.statement.begin; });
  if (after == all.begin() || std::prev(after)->statement.end < offset) {
    return std::nullopt;
  }
  return static_cast<std::size_t>(after - all.begin()) - 1;
}

std::size_t PythonBlocks::first_after(std::uint32_t line) const {
  using Entry = Reader::Entry;
  reader_->read_past_line(line);
  const std::vector<Entry>& all = reader_->entries();
  const auto found = std::upper_bound(
      all.begin(), all.end(), line,
      [](std::uint32_t l, const Entry& e) { return l < e.statement.first; });
  return static_cast<std::size_t>(found - all.begin());
}

std::uint32_t PythonBlocks::body_end(std::size_t index) const {
  return reader_->body_end(index);
}

std::size_t PythonBlocks::parent(std::size_t index) const {
  return reader_->parent(index);
}

bool PythonBlocks::continues_line_before(std::uint32_t line) const {
  return reader_->glued(line);
}

}  // namespace hushtally::comments
