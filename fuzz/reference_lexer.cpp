#include "reference_lexer.h"

#include <string>
#include <utility>

#include "util/text.h"

namespace hushtally::fuzz {

using comments::CommentKind;
using model::Language;

namespace {

// `text` in double quotes, with control characters and quotes escaped.
std::string quoted(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      static constexpr char k_hex[] = "0123456789abcdef";
      out += "\\x";
      out += k_hex[(c >> 4) & 0xF];
      out += k_hex[c & 0xF];
    } else {
      out += c;
    }
  }
  return out + '"';
}

}  // namespace

void PrintTo(const LexedComment& c, std::ostream* os) {
  *os << "{raw " << quoted(c.raw) << ", text " << quoted(c.text) << ", "
      << c.line << ':' << c.column << '-' << c.end_line << ':' << c.end_column
      << ", " << (c.kind == CommentKind::line ? "line" : "block")
      << (c.own_line ? ", own line}" : "}");
}

void PrintTo(const LexedAttribute& a, std::ostream* os) {
  *os << "{raw " << quoted(a.raw) << ", text " << quoted(a.text) << ", "
      << a.line << ':' << a.column << '-' << a.end_line << ':' << a.end_column
      << (a.inner ? ", inner}" : "}");
}

namespace {

// No character: what comes before the first one. The text may hold U+0000.
constexpr char32_t k_none = 0xFFFFFFFF;

bool is_one_of(char32_t c, std::u32string_view set) {
  return set.find(c) != std::u32string_view::npos;
}

bool is_identifier_char(char32_t c) {
  return c == U'_' || util::is_alphanumeric(c);
}

// A character of a JavaScript name or number, as far as telling a division
// from a regex literal goes: ASCII letters, digits, `_`, `$` and any other
// non-ASCII character that is not whitespace.
bool is_word_char(char32_t c) {
  if (c >= 0x80) return !util::is_whitespace(c);
  return c == U'_' || c == U'$' || (c >= U'a' && c <= U'z') ||
         (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9');
}

bool is_operand_keyword(std::u32string_view word) {
  for (const std::u32string_view keyword :
       {U"return", U"typeof", U"instanceof", U"in", U"of", U"new", U"delete",
        U"void", U"throw", U"case", U"do", U"else", U"yield", U"await"}) {
    if (word == keyword) return true;
  }
  return false;
}

class ReferenceLexer {
 public:
  ReferenceLexer(std::string_view text, Language language) : text_(text) {
    std::size_t pos = 0;
    while (pos < text.size()) {
      offsets_.push_back(pos);
      chars_.push_back(util::decode_at(text, pos));
    }
    offsets_.push_back(text.size());
    switch (language) {
      case Language::python:
      case Language::notebook:
        run_hash(true, true, false, false, false, false);
        break;
      case Language::toml:
        run_hash(true, false, false, false, false, false);
        break;
      case Language::shell:
        run_hash(false, false, true, false, true, true);
        break;
      case Language::yaml:
        run_hash(false, false, true, true, false, false);
        break;
      case Language::javascript:
      case Language::typescript:
        run_slash(false);
        break;
      case Language::rust:
        run_slash(true);
        break;
      case Language::other:
        break;
    }
  }

  Lexed out;

 private:
  enum class Token { none, operand, word, other };

  char32_t at(std::size_t k) const { return k < chars_.size() ? chars_[k] : 0; }
  bool follows(std::u32string_view s, std::size_t from) const {
    for (std::size_t k = 0; k < s.size(); ++k) {
      if (at(from + k) != s[k]) return false;
    }
    return true;
  }
  bool follows(std::u32string_view s) const { return follows(s, i_); }
  void consume() {
    const char32_t c = chars_[i_];
    if (c == U'\n') {
      ++line_;
      column_ = 1;
      blank_ = true;
      line_start_ = i_ + 1;
    } else {
      ++column_;
      if (!util::is_whitespace(c)) blank_ = false;
    }
    ++i_;
  }
  std::string bytes(std::size_t from, std::size_t to) const {
    return std::string(
        text_.substr(offsets_[from], offsets_[to] - offsets_[from]));
  }
  void skip_string(std::u32string_view delimiter, bool escapes,
                   bool ends_at_line_feed = false) {
    for (std::size_t k = 0; k < delimiter.size(); ++k) consume();
    while (i_ < chars_.size()) {
      if (escapes && at(i_) == U'\\') {
        consume();
        if (i_ < chars_.size()) consume();
      } else if (follows(delimiter)) {
        for (std::size_t k = 0; k < delimiter.size(); ++k) consume();
        return;
      } else if (ends_at_line_feed && at(i_) == U'\n') {
        return;
      } else {
        consume();
      }
    }
  }
  void line_comment(std::size_t marker, bool own_line,
                    std::size_t limit = std::u32string::npos) {
    const std::size_t begin = i_;
    LexedComment c{
        "", "", line_, column_, line_, column_, CommentKind::line, own_line};
    while (i_ < chars_.size() && i_ < limit && at(i_) != U'\n') consume();
    c.raw = bytes(begin, i_);
    while (!c.raw.empty() && c.raw.back() == '\r') c.raw.pop_back();
    c.text = c.raw.substr(marker);
    c.end_column = c.column + util::count_code_points(c.raw);
    out.comments.push_back(c);
    last_comment_end_ = i_;
  }
  void block_comment(bool nested, bool own_line) {
    const std::size_t begin = i_;
    LexedComment c{"", "", line_, column_, 0, 0, CommentKind::block, own_line};
    consume();
    consume();
    int depth = 1;
    while (depth > 0 && i_ < chars_.size()) {
      if (nested && follows(U"/*")) {
        consume();
        consume();
        ++depth;
      } else if (follows(U"*/")) {
        consume();
        consume();
        --depth;
      } else {
        consume();
      }
    }
    c.raw = bytes(begin, i_);
    c.text = c.raw.substr(2);
    if (c.raw.size() >= 4 && c.raw.ends_with("*/")) {
      c.text.resize(c.text.size() - 2);
    }
    c.end_line = line_;
    c.end_column = column_;
    out.comments.push_back(c);
    last_comment_end_ = i_;
  }
  bool raw_string() {
    std::size_t k = i_ + 1;
    while (at(k) == U'#') ++k;
    if (at(k) != U'"') return false;
    const std::size_t hashes = k - i_ - 1;
    while (i_ <= k) consume();
    const std::u32string terminator = U"\"" + std::u32string(hashes, U'#');
    while (i_ < chars_.size()) {
      if (follows(terminator)) {
        for (std::size_t n = 0; n < terminator.size(); ++n) consume();
        return true;
      }
      consume();
    }
    return true;
  }
  void char_literal() {
    if (at(i_ + 1) == U'\\') {
      skip_string(U"'", true);
    } else if (i_ + 2 < chars_.size() && at(i_ + 2) == U'\'') {
      consume();
      consume();
      consume();
    } else {
      consume();
    }
  }

  // Whitespace and comments from `k` on, without consuming them.
  std::size_t past_trivia(std::size_t k) const {
    for (;;) {
      if (follows(U"//", k)) {
        while (k < chars_.size() && at(k) != U'\n') ++k;
      } else if (follows(U"/*", k)) {
        k += 2;
        int depth = 1;
        while (depth > 0 && k < chars_.size()) {
          if (follows(U"/*", k)) {
            k += 2;
            ++depth;
          } else if (follows(U"*/", k)) {
            k += 2;
            --depth;
          } else {
            ++k;
          }
        }
      } else if (k < chars_.size() && util::is_whitespace(at(k))) {
        ++k;
      } else {
        return k;
      }
    }
  }
  bool attribute_starts() const {
    std::size_t k = past_trivia(i_ + 1);
    if (at(k) == U'!') k = past_trivia(k + 1);
    return at(k) == U'[';
  }
  // A comment inside an attribute stands on its own line when only
  // whitespace came before it on its line.
  void attribute_trivia() {
    const std::size_t end = past_trivia(i_);
    while (i_ < end) {
      if (follows(U"//")) {
        line_comment(2, blank_);
      } else if (follows(U"/*")) {
        block_comment(true, blank_);
      } else {
        consume();
      }
    }
  }
  bool may_open_raw_at(std::size_t r) const {
    if (r == 0 || !is_identifier_char(at(r - 1))) return true;
    return at(r - 1) == U'b' && (r == 1 || !is_identifier_char(at(r - 2)));
  }
  void attribute() {
    const std::size_t begin = i_;
    LexedAttribute a{"", "", line_, column_, 0, 0, false};
    consume();
    attribute_trivia();
    if (at(i_) == U'!') {
      a.inner = true;
      consume();
      attribute_trivia();
    }
    const std::size_t open = i_;
    const std::size_t comments_before = out.comments.size();
    int depth = 0;
    while (i_ < chars_.size()) {
      const char32_t c = at(i_);
      if (c == U'r' && may_open_raw_at(i_) && raw_string()) continue;
      if (c == U'"') {
        skip_string(U"\"", true);
      } else if (c == U'\'') {
        char_literal();
      } else if (follows(U"//")) {
        line_comment(2, blank_);
      } else if (follows(U"/*")) {
        block_comment(true, blank_);
      } else {
        consume();
        if (c == U'[') ++depth;
        if (c == U']' && --depth == 0) break;
      }
    }
    a.raw = bytes(begin, i_);
    a.text = bytes(open + 1, i_);
    const bool ends_in_comment = out.comments.size() > comments_before &&
                                 i_ == chars_.size() && last_comment_end_ == i_;
    if (!ends_in_comment && !a.text.empty() && a.text.back() == ']') {
      a.text.pop_back();
    }
    a.end_line = line_;
    a.end_column = column_;
    out.attributes.push_back(a);
  }
  bool may_open_raw() const {
    return prev_ == k_none || (!util::is_alphanumeric(prev_) && prev_ != U'_');
  }

  // JavaScript: a regex literal may open where an operand may begin.
  bool regex_may_open() const {
    if (i_ < regex_barred_until_) return false;
    switch (token_) {
      case Token::none:
        return true;
      case Token::operand:
        return false;
      case Token::word:
        return !word_after_dot_ && !word_after_operand_ &&
               is_operand_keyword(word_);
      case Token::other:
        if (is_one_of(other_, U")]}.<")) return false;
        return !(is_one_of(other_, U"+-") && other_doubled_);
    }
    return false;
  }
  // The regex literal at the cursor, consumed; false when it meets a line
  // break or the end first, which bars literals until there.
  bool regex_literal() {
    std::size_t k = i_ + 1;
    bool in_class = false;
    for (;;) {
      if (k >= chars_.size() || is_one_of(at(k), U"\n\r")) break;
      if (at(k) == U'\\') {
        if (k + 1 >= chars_.size() || is_one_of(at(k + 1), U"\n\r")) {
          ++k;
          break;
        }
        k += 2;
      } else if (at(k) == U'[') {
        in_class = true;
        ++k;
      } else if (at(k) == U']') {
        in_class = false;
        ++k;
      } else if (at(k) == U'/' && !in_class) {
        while (i_ <= k) consume();
        return true;
      } else {
        ++k;
      }
    }
    regex_barred_until_ = k;
    return false;
  }
  // Code that is no literal, comment or whitespace, for the regex decision.
  void script_code(char32_t c) {
    if (is_word_char(c)) {
      if (!in_word_) {
        word_.clear();
        word_after_dot_ = prev_ == U'.';
        word_after_operand_ = after_operand_;
      }
      word_ += c;
      token_ = Token::word;
      in_word_ = true;
    } else {
      other_doubled_ = prev_ == c;
      other_ = c;
      token_ = Token::other;
      in_word_ = false;
    }
    after_operand_ = false;
  }
  void operand() {
    token_ = Token::operand;
    in_word_ = false;
    after_operand_ = true;
  }

  // The text of a template literal after its opening backtick or after the
  // `}` of a substitution: up to the closing backtick, or into the code of
  // the next substitution.
  void template_text() {
    code_seen_ = true;
    while (i_ < chars_.size()) {
      if (at(i_) == U'\\') {
        consume();
        if (i_ < chars_.size()) consume();
      } else if (follows(U"${")) {
        consume();
        consume();
        substitutions_.push_back(0);
        token_ = Token::other;
        other_ = U'{';
        other_doubled_ = false;
        in_word_ = after_operand_ = false;
        prev_ = U'{';
        return;
      } else if (at(i_) == U'`') {
        consume();
        prev_ = U'`';
        operand();
        return;
      } else {
        consume();
      }
    }
    operand();
  }

  void run_slash(bool rust) {
    while (i_ < chars_.size()) {
      const char32_t c = at(i_);
      if (c == U'/' && at(i_ + 1) == U'*') {
        block_comment(rust, !code_seen_);
        prev_ = U'/';
        code_seen_ = true;
        in_word_ = after_operand_ = false;
      } else if (c == U'/' && at(i_ + 1) == U'/') {
        line_comment(2, !code_seen_);
        prev_ = U'/';
        code_seen_ = true;
        in_word_ = after_operand_ = false;
      } else if (!rust && c == U'/' && regex_may_open() && regex_literal()) {
        prev_ = c;
        code_seen_ = true;
        operand();
      } else if (c == U'\n') {
        consume();
        code_seen_ = false;
        prev_ = c;
        in_word_ = after_operand_ = false;
      } else if (rust && c == U'#' && attribute_starts()) {
        attribute();
        prev_ = U']';
        code_seen_ = true;
      } else if (c == U'"') {
        skip_string(U"\"", true, !rust);
        prev_ = c;
        code_seen_ = true;
        operand();
      } else if (rust && c == U'b' && at(i_ + 1) == U'r' && may_open_raw()) {
        consume();
        raw_string();
        prev_ = U'"';
        code_seen_ = true;
      } else if (rust && c == U'r' && may_open_raw() && raw_string()) {
        prev_ = U'"';
        code_seen_ = true;
      } else if (!rust && c == U'`') {
        consume();
        template_text();
      } else if (!rust && c == U'}' && !substitutions_.empty() &&
                 substitutions_.back() == 0) {
        substitutions_.pop_back();
        consume();
        template_text();
      } else if (c == U' ') {
        consume();
        prev_ = c;
        in_word_ = after_operand_ = false;
      } else if (c == U'\'') {
        if (rust) {
          char_literal();
        } else {
          skip_string(U"'", true, true);
          operand();
        }
        prev_ = c;
        code_seen_ = true;
      } else {
        if (util::is_whitespace(c)) {
          in_word_ = after_operand_ = false;
        } else {
          code_seen_ = true;
          if (!rust) script_code(c);
        }
        if (!rust && !substitutions_.empty()) {
          if (c == U'{') ++substitutions_.back();
          if (c == U'}') --substitutions_.back();
        }
        if (rust && is_one_of(c, U"()[]{};")) {
          out.puncts += static_cast<char>(c);
          out.puncts +=
              std::to_string(line_) + ':' + std::to_string(column_) + ' ';
        }
        consume();
        prev_ = c;
      }
    }
  }

  // YAML: whether a quote at the cursor may open a quoted scalar, kept as
  // the state of the line so far.
  void yaml_step(char32_t c) {
    if (c == U'\n') {
      quote_may_open_ = true;
      indicator_ = false;
    } else if (c == U' ' || c == U'\t') {
      if (indicator_) quote_may_open_ = true;
      indicator_ = false;
    } else if (is_one_of(c, U"[{,")) {
      quote_may_open_ = true;
      indicator_ = false;
    } else if (is_one_of(c, U"-?")) {
      quote_may_open_ = false;
      indicator_ = true;
    } else if (c == U':') {
      quote_may_open_ = prev_ == U'"' || prev_ == U'\'';
      indicator_ = true;
    } else {
      quote_may_open_ = false;
      indicator_ = false;
    }
  }

  // Shell: `<<` or `<<-` and a delimiter word open a here-document, except
  // in `<<<`. The word's quotes are removed: '...', "..." (where a
  // backslash before `"`, `\`, `$` or a backquote is dropped), $'...' (a
  // backslash before any character dropped), $"..."; a backslash outside
  // them escapes the next character. Quotes alone make an empty delimiter.
  bool heredoc_operator() {
    if (!follows(U"<<") || follows(U"<<<")) return false;
    if (i_ > 0 && at(i_ - 1) == U'<') return false;
    std::size_t k = i_ + 2;
    std::pair<std::u32string, bool> heredoc{U"", at(k) == U'-'};
    if (heredoc.second) ++k;
    while (at(k) == U' ' || at(k) == U'\t') ++k;
    bool quoted = false;
    while (k < chars_.size() && !is_one_of(at(k), U" \t\r\n;&|()<>")) {
      const char32_t c = at(k);
      const bool ansi = c == U'$' && at(k + 1) == U'\'';
      if (c == U'$' && (ansi || at(k + 1) == U'"')) ++k;
      const char32_t q = at(k);
      if (q == U'\'' || q == U'"') {
        std::size_t close = k + 1;
        for (; close < chars_.size() && at(close) != q && at(close) != U'\n';
             ++close) {
          if (at(close) == U'\\' && close + 1 < chars_.size() &&
              (ansi || (q == U'"' && is_one_of(at(close + 1), U"\"\\$`")))) {
            ++close;
          }
          heredoc.first += at(close);
        }
        if (at(close) != q) return false;
        k = close + 1;
        quoted = true;
      } else if (q == U'\\' && k + 1 < chars_.size() && at(k + 1) != U'\n') {
        heredoc.first += at(k + 1);
        k += 2;
        quoted = true;
      } else {
        heredoc.first += q;
        ++k;
      }
    }
    if (heredoc.first.empty() && !quoted) return false;
    heredocs_.push_back(heredoc);
    while (i_ < k) consume();
    return true;
  }
  void heredoc_body() {
    const auto [delimiter, strip_tabs] = heredocs_.front();
    heredocs_.erase(heredocs_.begin());
    while (i_ < chars_.size()) {
      std::size_t end = i_;
      while (end < chars_.size() && at(end) != U'\n') ++end;
      std::size_t from = i_;
      std::size_t to = end;
      if (to > from && at(to - 1) == U'\r') --to;
      while (strip_tabs && from < to && at(from) == U'\t') ++from;
      const bool last =
          std::u32string_view(chars_.data() + from, to - from) == delimiter;
      while (i_ < end) consume();
      if (last || i_ == chars_.size()) break;
      consume();
    }
    if (i_ == chars_.size()) heredocs_.clear();
  }

  // Shell: what a `$` at the cursor opens, consumed. `${` opens a parameter
  // expansion anywhere; `$(` a command and `$((` an arithmetic substitution
  // only inside a string or an expansion, as code outside them reads the
  // same in a substitution. `$$` is one parameter. False for any other `$`.
  bool dollar() {
    if (follows(U"$$")) {
      consume();
      consume();
      return true;
    }
    std::size_t length = 0;
    if (follows(U"${")) {
      nests_.push_back({Nest::parameter, 0});
      length = 2;
    } else if (!nests_.empty() && follows(U"$((")) {
      nests_.push_back({Nest::arithmetic, 0});
      length = 3;
    } else if (!nests_.empty() && follows(U"$(")) {
      nests_.push_back({Nest::command, 0});
      length = 2;
    } else {
      return false;
    }
    for (std::size_t k = 0; k < length; ++k) consume();
    return true;
  }
  // Shell: a backquoted command inside a string or an expansion, up to the
  // next backquote no backslash escapes. Quotes in it run to the next same
  // quote; a `#` that starts a word opens a comment that ends at the line's
  // end or the closing backquote.
  void backquoted() {
    std::size_t close = i_ + 1;
    while (close < chars_.size() && at(close) != U'`') {
      close += at(close) == U'\\' ? 2u : 1u;
    }
    close = std::min(close, chars_.size());
    consume();
    char32_t prev = U'`';
    bool first = true;
    while (i_ < close) {
      const char32_t c = at(i_);
      if (c == U'\\') {
        consume();
        if (i_ < close) consume();
      } else if (c == U'\'' || c == U'"') {
        consume();
        while (i_ < close && at(i_) != c) consume();
        if (i_ < close) consume();
      } else if (c == U'#' && (first || util::is_whitespace(prev) ||
                               is_one_of(prev, U"&();<>|"))) {
        line_comment(1, blank_, close);
      } else {
        consume();
      }
      prev = c;
      first = false;
    }
    if (i_ < chars_.size()) consume();
  }

  // One step inside "...", `${...}` or `$((...))`: each ends at its own
  // closing characters; quotes (other than in "..."), backslashes, backquoted
  // commands up to the next unescaped backquote, and further expansions are
  // passed over whole.
  void nested_step(char32_t c) {
    Nest& kind = nests_.back().kind;
    std::size_t& depth = nests_.back().depth;
    if (c == U'\\') {
      consume();
      if (i_ < chars_.size()) consume();
    } else if (c == U'`') {
      backquoted();
    } else if (c == U'$' && dollar()) {
    } else if (kind == Nest::double_quote) {
      if (c == U'"') nests_.pop_back();
      consume();
    } else if (c == U'"') {
      nests_.push_back({Nest::double_quote, 0});
      consume();
    } else if (c == U'\'') {
      skip_string(U"'", false);
    } else if (kind == Nest::parameter) {
      if (c == U'}') nests_.pop_back();
      consume();
    } else if (c == U'(') {
      ++depth;
      consume();
    } else if (c == U')' && depth > 0) {
      --depth;
      consume();
    } else if (c == U')' && follows(U"))")) {
      nests_.pop_back();
      consume();
      consume();
    } else {
      // A lone `)`: the `$((` was `$(` and a subshell.
      if (c == U')') kind = Nest::command;
      consume();
    }
  }

  void run_hash(bool triple, bool single_escapes, bool boundary,
                bool yaml_quotes, bool heredocs, bool expansions) {
    while (i_ < chars_.size()) {
      const char32_t c = at(i_);
      const bool in_command =
          !nests_.empty() && nests_.back().kind == Nest::command;
      if (!nests_.empty() && !in_command) {
        nested_step(c);
        // What a `#` right after a closing nest stands after.
        prev_ = at(i_ - 1);
        continue;
      }
      if (c == U'\n') {
        if (heredocs && nests_.empty() && !out.comments.empty()) {
          out.breaks += std::to_string(line_) + (after_body_ ? "b " : " ");
          after_body_ = false;
        }
        consume();
        code_seen_ = false;
        if (yaml_quotes) yaml_step(c);
        if (!heredocs_.empty()) {
          heredoc_body();
          after_body_ = true;
        }
      } else if (heredocs && c == U'<' && heredoc_operator()) {
        code_seen_ = true;
      } else if (expansions && c == U'"') {
        nests_.push_back({Nest::double_quote, 0});
        consume();
        code_seen_ = true;
      } else if ((c == U'"' || c == U'\'') &&
                 (!yaml_quotes || quote_may_open_)) {
        const std::u32string three(3, c);
        const std::u32string_view delimiter(three.data(),
                                            triple && follows(three) ? 3 : 1);
        skip_string(delimiter, c == U'"' || single_escapes);
        // A YAML '...' scalar writes a quote as `''`.
        while (yaml_quotes && c == U'\'' && at(i_) == U'\'') {
          skip_string(delimiter, false);
        }
        code_seen_ = true;
        quote_may_open_ = indicator_ = false;
      } else if (expansions && c == U'$' && dollar()) {
        code_seen_ = true;
        // `#` right after `$(` starts a word.
        prev_ = at(i_ - 1);
        continue;
      } else if (expansions && follows(U"((")) {
        // Arithmetic, whatever lines it spans, as `$((` opens it.
        nests_.push_back({Nest::arithmetic, 0});
        consume();
        consume();
        code_seen_ = true;
      } else if (in_command && c == U')' && nests_.back().depth == 0) {
        nests_.pop_back();
        consume();
        code_seen_ = true;
      } else if (c == U'#' &&
                 (!boundary || prev_ == k_none || util::is_whitespace(prev_) ||
                  is_one_of(prev_, U"&();<>|"))) {
        line_comment(1, !code_seen_);
        code_seen_ = true;
      } else if (c == U'\\') {
        consume();
        if (i_ < chars_.size()) consume();
        code_seen_ = true;
        quote_may_open_ = indicator_ = false;
      } else {
        if (!util::is_whitespace(c)) code_seen_ = true;
        if (yaml_quotes) yaml_step(c);
        if (in_command && c == U'(') ++nests_.back().depth;
        if (in_command && c == U')') --nests_.back().depth;
        consume();
      }
      prev_ = c;
    }
  }

  std::string_view text_;
  std::vector<char32_t> chars_;
  std::vector<std::size_t> offsets_;  // byte offset of each code point
  std::size_t i_ = 0;
  std::uint32_t line_ = 1;
  std::uint32_t column_ = 1;
  bool code_seen_ = false;
  bool blank_ = true;       // only whitespace since the last line feed
  char32_t prev_ = k_none;  // the previous step's first character
  std::size_t last_comment_end_ = 0;
  std::size_t line_start_ = 0;  // index of the current line's first char
  std::vector<std::pair<std::u32string, bool>> heredocs_;  // Shell
  bool after_body_ = false;  // Shell: bodies read since the last break
  // Shell: the strings and expansions open around the cursor, innermost
  // last, each with the parentheses open in it.
  enum class Nest { command, arithmetic, double_quote, parameter };
  struct Open {
    Nest kind;
    std::size_t depth;
  };
  std::vector<Open> nests_;

  Token token_ = Token::none;  // the last token of JavaScript code
  std::u32string word_;        // when it is a word, its characters
  bool word_after_dot_ = false;
  bool word_after_operand_ = false;
  char32_t other_ = 0;  // when it is other code, the character
  bool other_doubled_ = false;
  bool in_word_ = false;        // the last step was a word character
  bool after_operand_ = false;  // the last step was a literal
  std::size_t regex_barred_until_ = 0;
  std::vector<int> substitutions_;  // brace depth in each open one

  bool quote_may_open_ = true;  // YAML
  bool indicator_ = false;
};

}  // namespace

Lexed reference_lex(std::string_view text, Language language) {
  return ReferenceLexer(text, language).out;
}

Lexed lexed_from(const comments::Extraction& extraction) {
  Lexed lexed;
  for (const comments::Comment& c : extraction.comments) {
    lexed.comments.push_back({std::string(c.raw), std::string(c.text), c.line,
                              c.column, c.end_line, c.end_column, c.kind,
                              c.own_line});
  }
  for (const comments::Attribute& a : extraction.attributes) {
    lexed.attributes.push_back({std::string(a.raw), std::string(a.text), a.line,
                                a.column, a.end_line, a.end_column, a.inner});
  }
  for (const comments::Punct& p : extraction.puncts) {
    lexed.puncts += p.ch;
    lexed.puncts +=
        std::to_string(p.line) + ':' + std::to_string(p.column) + ' ';
  }
  for (const comments::CommandBreak& b : extraction.breaks) {
    lexed.breaks += std::to_string(b.line) + (b.after_body ? "b " : " ");
  }
  return lexed;
}

}  // namespace hushtally::fuzz
