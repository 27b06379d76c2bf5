#include "comments/cursor.h"

#include <algorithm>

namespace hushtally::comments::lexing {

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
  // The short rest, often all there is (punctuation asks every few bytes),
  // in one load when the text goes on far enough.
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

void Cursor::backslash_pair() {
  ++i_;
  if (i_ < n_) {
    if (text_[i_] == '\n') line_feed_at(i_);
    i_ += sequence_length(byte(i_));
  }
  escape_end_ = i_;
  code_seen_ = true;
}

template <LineBreaks Breaks>
std::size_t Cursor::line_break_at_or_after(std::size_t from) const {
  if constexpr (Breaks == LineBreaks::line_feed) {
    const std::size_t feed = text_.find('\n', from);
    return feed == k_npos ? n_ : feed;
  } else if constexpr (Breaks == LineBreaks::python) {
    return Stops<'\n', '\r'>::next(text_, from);
  } else {
    for (std::size_t j = from;; ++j) {
      // U+2028 and U+2029 are E2 80 A8 and E2 80 A9.
      j = Stops<'\n', '\r', '\xE2'>::next(text_, j);
      if (j >= n_ || text_[j] != '\xE2' ||
          (peek(j + 1) == '\x80' &&
           (peek(j + 2) == '\xA8' || peek(j + 2) == '\xA9'))) {
        return j;
      }
    }
  }
}

template <LineBreaks Breaks>
void Cursor::line_comment(std::size_t marker, std::size_t limit) {
  const std::size_t start = i_;
  const std::size_t end =
      std::min(line_break_at_or_after<Breaks>(start), limit);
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

template void Cursor::line_comment<LineBreaks::line_feed>(std::size_t,
                                                          std::size_t);
template void Cursor::line_comment<LineBreaks::python>(std::size_t,
                                                       std::size_t);
template void Cursor::line_comment<LineBreaks::script>(std::size_t,
                                                       std::size_t);

std::size_t Cursor::block_comment_end(std::size_t open, bool nested) {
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

Cursor::Opening Cursor::open_comment() {
  Opening opening{i_, line_, line_start_, keeps_all(), {}};
  // Taken before the lines of the comment are counted; a comment the filter
  // leaves out never asks for it.
  if (opening.kept) opening.at = position_at(i_);
  return opening;
}

// Whether the comment opened at `opening` and ending at `end` is recorded;
// if not, the cursor is past it.
bool Cursor::records(Opening& opening, std::size_t end) {
  if (!opening.kept) {
    if (!filter_->wants(text_.substr(opening.start, end - opening.start))) {
      code_seen_ = true;
      i_ = end;
      return false;
    }
    opening.at = opening_position(opening);
  }
  after_kept_ = line_ + 1;
  return true;
}

// The position where `opening` began, the cursor now at its end. Counted on
// from the last position asked for, when that lies before it on its line:
// a long line of comments costs no count from the line's start for each.
Position Cursor::opening_position(const Opening& opening) {
  if (line_ == opening.line) return position_at(opening.start);
  std::size_t from = opening.line_start;
  std::size_t column = 1;
  if (column_offset_ >= opening.line_start && column_offset_ <= opening.start) {
    from = column_offset_;
    column = column_;
  }
  return {util::saturate_u32(opening.line),
          util::saturate_u32(column +
                             count_code_points(text_.data() + from,
                                               text_.data() + opening.start,
                                               text_.data() + n_))};
}

// Records the comment `opening` began, whose raw text ends at `raw_end`
// on the current line; the caller sets its text and moves the cursor.
Comment& Cursor::add_comment(const Opening& opening, std::size_t raw_end,
                             CommentKind kind) {
  const Position after = position_at(raw_end);
  Comment& comment = out_.comments.emplace_back();
  comment.raw = text_.substr(opening.start, raw_end - opening.start);
  comment.line = opening.at.line;
  comment.column = opening.at.column;
  comment.end_line = after.line;
  comment.end_column = after.column;
  comment.kind = kind;
  comment.own_line = !code_seen_;
  code_seen_ = true;
  return comment;
}

void Cursor::block_comment(bool nested) {
  Opening opening = open_comment();
  const std::size_t end = block_comment_end(opening.start, nested);
  if (!records(opening, end)) return;
  Comment& comment = add_comment(opening, end, CommentKind::block);
  comment.text = comment.raw.substr(2);
  // "/*/" is unterminated: its "*/" overlaps the opening marker.
  if (comment.raw.size() >= 4 && comment.raw.ends_with("*/")) {
    comment.text.remove_suffix(2);
  }
  i_ = end;
}

void Cursor::continued_line_comment(std::size_t marker) {
  Opening opening = open_comment();
  const std::size_t end = continued_line_end(opening.start);
  if (!records(opening, end)) return;
  std::size_t raw_end = end;
  while (text_[raw_end - 1] == '\r') --raw_end;
  Comment& comment = add_comment(opening, raw_end, CommentKind::line);
  comment.text = comment.raw.substr(marker);
  i_ = end;
}

void Cursor::delimited_comment(std::size_t end, std::size_t text_from,
                               std::size_t text_to) {
  Opening opening = open_comment();
  for (std::size_t j = text_.find('\n', i_); j < end;
       j = text_.find('\n', j + 1)) {
    line_feed_at(j);
  }
  if (!records(opening, end)) return;
  Comment& comment = add_comment(opening, end, CommentKind::block);
  comment.text = text_.substr(text_from, text_to - text_from);
  i_ = end;
}

std::size_t Cursor::continued_line_end(std::size_t from) {
  std::size_t j = from;
  for (;;) {
    const std::size_t feed = text_.find('\n', j);
    if (feed == k_npos) return n_;
    std::size_t before = feed;
    if (before > from && text_[before - 1] == '\r') --before;
    if (before == from || text_[before - 1] != '\\') return feed;
    line_feed_at(feed);
    j = feed + 1;
  }
}

void Cursor::rewind(const Mark& mark) {
  i_ = mark.i;
  line_ = mark.line;
  line_start_ = mark.line_start;
  code_seen_ = mark.code_seen;
  escape_end_ = mark.escape_end;
  after_kept_ = mark.after_kept;
  keep_line_ = mark.keep_line;
  column_offset_ = mark.column_offset;
  column_ = mark.column;
  out_.comments.resize(mark.comments);
  out_.attributes.resize(mark.attributes);
  out_.puncts.resize(mark.puncts);
}

std::size_t Cursor::pass_to(std::string_view closer, std::size_t from) {
  const std::size_t found = text_.find(closer, from);
  const std::size_t end = found == k_npos ? n_ : found + closer.size();
  for (std::size_t j = text_.find('\n', from); j < end;
       j = text_.find('\n', j + 1)) {
    line_feed_at(j);
  }
  return end;
}

bool Cursor::continues_identifier(std::size_t at) const {
  if (at == 0) return false;
  const unsigned char before = byte(at - 1);
  if (before < 0x80) return before == '_' || util::is_alphanumeric(before);
  return util::is_alphanumeric(util::decode_before(text_, at));
}

// The character before the `#` counts as the previous step's first one:
// after a string that is its opening quote, the same kind as the closing
// quote before the `#`; after a backslash pair it is the backslash,
// whatever was escaped.
bool Cursor::hash_at_word_boundary() const {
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

std::size_t Cursor::char_literal_end(std::size_t at) const {
  if (peek(at + 1) == '\\') {
    std::size_t j = at + 2;
    if (j < n_ && text_[j] != '\n') j += sequence_length(byte(j));
    while (j < n_ && text_[j] != '\'' && text_[j] != '\n') ++j;
    return j < n_ && text_[j] == '\'' ? j + 1 : at + 1;
  }
  if (at + 1 >= n_ || text_[at + 1] == '\n') return at + 1;
  const std::size_t after = at + 1 + sequence_length(byte(at + 1));
  return peek(after) == '\'' ? after + 1 : at + 1;
}

bool Cursor::at_bare_equals() const {
  const char next = peek(i_ + 1);
  if (next == '=' || next == '>') return false;
  if (i_ == 0) return true;
  switch (text_[i_ - 1]) {
    case '=':
    case '!':
    case '<':
    case '>':
    case '+':
    case '-':
    case '*':
    case '/':
    case '%':
    case '&':
    case '|':
    case '^':
      return false;
    default:
      return true;
  }
}

void Cursor::attribute_comment(bool nested) {
  bool blank = true;
  for (std::size_t j = line_start_; j < i_ && blank;) {
    blank = util::is_whitespace(util::decode_at(text_, j));
  }
  code_seen_ = !blank;
  in_attribute_ = true;
  if (text_[i_ + 1] == '/') {
    line_comment(2);
  } else {
    block_comment(nested);
  }
  in_attribute_ = false;
}

void Cursor::add_attribute(std::size_t start, Position at, std::size_t end,
                           std::string_view text, bool inner) {
  const Position after = position_at(end);
  Attribute& attribute = out_.attributes.emplace_back();
  attribute.raw = text_.substr(start, end - start);
  attribute.text = text;
  attribute.line = at.line;
  attribute.column = at.column;
  attribute.end_line = after.line;
  attribute.end_column = after.column;
  attribute.inner = inner;
  code_seen_ = true;
  i_ = end;
}

}  // namespace hushtally::comments::lexing
