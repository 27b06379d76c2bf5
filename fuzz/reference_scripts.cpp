// The rules of the Ruby and PHP lexers read literally, over decoded code
// points and one character at a time, as reference_lexer.cpp reads the
// other families'.
#include <string>
#include <utility>
#include <vector>

#include "reference_lexer.h"
#include "util/text.h"

namespace hushtally::fuzz {
namespace {

using comments::CommentKind;

bool is_one_of(char32_t c, std::u32string_view set) {
  return set.find(c) != std::u32string_view::npos;
}

// The state both share: the text as code points, the position, and
// whether only whitespace has come since the line's start.
class Walk {
 public:
  explicit Walk(std::string_view text) : text_(text) {
    std::size_t pos = 0;
    while (pos < text.size()) {
      offsets_.push_back(pos);
      chars_.push_back(util::decode_at(text, pos));
    }
    offsets_.push_back(text.size());
  }

  Lexed out;

 protected:
  std::size_t size() const { return chars_.size(); }
  char32_t at(std::size_t k) const { return k < chars_.size() ? chars_[k] : 0; }
  bool follows(std::u32string_view s, std::size_t from) const {
    for (std::size_t k = 0; k < s.size(); ++k) {
      if (at(from + k) != s[k]) return false;
    }
    return true;
  }
  void consume() {
    if (chars_[i_] == U'\n') {
      ++line_;
      column_ = 1;
      blank_ = true;
      line_start_ = i_ + 1;
    } else {
      ++column_;
      if (!util::is_whitespace(chars_[i_])) blank_ = false;
    }
    ++i_;
  }
  // A character of a string, a literal or a joined line: a line feed there
  // starts no line of code.
  void consume_kept() {
    consume();
    blank_ = false;
  }
  void consume_to(std::size_t k) {
    while (i_ < k && i_ < chars_.size()) consume();
  }
  std::string bytes(std::size_t from, std::size_t to) const {
    return std::string(
        text_.substr(offsets_[from], offsets_[to] - offsets_[from]));
  }
  // A line comment of a `marker`-long marker up to the line's end or
  // `limit`; its carriage returns at the end dropped.
  void line_comment(std::size_t marker,
                    std::size_t limit = std::u32string::npos) {
    const std::size_t begin = i_;
    LexedComment c{"",    "", line_, column_, line_, column_, CommentKind::line,
                   blank_};
    while (i_ < chars_.size() && i_ < limit && at(i_) != U'\n') consume();
    c.raw = bytes(begin, i_);
    while (!c.raw.empty() && c.raw.back() == '\r') c.raw.pop_back();
    c.text = c.raw.substr(marker);
    c.end_column = c.column + util::count_code_points(c.raw);
    out.comments.push_back(c);
  }
  // A block comment from the cursor to `end`, its text [from, to).
  void block_comment(std::size_t end, std::size_t from, std::size_t to) {
    const std::size_t begin = i_;
    LexedComment c{"", "", line_, column_, 0, 0, CommentKind::block, blank_};
    consume_to(end);
    c.raw = bytes(begin, end);
    c.text = bytes(from, to);
    c.end_line = line_;
    c.end_column = column_;
    out.comments.push_back(c);
  }

  std::string_view text_;
  std::vector<std::size_t> offsets_;
  std::u32string chars_;
  std::size_t i_ = 0;
  std::uint32_t line_ = 1;
  std::uint32_t column_ = 1;
  bool blank_ = true;
  std::size_t line_start_ = 0;
};

bool is_identifier(char32_t c) {
  return c >= 0x80 || c == U'_' || (c >= U'a' && c <= U'z') ||
         (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9');
}
bool is_ruby_blank(char32_t c) {
  return is_one_of(c, U" \t\r\v\f");
}

class Ruby : public Walk {
 public:
  explicit Ruby(std::string_view text) : Walk(text) {
    line_start();
    while (i_ < size()) {
      if (frames_.empty() || frames_.back().kind == Kind::code) {
        code();
      } else if (frames_.back().kind == Kind::quoted) {
        quoted();
      } else {
        heredoc();
      }
    }
  }

 private:
  enum class Kind { code, quoted, heredoc };
  enum class Before { value, operand, name };
  struct Heredoc {
    std::u32string id;
    bool indented = false;
    bool interpolates = true;
  };
  struct Frame {
    Kind kind = Kind::code;
    char32_t closer = 0;
    char32_t opener = 0;
    bool interpolates = false;
    bool regex = false;
    bool line_start = false;
    int depth = 0;
    Heredoc heredoc;
  };

  bool line_word(std::size_t k, std::u32string_view word) const {
    if (!follows(word, k)) return false;
    const char32_t after = at(k + word.size());
    return k + word.size() >= size() || is_ruby_blank(after) || after == U'\n';
  }
  void line_start() {
    if (i_ >= size()) return;
    if (line_word(i_, U"=begin")) {
      std::size_t k = i_;
      std::size_t to = size();
      std::size_t end = size();
      for (; k < size(); ++k) {
        if (at(k) == U'\n' && line_word(k + 1, U"=end")) {
          to = k + 1;
          end = k + 1;
          while (end < size() && at(end) != U'\n') ++end;
          break;
        }
      }
      while (end > to && at(end - 1) == U'\r') --end;
      block_comment(end, i_ + 6, std::max(to, i_ + 6));
    } else if (frames_.empty() && follows(U"__END__", i_) &&
               (i_ + 7 == size() || at(i_ + 7) == U'\n' ||
                (at(i_ + 7) == U'\r' &&
                 (i_ + 8 == size() || at(i_ + 8) == U'\n')))) {
      consume_to(size());
    }
  }
  void line_feed() {
    consume();
    if (!pending_.empty()) {
      Frame f;
      f.kind = Kind::heredoc;
      f.heredoc = pending_.front();
      f.line_start = true;
      pending_.erase(pending_.begin());
      frames_.push_back(f);
      return;
    }
    line_start();
  }
  bool global_before(std::size_t k) const {
    std::size_t n = 0;
    while (k > n && at(k - n - 1) == U'$') ++n;
    return n % 2 == 1;
  }
  bool symbol_before(std::size_t k) const {
    return k > 0 && at(k - 1) == U':' && (k < 2 || at(k - 2) != U':');
  }
  bool def_before(std::size_t k) const {
    return k >= 4 && follows(U"def ", k - 4);
  }
  static bool begins_operand(std::u32string_view w) {
    for (std::u32string_view k :
         {U"and",    U"begin", U"case",   U"do",     U"else",   U"elsif",
          U"ensure", U"for",   U"if",     U"in",     U"module", U"next",
          U"not",    U"or",    U"rescue", U"return", U"then",   U"unless",
          U"until",  U"when",  U"while",  U"break",  U"class",  U"defined?"}) {
      if (w == k) return true;
    }
    return false;
  }
  static bool operand_keyword(std::u32string_view w) {
    for (std::u32string_view k :
         {U"end", U"self", U"nil", U"true", U"false", U"__FILE__", U"__LINE__",
          U"__ENCODING__", U"redo", U"retry"}) {
      if (w == k) return true;
    }
    return false;
  }
  Before before(std::size_t k, bool& spaced) const {
    std::size_t p = k;
    while (p > line_start_ && p != operand_end_ && is_ruby_blank(at(p - 1))) {
      --p;
    }
    spaced = p < k;
    if (p == operand_end_) return Before::operand;
    if (p <= line_start_) return Before::value;
    const char32_t c = at(p - 1);
    if (is_one_of(c, U")]}\"'`")) return Before::operand;
    if (c == U'.') {
      return p >= 2 && at(p - 2) == U'.' ? Before::value : Before::operand;
    }
    std::size_t w = p;
    if ((c == U'?' || c == U'!') && w >= 2 && is_identifier(at(w - 2))) {
      --w;
    } else if (!is_identifier(c)) {
      return Before::value;
    }
    while (w > line_start_ && is_identifier(at(w - 1))) --w;
    const std::u32string_view word(chars_.data() + w, p - w);
    if (word[0] >= U'0' && word[0] <= U'9') return Before::operand;
    const char32_t lead = w > 0 ? at(w - 1) : 0;
    if (lead == U'@' || lead == U'$') return Before::operand;
    if (lead == U':' && (w < 2 || at(w - 2) != U':')) return Before::operand;
    if (lead == U'.' || lead == U':') return Before::name;
    if (begins_operand(word)) return Before::value;
    if (operand_keyword(word)) return Before::operand;
    return Before::name;
  }
  bool may_open(std::size_t k) const {
    bool spaced = false;
    const Before b = before(k, spaced);
    if (b == Before::value) return true;
    if (b == Before::operand || !spaced) return false;
    const char32_t next = at(k + 1);
    return k + 1 < size() && next != U'=' && !is_ruby_blank(next) &&
           next != U'\n';
  }
  void open(char32_t closer, char32_t opener, bool interpolates, bool regex,
            std::size_t length) {
    Frame f;
    f.kind = Kind::quoted;
    f.closer = closer;
    f.opener = opener;
    f.interpolates = interpolates;
    f.regex = regex;
    frames_.push_back(f);
    consume_to(i_ + length);
  }
  void code() {
    const char32_t c = at(i_);
    bool spaced = false;
    switch (c) {
      case U'\n':
        line_feed();
        return;
      case U'#':
        line_comment(1);
        return;
      case U'"':
      case U'\'':
        if (global_before(i_)) break;
        open(c, 0, c == U'"', false, 1);
        return;
      case U'`':
        if (global_before(i_) || symbol_before(i_) ||
            before(i_, spaced) == Before::operand || def_before(i_)) {
          break;
        }
        open(c, 0, true, false, 1);
        return;
      case U'/':
        if (global_before(i_) || symbol_before(i_)) break;
        if (before(i_, spaced) != Before::operand && def_before(i_)) break;
        if (!may_open(i_)) break;
        open(U'/', 0, true, true, 1);
        return;
      case U'%':
        if (percent()) return;
        break;
      case U'<':
        if (at(i_ + 1) != U'<') break;
        if (!heredoc_opener()) consume_to(i_ + 2);
        return;
      case U'?':
        if (char_literal()) return;
        break;
      case U'\\':
        if (global_before(i_)) break;
        consume();
        if (i_ < size()) consume_kept();
        return;
      case U'{':
      case U'}':
        if (frames_.empty()) break;
        if (c == U'{') {
          ++frames_.back().depth;
        } else if (frames_.back().depth > 0) {
          --frames_.back().depth;
        } else {
          frames_.pop_back();
        }
        break;
      default:
        break;
    }
    consume();
  }
  bool percent() {
    bool spaced = false;
    if (global_before(i_) || symbol_before(i_) || !may_open(i_) ||
        (before(i_, spaced) != Before::operand && def_before(i_))) {
      return false;
    }
    const char32_t type = at(i_ + 1);
    std::size_t d = i_ + 1;
    bool interpolates = true;
    bool regex = false;
    if (type != 0 && is_one_of(type, U"qQwWiIrxs")) {
      d = i_ + 2;
      interpolates = is_one_of(type, U"QWIrx");
      regex = type == U'r';
    }
    const char32_t delimiter = at(d);
    if (d >= size() || delimiter >= 0x80 || is_identifier(delimiter) ||
        delimiter == U'\n' || delimiter == U'\r') {
      return false;
    }
    const char32_t closer = delimiter == U'('   ? U')'
                            : delimiter == U'[' ? U']'
                            : delimiter == U'{' ? U'}'
                            : delimiter == U'<' ? U'>'
                                                : delimiter;
    open(closer, closer != delimiter ? delimiter : 0, interpolates, regex,
         d + 1 - i_);
    return true;
  }
  bool heredoc_opener() {
    if (symbol_before(i_)) return false;
    bool spaced = false;
    const Before b = before(i_, spaced);
    if (b == Before::operand || (b == Before::name && !spaced)) return false;
    std::size_t w = i_;
    while (w > line_start_ && is_ruby_blank(at(w - 1))) --w;
    const std::size_t end = w;
    while (w > line_start_ && is_identifier(at(w - 1))) --w;
    const std::u32string_view word(chars_.data() + w, end - w);
    if (word == U"class" || word == U"def") return false;
    std::size_t k = i_ + 2;
    Heredoc h;
    if (at(k) == U'-' || at(k) == U'~') {
      h.indented = true;
      ++k;
    }
    const char32_t q = at(k);
    if (k < size() && (q == U'\'' || q == U'"' || q == U'`')) {
      std::size_t close = k + 1;
      while (close < size() && at(close) != q && at(close) != U'\n') ++close;
      if (close >= size() || at(close) != q) return false;
      h.id = chars_.substr(k + 1, close - k - 1);
      h.interpolates = q != U'\'';
      k = close + 1;
    } else {
      const std::size_t start = k;
      while (k < size() && is_identifier(at(k))) ++k;
      if (k == start) return false;
      h.id = chars_.substr(start, k - start);
    }
    pending_.push_back(h);
    consume_to(k);
    operand_end_ = k;
    return true;
  }
  bool char_literal() {
    if (global_before(i_) || (i_ > 0 && is_identifier(at(i_ - 1)))) {
      return false;
    }
    bool spaced = false;
    const char32_t next = at(i_ + 1);
    if (before(i_, spaced) == Before::operand || i_ + 1 >= size() ||
        is_ruby_blank(next) || next == U'\n') {
      return false;
    }
    std::size_t end = i_ + 2;
    if (next == U'\\') {
      end = std::min(i_ + 3, size());
    } else if (is_identifier(next) && end < size() && is_identifier(at(end))) {
      return false;
    }
    while (i_ < end) consume_kept();
    operand_end_ = i_;
    return true;
  }
  void quoted() {
    Frame& f = frames_.back();
    const char32_t c = at(i_);
    if (c == U'\\') {
      consume();
      if (i_ < size()) consume_kept();
    } else if (c == U'#' && f.interpolates && c != f.closer &&
               at(i_ + 1) == U'{') {
      consume_to(i_ + 2);
      frames_.push_back(Frame{});
    } else if (c == f.closer && f.depth == 0) {
      const bool regex = f.regex;
      frames_.pop_back();
      consume();
      while (regex && i_ < size() && at(i_) >= U'a' && at(i_) <= U'z') {
        consume();
      }
      operand_end_ = i_;
    } else {
      if (c == f.closer) --f.depth;
      if (c == f.opener && f.opener != 0) ++f.depth;
      consume_kept();
    }
  }
  void heredoc() {
    Frame& f = frames_.back();
    if (f.line_start) {
      std::size_t end = i_;
      while (end < size() && at(end) != U'\n') ++end;
      std::size_t from = i_;
      std::size_t to = end;
      if (to > from && at(to - 1) == U'\r') --to;
      while (f.heredoc.indented && from < to && is_ruby_blank(at(from))) ++from;
      if (std::u32string_view(chars_.data() + from, to - from) ==
              f.heredoc.id ||
          i_ >= size()) {
        consume_to(end);
        frames_.pop_back();
        return;
      }
      f.line_start = false;
    }
    const char32_t c = at(i_);
    if (c == U'\n') {
      consume_kept();
      f.line_start = true;
    } else if (f.heredoc.interpolates && c == U'\\') {
      consume();
      if (i_ < size()) consume_kept();
    } else if (f.heredoc.interpolates && c == U'#' && at(i_ + 1) == U'{') {
      consume_to(i_ + 2);
      frames_.push_back(Frame{});
    } else {
      consume_kept();
    }
    if (i_ >= size()) frames_.pop_back();
  }

  std::vector<Frame> frames_;
  std::vector<Heredoc> pending_;
  std::size_t operand_end_ = static_cast<std::size_t>(-1);
};

bool is_label(char32_t c) {
  return is_identifier(c);
}

class Php : public Walk {
 public:
  explicit Php(std::string_view text) : Walk(text) {
    while (i_ < size()) {
      if (html_) {
        html();
      } else if (!frames_.empty() && frames_.back().kind != Kind::code) {
        if (frames_.back().kind == Kind::quoted) {
          quoted();
        } else {
          heredoc();
        }
      } else {
        code();
      }
    }
  }

 private:
  enum class Kind { code, quoted, heredoc };
  struct Frame {
    Kind kind = Kind::code;
    char32_t closer = U'"';
    std::u32string label;
    bool interpolates = true;
    bool line_start = true;
    int depth = 0;
  };

  bool php_tag(std::size_t k) const {
    if (!follows(U"<?", k)) return false;
    const auto lower = [&](std::size_t n) {
      const char32_t c = at(n);
      return c >= U'A' && c <= U'Z' ? c + 32 : c;
    };
    if (lower(k + 2) != U'p' || lower(k + 3) != U'h' || lower(k + 4) != U'p') {
      return false;
    }
    return k + 5 == size() || is_one_of(at(k + 5), U" \t\n\r");
  }
  void html() {
    for (std::size_t k = i_; k < size(); ++k) {
      if (follows(U"<?=", k)) {
        consume_to(k + 3);
        html_ = false;
        blank_ = false;
        return;
      }
      if (php_tag(k)) {
        consume_to(k + 5);
        html_ = false;
        blank_ = false;
        return;
      }
    }
    consume_to(size());
  }
  std::size_t limit() const {
    for (std::size_t k = i_; k < size() && at(k) != U'\n'; ++k) {
      if (follows(U"?>", k)) return k;
    }
    return std::u32string::npos;
  }
  bool interpolation() {
    if (at(i_) == U'{' && at(i_ + 1) == U'$') {
      consume();
    } else if (at(i_) == U'$' && at(i_ + 1) == U'{') {
      consume_to(i_ + 2);
    } else {
      return false;
    }
    frames_.push_back(Frame{});
    return true;
  }
  void code() {
    const char32_t c = at(i_);
    if (follows(U"/*", i_)) {
      std::size_t end = i_ + 2;
      while (end < size() && !follows(U"*/", end)) ++end;
      end = std::min(end + 2, size());
      const std::size_t to =
          end - i_ >= 4 && follows(U"*/", end - 2) ? end - 2 : end;
      block_comment(end, i_ + 2, to);
    } else if (follows(U"//", i_)) {
      line_comment(2, limit());
    } else if (c == U'#' && at(i_ + 1) != U'[') {
      line_comment(1, limit());
    } else if (c == U'\'') {
      consume();
      while (i_ < size() && at(i_) != U'\'') {
        if (at(i_) == U'\\') consume_kept();
        if (i_ < size()) consume_kept();
      }
      if (i_ < size()) consume();
    } else if (c == U'"' || c == U'`') {
      Frame f;
      f.kind = Kind::quoted;
      f.closer = c;
      frames_.push_back(f);
      consume();
    } else if (c == U'<' && heredoc_opener()) {
    } else if (follows(U"?>", i_) && frames_.empty()) {
      consume_to(i_ + 2);
      if (at(i_) == U'\n') {
        consume();
      } else if (at(i_) == U'\r' && at(i_ + 1) == U'\n') {
        consume_to(i_ + 2);
      }
      html_ = true;
    } else if ((c == U'{' || c == U'}') && !frames_.empty()) {
      if (c == U'{') {
        ++frames_.back().depth;
      } else if (frames_.back().depth > 0) {
        --frames_.back().depth;
      } else {
        frames_.pop_back();
      }
      consume();
    } else {
      if (frames_.empty() && is_one_of(c, U"()[]{};") &&
          !out.comments.empty()) {
        out.puncts += static_cast<char>(c);
        out.puncts +=
            std::to_string(line_) + ':' + std::to_string(column_) + ' ';
      }
      consume();
    }
  }
  bool heredoc_opener() {
    if (!follows(U"<<<", i_)) return false;
    std::size_t k = i_ + 3;
    while (at(k) == U' ' || at(k) == U'\t') ++k;
    const char32_t q = at(k);
    if (q == U'\'' || q == U'"') ++k;
    const std::size_t start = k;
    if (k >= size() || !is_label(at(k)) || (at(k) >= U'0' && at(k) <= U'9')) {
      return false;
    }
    while (k < size() && is_label(at(k))) ++k;
    Frame f;
    f.kind = Kind::heredoc;
    f.label = chars_.substr(start, k - start);
    f.interpolates = q != U'\'';
    if (q == U'\'' || q == U'"') {
      if (at(k) != q) return false;
      ++k;
    }
    if (at(k) == U'\r') ++k;
    if (at(k) != U'\n' || k >= size()) return false;
    consume_to(k + 1);
    blank_ = false;
    frames_.push_back(f);
    return true;
  }
  void quoted() {
    const char32_t c = at(i_);
    if (c == U'\\') {
      consume();
      if (i_ < size()) consume_kept();
    } else if (c == frames_.back().closer) {
      frames_.pop_back();
      consume();
    } else if (!interpolation()) {
      consume_kept();
    }
  }
  void heredoc() {
    Frame& f = frames_.back();
    if (f.line_start) {
      std::size_t k = i_;
      while (at(k) == U' ' || at(k) == U'\t') ++k;
      if (follows(f.label, k) &&
          (k + f.label.size() >= size() || !is_label(at(k + f.label.size())))) {
        consume_to(k + f.label.size());
        frames_.pop_back();
        return;
      }
      f.line_start = false;
    }
    const char32_t c = at(i_);
    if (c == U'\n') {
      consume_kept();
      f.line_start = true;
    } else if (f.interpolates && c == U'\\' && at(i_ + 1) != U'\n') {
      consume();
      if (i_ < size()) consume_kept();
    } else if (!f.interpolates || !interpolation()) {
      consume_kept();
    }
  }

  bool html_ = true;
  std::vector<Frame> frames_;
};

}  // namespace

Lexed reference_lex_ruby(std::string_view text) {
  return std::move(Ruby(text).out);
}

Lexed reference_lex_php(std::string_view text) {
  return std::move(Php(text).out);
}

}  // namespace hushtally::fuzz
