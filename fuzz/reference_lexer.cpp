#include "reference_lexer.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "comments/languages.h"
#include "reference_infra.h"
#include "util/text.h"

namespace hushtally::fuzz {

using comments::CommentKind;
using model::Language;

namespace {

// `text` in double quotes, with control characters and quotes escaped.
std::string quoted(std::string_view text) {
  // Escaping the backslash as well keeps the output unambiguous. The cast matters where char is
  // signed: the bytes of a non-ASCII character would be negative, compare below 0x20 and come out
  // as hex.
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      // Two digits, high half first: a tab (9) gives `\x09`.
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

// A literal's terminating zero is not part of the view, so the 0 that at() gives past the end is
// not found in the sets used here.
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

// Words after which an expression begins: the slash in `return /a/` opens a regex, the one in `x /
// a` divides.
bool is_operand_keyword(std::u32string_view word) {
  for (const std::u32string_view keyword :
       {U"return", U"typeof", U"instanceof", U"in", U"of", U"new", U"delete",
        U"void", U"throw", U"case", U"do", U"else", U"yield", U"await"}) {
    if (word == keyword) return true;
  }
  return false;
}

// A vector filled once and then only read, which the copies of a lexer
// share.
template <typename T>
class Shared {
 public:
  void push_back(T value) { items_->push_back(value); }
  std::size_t size() const { return items_->size(); }
  const T& operator[](std::size_t k) const { return (*items_)[k]; }
  const T* data() const { return items_->data(); }

 private:
  std::shared_ptr<std::vector<T>> items_ = std::make_shared<std::vector<T>>();
};

// A character of a JSX tag name: a word character, `-`, `.` or `:`; the
// first one a letter, `_`, `$` or another alphanumeric character.
bool is_tag_name_char(char32_t c) {
  if (c >= 0x80) return util::is_alphanumeric(c);
  return is_word_char(c) || c == U'-' || c == U'.' || c == U':';
}
bool starts_tag_name(char32_t c) {
  if (c >= 0x80) return util::is_alphanumeric(c);
  return c == U'_' || c == U'$' || (c >= U'a' && c <= U'z') ||
         (c >= U'A' && c <= U'Z');
}

enum class Jvm { java, kotlin, scala };

class ReferenceLexer {
 public:
  ReferenceLexer(std::string_view text, Language language) : text_(text) {
    std::size_t pos = 0;
    while (pos < text.size()) {
      offsets_.push_back(pos);
      chars_.push_back(util::decode_at(text, pos));
    }
    offsets_.push_back(text.size());
    if (language == Language::python || language == Language::notebook) {
      line_breaks_ = U"\n\r";
      loose_hashes_ = true;
    }
    if (language == Language::javascript || language == Language::typescript) {
      line_breaks_ = U"\n\r\u2028\u2029";
    }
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
      case Language::java:
        run_jvm(Jvm::java);
        break;
      case Language::kotlin:
        run_jvm(Jvm::kotlin);
        break;
      case Language::scala:
        run_jvm(Jvm::scala);
        break;
      case Language::c:
      case Language::cpp:
      case Language::objc:
        run_c();
        break;
      case Language::csharp:
        run_csharp();
        break;
      case Language::swift:
        run_swift();
        break;
      case Language::go:
        run_go();
        break;
      case Language::css:
        run_css(false, false, false);
        break;
      case Language::scss:
        run_css(true, true, false);
        break;
      case Language::less:
        run_css(true, false, false);
        break;
      case Language::sass:
        run_css(true, true, true);
        break;
      case Language::vue:
      case Language::svelte:
      case Language::astro:
        run_component(language);
        break;
      case Language::ruby:
        out = reference_lex_ruby(text);
        break;
      case Language::php:
        out = reference_lex_php(text);
        break;
      case Language::dockerfile:
      case Language::hcl:
      case Language::markdown:
      case Language::sql:
        out = reference_lex_infra(text, language);
        break;
      case Language::other:
        break;
    }
  }

  Lexed out;

 private:
  enum class Token { none, operand, word, other };
  // What code in braces is part of: a template substitution, a JSX
  // attribute's expression or a JSX child expression.
  enum class Braces { substitution, attribute, child };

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
      if (at(i_) == U'#' ||
          (escapes && at(i_) == U'\\' && at(i_ + 1) == U'#')) {
        loose_hash(at(i_) == U'#' ? i_ : i_ + 1);
      }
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
  // Python: a '#' that starts no comment, in a string or after a backslash.
  void loose_hash(std::size_t k) {
    if (loose_hashes_) {
      out.hashes +=
          std::to_string(offsets_[k]) + ':' + std::to_string(line_) + ' ';
    }
  }
  void line_comment(std::size_t marker, bool own_line,
                    std::size_t limit = std::u32string::npos) {
    const std::size_t begin = i_;
    LexedComment c{
        "", "", line_, column_, line_, column_, CommentKind::line, own_line};
    while (i_ < chars_.size() && i_ < limit &&
           !is_one_of(at(i_), line_breaks_)) {
      consume();
    }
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
    // Serves Rust only, so block comments nest here as in block_comment(true, ...). A line comment
    // stops at its line feed, which the next round skips as whitespace.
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
    // Covers the span past_trivia measured, this time consuming it, so that the comments in it are
    // recorded.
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
  // Looks at the characters themselves because prev_ does not move inside an attribute. `r"` and
  // `br"` may open, but in `bar"` or `abr"` the `r` ends a longer name.
  bool may_open_raw_at(std::size_t r) const {
    if (r == 0 || !is_identifier_char(at(r - 1))) return true;
    return at(r - 1) == U'b' && (r == 1 || !is_identifier_char(at(r - 2)));
  }
  // Call only after attribute_starts() has returned true; the `[` is then certain to follow the
  // trivia. Strings, characters and comments are consumed whole, so a bracket inside them does not
  // count towards the depth.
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
        // In `#[a[0]]` the depth goes 1, 2, 1, 0, and the attribute ends at the last bracket.
        if (c == U']' && --depth == 0) break;
      }
    }
    a.raw = bytes(begin, i_);
    a.text = bytes(open + 1, i_);
    // In an unclosed `#[a // ]` the final bracket belongs to the comment, so it must stay in the
    // text. Otherwise the `]` at the end is dropped.
    const bool ends_in_comment = out.comments.size() > comments_before &&
                                 i_ == chars_.size() && last_comment_end_ == i_;
    if (!ends_in_comment && !a.text.empty() && a.text.back() == ']') {
      a.text.pop_back();
    }
    a.end_line = line_;
    a.end_column = column_;
    out.attributes.push_back(a);
  }
  // The main loop's counterpart of may_open_raw_at, working from prev_. It has no case for a `b`
  // prefix, as run_slash tests for `br` separately.
  bool may_open_raw() const {
    return prev_ == k_none || (!util::is_alphanumeric(prev_) && prev_ != U'_');
  }

  // JavaScript: a regex literal may open where an operand may begin.
  bool regex_may_open() const {
    return i_ >= regex_barred_until_ && operand_may_begin();
  }
  bool operand_may_begin() const {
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
        substitutions_.push_back({Braces::substitution, 0});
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

  // JSX: a `<` where an operand may begin, before a tag name or the `>` of
  // a fragment, opens an element when the text reads as one to its closing
  // tag; otherwise it is less-than, and no `<` before the point where the
  // reading failed opens one.
  bool jsx_may_open() const {
    return i_ >= jsx_barred_until_ &&
           (at(i_ + 1) == U'>' ||
            (i_ + 1 < chars_.size() && starts_tag_name(at(i_ + 1)))) &&
           tag_may_go_on() && operand_may_begin();
  }
  // After the `<` and a name of ASCII word characters, past spaces and
  // tabs, a character no tag holds there (the `,` of `<T,>`): less-than.
  bool tag_may_go_on() const {
    std::size_t k = i_ + 1;
    while (k < chars_.size() && at(k) < 0x80 && is_word_char(at(k))) ++k;
    while (at(k) == U' ' || at(k) == U'\t') ++k;
    return k >= chars_.size() || !is_one_of(at(k), U",()[];|&?+*!<}");
  }
  bool in_jsx() const {
    return !elements_.empty() &&
           elements_.back().braces == substitutions_.size();
  }
  // The `<` at the cursor and the tag name after it.
  void open_element() {
    consume();
    code_seen_ = true;
    std::u32string name;
    while (i_ < chars_.size() && is_tag_name_char(at(i_))) {
      name += at(i_);
      consume();
    }
    elements_.push_back({name, substitutions_.size(), true});
  }
  void element_closed() {
    elements_.pop_back();
    code_seen_ = true;
    operand();
    prev_ = U'>';
  }
  void open_braces(Braces kind) {
    consume();
    code_seen_ = true;
    substitutions_.push_back({kind, 0});
    token_ = Token::other;
    other_ = U'{';
    other_doubled_ = in_word_ = after_operand_ = false;
    prev_ = U'{';
  }
  void give_up_jsx(std::size_t at_fault) {
    Lexed kept = std::move(out);
    const std::size_t keep = kept_comments_;
    *this = ReferenceLexer(*before_jsx_);
    out = std::move(kept);
    out.comments.resize(keep);
    jsx_barred_until_ = std::max(jsx_barred_until_, at_fault);
    script_code(U'<');
    code_seen_ = true;
    consume();
    prev_ = U'<';
  }
  // A tag: whitespace, comments, names, `=`, quoted values, braces and its
  // end, `>` or `/>`.
  void tag_step(char32_t c) {
    if (util::is_whitespace(c)) {
      if (c == U'\n') code_seen_ = false;
      consume();
    } else if (c == U'>') {
      consume();
      code_seen_ = true;
      elements_.back().in_tag = false;
    } else if (follows(U"/>")) {
      consume();
      consume();
      element_closed();
    } else if (follows(U"//")) {
      line_comment(2, !code_seen_);
      code_seen_ = true;
    } else if (follows(U"/*")) {
      block_comment(false, !code_seen_);
      code_seen_ = true;
    } else if (c == U'{') {
      open_braces(Braces::attribute);
    } else if (c == U'"' || c == U'\'') {
      consume();
      while (i_ < chars_.size() && at(i_) != c) consume();
      if (i_ < chars_.size()) consume();
      code_seen_ = true;
    } else if (c == U'=' || is_tag_name_char(c)) {
      consume();
      code_seen_ = true;
    } else {
      give_up_jsx(i_);
    }
  }
  // An element's children: text, braces, child elements, its closing tag.
  void children_step(char32_t c) {
    if (c == U'{') {
      open_braces(Braces::child);
    } else if (c == U'<' && at(i_ + 1) == U'/') {
      std::size_t k = i_ + 2;
      while (k < chars_.size() && util::is_whitespace(at(k))) ++k;
      std::u32string name;
      while (k < chars_.size() && is_tag_name_char(at(k))) name += at(k++);
      while (k < chars_.size() && util::is_whitespace(at(k))) ++k;
      if (at(k) != U'>' || k >= chars_.size() ||
          name != elements_.back().name) {
        give_up_jsx(i_);
        return;
      }
      while (i_ <= k) consume();
      element_closed();
    } else if (c == U'<' &&
               (at(i_ + 1) == U'>' ||
                (i_ + 1 < chars_.size() && starts_tag_name(at(i_ + 1))))) {
      open_element();
    } else if (c == U'<' || c == U'>' || c == U'}') {
      give_up_jsx(i_);
    } else {
      if (c == U'\n') code_seen_ = false;
      if (!util::is_whitespace(c)) code_seen_ = true;
      consume();
    }
  }

  void run_slash(bool rust) {
    for (;;) {
      run_slash_steps(rust);
      if (elements_.empty()) return;
      give_up_jsx(chars_.size());
    }
  }

  void run_slash_steps(bool rust) {
    while (i_ < chars_.size()) {
      const char32_t c = at(i_);
      if (!rust && in_jsx()) {
        if (elements_.back().in_tag) {
          tag_step(c);
        } else {
          children_step(c);
        }
        continue;
      }
      if (!rust && c == U'<' && jsx_may_open()) {
        if (elements_.empty()) {
          Lexed kept = std::move(out);
          before_jsx_ = std::make_shared<const ReferenceLexer>(*this);
          out = std::move(kept);
          kept_comments_ = out.comments.size();
        }
        open_element();
        continue;
      }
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
                 substitutions_.back().depth == 0) {
        const Braces kind = substitutions_.back().kind;
        substitutions_.pop_back();
        if (kind == Braces::substitution) {
          consume();
          template_text();
        } else {
          // The tag or the children it stands in go on.
          consume();
          code_seen_ = true;
          prev_ = c;
        }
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
          if (c == U'{') ++substitutions_.back().depth;
          if (c == U'}') --substitutions_.back().depth;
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

  // JVM: `'x'` and `'\...'` up to a closing quote on the line are
  // literals; any other quote is only itself.
  void jvm_char_literal() {
    if (at(i_ + 1) == U'\\') {
      std::size_t k = i_ + 2;
      if (k < chars_.size() && at(k) != U'\n') ++k;
      while (k < chars_.size() && at(k) != U'\'' && at(k) != U'\n') ++k;
      if (at(k) == U'\'') {
        while (i_ <= k) consume();
        return;
      }
    } else if (i_ + 1 < chars_.size() && at(i_ + 1) != U'\n' &&
               at(i_ + 2) == U'\'') {
      consume();
      consume();
      consume();
      return;
    }
    consume();
  }
  void backticks() {
    consume();
    while (i_ < chars_.size() && at(i_) != U'`' && at(i_) != U'\n') consume();
    if (at(i_) == U'`') consume();
  }
  // Kotlin and Scala string text up to its end or an interpolation's `${`.
  void jvm_string_text(Jvm jvm, bool triple, bool interpolates) {
    code_seen_ = true;
    while (i_ < chars_.size()) {
      const char32_t c = at(i_);
      if (c == U'\n') {
        if (!triple) return;
        consume();
      } else if (c == U'\\') {
        consume();
        if (!triple && i_ < chars_.size() && at(i_) != U'\n') consume();
      } else if (c == U'$') {
        if (interpolates && at(i_ + 1) == U'{') {
          consume();
          consume();
          interpolations_.push_back({triple, 0});
          return;
        }
        consume();
        if (jvm == Jvm::scala && interpolates &&
            (at(i_) == U'$' || at(i_) == U'"')) {
          consume();
        }
      } else if (c == U'"') {
        if (!triple) {
          consume();
          return;
        }
        if (follows(U"\"\"\"")) {
          while (at(i_) == U'"') consume();
          return;
        }
        consume();
      } else {
        consume();
      }
    }
  }
  std::size_t jvm_identifier_end(std::size_t k) const {
    while (k < chars_.size() && (at(k) == U'$' || is_identifier_char(at(k)))) {
      ++k;
    }
    return k;
  }
  std::size_t annotation_name_end(Jvm jvm, std::size_t from) const {
    std::size_t k = jvm_identifier_end(from);
    if (k == from) return from;
    bool target = jvm == Jvm::kotlin;
    while (at(k) == U'.' || (target && at(k) == U':')) {
      const std::size_t after = jvm_identifier_end(k + 1);
      if (after == k + 1) break;
      target = false;
      k = after;
    }
    return k;
  }
  void annotation(Jvm jvm) {
    const std::size_t begin = i_;
    const std::size_t name_end = annotation_name_end(jvm, i_ + 1);
    const std::u32string_view name(chars_.data() + begin + 1,
                                   name_end - begin - 1);
    if (name.empty() ||
        (jvm == Jvm::kotlin && begin > 0 &&
         is_identifier_char(at(begin - 1))) ||
        (jvm == Jvm::java && name == U"interface")) {
      while (i_ < name_end) consume();
      code_seen_ = true;
      return;
    }
    LexedAttribute a{"", "", line_, column_, 0, 0, false};
    std::size_t open = name_end;
    while (at(open) == U' ' || at(open) == U'\t' ||
           (jvm == Jvm::java && (at(open) == U'\n' || at(open) == U'\r'))) {
      ++open;
    }
    if (at(open) != U'(') {
      while (i_ < name_end) consume();
    } else {
      while (i_ < open) consume();
      int depth = 0;
      while (i_ < chars_.size()) {
        const char32_t c = at(i_);
        if (c == U'"') {
          if (!follows(U"\"\"\"")) {
            skip_string(U"\"", true, true);
          } else if (jvm == Jvm::java) {
            skip_string(U"\"\"\"", true);
          } else {
            skip_string(U"\"\"\"", false);
            while (at(i_) == U'"') consume();
          }
        } else if (c == U'\'') {
          jvm_char_literal();
        } else if (c == U'`' && jvm != Jvm::java) {
          backticks();
        } else if (follows(U"//")) {
          line_comment(2, blank_);
        } else if (follows(U"/*")) {
          block_comment(jvm != Jvm::java, blank_);
        } else {
          consume();
          if (c == U'(') ++depth;
          if (c == U')' && --depth == 0) break;
        }
      }
    }
    a.raw = bytes(begin, i_);
    a.text = bytes(begin + 1, i_);
    a.end_line = line_;
    a.end_column = column_;
    out.attributes.push_back(a);
    code_seen_ = true;
  }
  void jvm_punct(char32_t c) {
    out.puncts += static_cast<char>(c);
    out.puncts += std::to_string(line_) + ':' + std::to_string(column_) + ' ';
  }
  bool bare_equals() const {
    if (at(i_ + 1) == U'=' || at(i_ + 1) == U'>') return false;
    return i_ == 0 || !is_one_of(at(i_ - 1), U"=!<>+-*/%&|^");
  }

  void run_jvm(Jvm jvm) {
    const bool structure = jvm != Jvm::scala;
    while (i_ < chars_.size()) {
      const char32_t c = at(i_);
      if (follows(U"/*")) {
        block_comment(jvm != Jvm::java, !code_seen_);
        code_seen_ = true;
      } else if (follows(U"//")) {
        line_comment(2, !code_seen_);
        code_seen_ = true;
      } else if (c == U'\n') {
        if (jvm == Jvm::kotlin) jvm_punct(c);
        consume();
        code_seen_ = false;
      } else if (c == U'"') {
        const bool triple = follows(U"\"\"\"");
        if (jvm == Jvm::java) {
          skip_string(triple ? U"\"\"\"" : U"\"", true, !triple);
          code_seen_ = true;
        } else {
          const bool interpolates =
              jvm == Jvm::kotlin || (i_ > 0 && is_identifier_char(at(i_ - 1)));
          for (int k = triple ? 3 : 1; k > 0; --k) consume();
          jvm_string_text(jvm, triple, interpolates);
        }
      } else if (c == U'\'') {
        jvm_char_literal();
        code_seen_ = true;
      } else if (c == U'`' && jvm != Jvm::java) {
        backticks();
        code_seen_ = true;
      } else if (c == U'@' && structure) {
        annotation(jvm);
      } else if (c == U'}' && !interpolations_.empty() &&
                 interpolations_.back().second == 0) {
        const bool triple = interpolations_.back().first;
        interpolations_.pop_back();
        consume();
        jvm_string_text(jvm, triple, true);
      } else {
        if (!interpolations_.empty()) {
          if (c == U'{') ++interpolations_.back().second;
          if (c == U'}') --interpolations_.back().second;
        }
        if (structure &&
            (is_one_of(c, U"()[]{};,") || (c == U'=' && bare_equals()))) {
          jvm_punct(c);
        }
        if (!util::is_whitespace(c)) code_seen_ = true;
        consume();
      }
    }
  }

  // C#: a string's form, as its holes need it to be taken up again.
  struct CsForm {
    std::size_t quotes = 1;  // 3 or more: raw
    std::size_t braces = 0;  // 0: no holes
    bool verbatim = false;
    bool lines = false;
  };
  struct CsHole {
    CsForm form;
    std::size_t depth = 0;
  };
  static bool is_cs_space(char32_t c) {
    return c == U' ' || (c >= U'\t' && c <= U'\r');
  }
  static bool is_ascii_letter(char32_t c) {
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
  }
  std::size_t run_of(char32_t c, std::size_t k) const {
    std::size_t end = k;
    while (end < chars_.size() && at(end) == c) ++end;
    return end - k;
  }
  std::size_t line_end_from(std::size_t k) const {
    while (k < chars_.size() && at(k) != U'\n') ++k;
    return k;
  }
  void consume_to(std::size_t k) {
    while (i_ < k) consume();
  }
  // A string's text after its opening, up to its end or a hole's code.
  void cs_text(const CsForm& form) {
    code_seen_ = true;
    const bool raw = form.quotes >= 3;
    while (i_ < chars_.size()) {
      const char32_t c = at(i_);
      if (c == U'\n') {
        if (!form.lines) return;
        consume();
      } else if (c == U'\\') {
        consume();
        if (!raw && !form.verbatim && i_ < chars_.size() && at(i_) != U'\n') {
          consume();
        }
      } else if (c == U'{' && form.braces > 0) {
        if (!raw) {
          if (at(i_ + 1) == U'{') {
            consume_to(i_ + 2);
            continue;
          }
          consume();
          cs_holes_.push_back({form, 0});
          return;
        }
        const std::size_t run = run_of(U'{', i_);
        consume_to(i_ + run);
        if (run >= form.braces) {
          cs_holes_.push_back({form, 0});
          return;
        }
      } else if (c == U'"') {
        if (raw) {
          const std::size_t run = run_of(U'"', i_);
          consume_to(i_ + run);
          if (run >= form.quotes) return;
        } else if (form.verbatim && at(i_ + 1) == U'"') {
          consume_to(i_ + 2);
        } else {
          consume();
          return;
        }
      } else {
        consume();
      }
    }
  }
  void cs_raw(std::size_t quotes, std::size_t braces) {
    consume_to(i_ + quotes);
    std::size_t k = i_;
    while (k < chars_.size() && at(k) != U'\n' && is_cs_space(at(k))) ++k;
    cs_text({quotes, braces, false, k >= chars_.size() || at(k) == U'\n'});
  }
  std::u32string_view cs_directive_name(std::size_t hash) const {
    std::size_t k = hash + 1;
    while (at(k) == U' ' || at(k) == U'\t') ++k;
    std::size_t end = k;
    while (end < chars_.size() && is_ascii_letter(at(end))) ++end;
    return std::u32string_view(chars_.data() + k, end - k);
  }
  // The rest of a directive line: strings to the next quote on it, and a
  // `//` comment.
  void cs_directive_tokens(std::size_t line_end, bool attribute) {
    while (i_ < line_end) {
      if (at(i_) == U'"') {
        std::size_t close = i_ + 1;
        while (close < line_end && at(close) != U'"') ++close;
        consume_to(std::min(close + 1, line_end));
      } else if (follows(U"//")) {
        line_comment(2, attribute && blank_);
      } else {
        consume();
      }
    }
  }
  void cs_directive() {
    cs_section_ = false;
    const std::size_t start = i_;
    const std::size_t line_end = line_end_from(i_);
    const std::u32string_view name = cs_directive_name(i_);
    const std::size_t after_name =
        static_cast<std::size_t>(name.data() - chars_.data()) + name.size();
    if (at(i_ + 1) == U'!' || at(i_ + 1) == U':' || name == U"region" ||
        name == U"endregion" || name == U"error" || name == U"warning") {
      consume_to(line_end);
    } else if (name == U"pragma") {
      LexedAttribute a{"", "", line_, column_, 0, 0, false};
      consume_to(after_name);
      cs_directive_tokens(line_end, true);
      std::size_t end = line_end;
      while (end > start && at(end - 1) == U'\r') --end;
      a.raw = bytes(start, end);
      a.text = bytes(after_name, end);
      a.end_line = line_;
      a.end_column = column_ - static_cast<std::uint32_t>(line_end - end);
      out.attributes.push_back(a);
    } else {
      consume_to(after_name);
      cs_directive_tokens(line_end, false);
    }
    code_seen_ = true;
    cs_trivia_.push_back({start, i_});
    if (name != U"if") return;
    std::u32string_view condition(chars_.data() + after_name,
                                  line_end - after_name);
    condition = condition.substr(0, condition.find(U"//"));
    while (!condition.empty() && is_cs_space(condition.front())) {
      condition.remove_prefix(1);
    }
    while (!condition.empty() && is_cs_space(condition.back())) {
      condition.remove_suffix(1);
    }
    if (condition != U"false") return;
    // Nothing of the section is read but the directives that end it.
    int depth = 0;
    while (i_ < chars_.size()) {
      consume();  // the line feed
      std::size_t k = i_;
      while (k < chars_.size() && at(k) != U'\n' && is_cs_space(at(k))) ++k;
      if (at(k) == U'#') {
        const std::u32string_view inner = cs_directive_name(k);
        if (inner == U"if") {
          ++depth;
        } else if (inner == U"endif" || inner == U"else" || inner == U"elif") {
          if (depth == 0) {
            code_seen_ = false;
            cs_trivia_.push_back({start, i_});
            return;
          }
          if (inner == U"endif") --depth;
        }
      }
      consume_to(line_end_from(i_));
    }
    cs_trivia_.push_back({start, i_});
  }
  std::size_t cs_back_over_space(std::size_t k) const {
    while (k > 0 && is_cs_space(at(k - 1))) --k;
    return k;
  }
  // The end of a comment or directive span, without trailing whitespace.
  std::size_t cs_trimmed_end(const std::pair<std::size_t, std::size_t>& span) {
    std::size_t end = span.second;
    while (end > span.first && is_cs_space(at(end - 1))) --end;
    return end;
  }
  bool cs_section_may_open() {
    std::size_t j = i_ + 1;
    while (j < chars_.size() && is_cs_space(at(j))) ++j;
    const char32_t first = at(j);
    if (j >= chars_.size()) return false;
    if (first == U'@') {
      if (!is_ascii_letter(at(j + 1)) && at(j + 1) != U'_') return false;
    } else if (!is_ascii_letter(first) && first != U'_' && first < 0x80) {
      return false;
    }
    std::size_t k = cs_back_over_space(i_);
    for (bool moved = true; moved;) {
      moved = false;
      for (const auto& span : cs_trivia_) {
        if (cs_trimmed_end(span) == k && span.first < k) {
          k = cs_back_over_space(span.first);
          moved = true;
          break;
        }
      }
    }
    if (k == 0 || k == cs_section_end_) return true;
    return is_one_of(at(k - 1), U";{}(,<");
  }
  bool cs_starts_line(std::size_t k) const {
    while (k > 0 && at(k - 1) != U'\n' && is_cs_space(at(k - 1))) --k;
    return k == 0 || at(k - 1) == U'\n';
  }
  bool cs_section_follows(std::size_t k) const {
    for (;;) {
      while (k < chars_.size() && is_cs_space(at(k))) ++k;
      if (k >= chars_.size()) return true;
      if (follows(U"//", k) || (at(k) == U'#' && cs_starts_line(k))) {
        k = line_end_from(k);
      } else if (follows(U"/*", k)) {
        k += 2;
        while (k < chars_.size() && !follows(U"*/", k)) ++k;
        if (k >= chars_.size()) return true;
        k += 2;
      } else {
        break;
      }
    }
    const char32_t c = at(k);
    return c == U'[' || c == U'_' || c == U'@' || is_ascii_letter(c) ||
           c >= 0x80;
  }
  void cs_punct(char32_t c) { jvm_punct(c); }

  void run_csharp() {
    while (i_ < chars_.size()) {
      const char32_t c = at(i_);
      const bool in_hole = !cs_holes_.empty();
      if (follows(U"/*") || follows(U"//")) {
        const std::size_t start = i_;
        if (at(i_ + 1) == U'*') {
          block_comment(false, !code_seen_);
        } else {
          line_comment(2, !code_seen_);
        }
        code_seen_ = true;
        cs_trivia_.push_back({start, i_});
      } else if (c == U'\n') {
        consume();
        code_seen_ = false;
      } else if (c == U'"') {
        const std::size_t run = run_of(U'"', i_);
        if (run >= 3) {
          cs_raw(run, 0);
        } else if (run == 2) {
          consume_to(i_ + 2);
          code_seen_ = true;
        } else {
          skip_string(U"\"", true, true);
          code_seen_ = true;
        }
      } else if (c == U'\'') {
        jvm_char_literal();
        code_seen_ = true;
      } else if (follows(U"@\"")) {
        consume_to(i_ + 2);
        cs_text({1, 0, true, true});
      } else if (follows(U"@$\"") || follows(U"$@\"")) {
        consume_to(i_ + 3);
        cs_text({1, 1, true, true});
      } else if (c == U'$') {
        const std::size_t dollars = run_of(U'$', i_);
        const std::size_t quotes = run_of(U'"', i_ + dollars);
        consume_to(i_ + dollars);
        if (quotes >= 3) {
          cs_raw(quotes, dollars);
        } else if (quotes >= 1 && dollars == 1) {
          consume();
          cs_text({1, 1, false, false});
        } else {
          code_seen_ = true;
        }
      } else if (c == U'#' && !code_seen_) {
        cs_directive();
      } else if (c == U'[') {
        if (in_hole) {
          ++cs_holes_.back().depth;
        } else if (cs_section_) {
          ++cs_section_depth_;
        } else if (cs_section_may_open()) {
          cs_section_ = true;
          cs_section_depth_ = 1;
          cs_section_start_ = i_;
          cs_section_at_ = {line_, column_};
          cs_section_puncts_ = out.puncts.size();
        }
        cs_punct(c);
        consume();
        code_seen_ = true;
      } else if (c == U']') {
        if (in_hole) {
          if (cs_holes_.back().depth > 0) --cs_holes_.back().depth;
        } else if (cs_section_ && --cs_section_depth_ == 0) {
          cs_section_ = false;
          if (cs_section_follows(i_ + 1)) {
            out.puncts.resize(cs_section_puncts_);
            consume();
            out.attributes.push_back(
                {bytes(cs_section_start_, i_),
                 bytes(cs_section_start_ + 1, i_ - 1), cs_section_at_.first,
                 cs_section_at_.second, line_, column_, false});
            cs_section_end_ = i_;
            code_seen_ = true;
            continue;
          }
        }
        cs_punct(c);
        consume();
        code_seen_ = true;
      } else if (c == U'}' && in_hole && cs_holes_.back().depth == 0) {
        const CsForm form = cs_holes_.back().form;
        cs_holes_.pop_back();
        consume();
        for (std::size_t taken = 1;
             form.quotes >= 3 && taken < form.braces && at(i_) == U'}';
             ++taken) {
          consume();
        }
        cs_text(form);
      } else if (c == U':' && in_hole && cs_holes_.back().depth == 0 &&
                 at(i_ + 1) != U':' && (i_ == 0 || at(i_ - 1) != U':')) {
        // A hole's format, to its `}`.
        code_seen_ = true;
        const bool lines = cs_holes_.back().form.lines;
        consume();
        while (i_ < chars_.size() && at(i_) != U'}') {
          if (at(i_) == U'\n' && !lines) {
            cs_holes_.pop_back();
            break;
          }
          consume();
        }
      } else {
        if (in_hole && is_one_of(c, U"([{")) ++cs_holes_.back().depth;
        if (in_hole && is_one_of(c, U")]}") && cs_holes_.back().depth > 0) {
          --cs_holes_.back().depth;
        }
        if (is_one_of(c, U"(){};,") || (c == U'=' && bare_equals())) {
          cs_punct(c);
        }
        if (!util::is_whitespace(c)) code_seen_ = true;
        consume();
      }
    }
  }

  // Swift: an open interpolation's string (its hashes, whether it spans
  // lines) and the parentheses open in its code.
  struct SwiftHole {
    std::size_t hashes = 0;
    bool lines = false;
    std::size_t depth = 0;
  };
  bool hashes_at(std::size_t k, std::size_t count) const {
    for (std::size_t n = 0; n < count; ++n) {
      if (at(k + n) != U'#') return false;
    }
    return true;
  }
  void swift_text(std::size_t hashes, bool lines) {
    code_seen_ = true;
    while (i_ < chars_.size()) {
      const char32_t c = at(i_);
      if (c == U'\n') {
        if (!lines) return;
        consume();
      } else if (c == U'\\' && hashes_at(i_ + 1, hashes)) {
        consume_to(i_ + 1 + hashes);
        if (at(i_) == U'(') {
          consume();
          swift_holes_.push_back({hashes, lines, 0});
          return;
        }
        if (i_ < chars_.size() && at(i_) != U'\n') consume();
      } else if (c == U'"' && lines && follows(U"\"\"\"") &&
                 hashes_at(i_ + 3, hashes)) {
        consume_to(i_ + 3 + hashes);
        return;
      } else if (c == U'"' && !lines && hashes_at(i_ + 1, hashes)) {
        consume_to(i_ + 1 + hashes);
        return;
      } else {
        consume();
      }
    }
  }
  void swift_string(std::size_t hashes) {
    consume_to(i_ + hashes);
    const bool lines = follows(U"\"\"\"");
    consume_to(i_ + (lines ? 3 : 1));
    swift_text(hashes, lines);
  }
  void swift_regex(std::size_t hashes) {
    consume_to(i_ + hashes);
    std::size_t k = i_ + 1;
    while (at(k) == U' ' || at(k) == U'\t' || at(k) == U'\r') ++k;
    const bool lines = k >= chars_.size() || at(k) == U'\n';
    consume();
    code_seen_ = true;
    while (i_ < chars_.size()) {
      const char32_t c = at(i_);
      if (c == U'\n' && !lines) return;
      if (c == U'\\') {
        consume();
        if (i_ < chars_.size() && at(i_) != U'\n') consume();
      } else if (c == U'/' && hashes_at(i_ + 1, hashes)) {
        consume_to(i_ + 1 + hashes);
        return;
      } else {
        consume();
      }
    }
  }

  void run_swift() {
    while (i_ < chars_.size()) {
      const char32_t c = at(i_);
      if (follows(U"/*")) {
        block_comment(true, !code_seen_);
        code_seen_ = true;
      } else if (follows(U"//")) {
        line_comment(2, !code_seen_);
        code_seen_ = true;
      } else if (c == U'\n') {
        while (!swift_holes_.empty() && !swift_holes_.back().lines) {
          swift_holes_.pop_back();
        }
        consume();
        code_seen_ = false;
      } else if (c == U'"') {
        swift_string(0);
      } else if (c == U'#') {
        const std::size_t hashes = run_of(U'#', i_);
        const std::size_t after = i_ + hashes;
        if (at(after) == U'"') {
          swift_string(hashes);
        } else if (at(after) == U'/' && at(after + 1) != U'/' &&
                   at(after + 1) != U'*') {
          swift_regex(hashes);
        } else {
          consume_to(after);
          code_seen_ = true;
        }
      } else if (c == U'`') {
        backticks();
        code_seen_ = true;
      } else if (c == U'(' && !swift_holes_.empty()) {
        ++swift_holes_.back().depth;
        consume();
        code_seen_ = true;
      } else if (c == U')' && !swift_holes_.empty()) {
        consume();
        if (swift_holes_.back().depth == 0) {
          const SwiftHole hole = swift_holes_.back();
          swift_holes_.pop_back();
          swift_text(hole.hashes, hole.lines);
        } else {
          --swift_holes_.back().depth;
          code_seen_ = true;
        }
      } else {
        if (!util::is_whitespace(c)) code_seen_ = true;
        consume();
      }
    }
  }

  void punct(char c, std::uint32_t line, std::uint32_t column) {
    out.puncts += c;
    out.puncts += std::to_string(line) + ':' + std::to_string(column) + ' ';
  }

  // Go: the puncts, the semicolons Go inserts after the last token of a
  // line (kept as the scanner keeps them, token by token), and the `case`
  // or `default` that begins a line.
  static bool is_go_word_char(char32_t c) {
    return c >= 0x80 || c == U'_' || (c >= U'a' && c <= U'z') ||
           (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9');
  }
  static bool is_go_quiet_keyword(std::u32string_view word) {
    for (const std::u32string_view keyword :
         {U"case",      U"chan", U"const",   U"default", U"defer",  U"else",
          U"for",       U"func", U"go",      U"goto",    U"if",     U"import",
          U"interface", U"map",  U"package", U"range",   U"select", U"struct",
          U"switch",    U"type", U"var"}) {
      if (word == keyword) return true;
    }
    return false;
  }
  void go_clause_start() {
    std::size_t k = i_;
    while (at(k) == U' ' || at(k) == U'\t') ++k;
    for (const std::u32string_view word : {U"case", U"default"}) {
      if (follows(word, k) && !(k + word.size() < chars_.size() &&
                                is_go_word_char(at(k + word.size())))) {
        punct('c', line_, util::saturate_u32(column_ + (k - i_)));
      }
    }
  }
  void run_go() {
    bool insert = false;  // a line end here inserts a semicolon
    go_clause_start();
    while (i_ < chars_.size()) {
      const char32_t c = at(i_);
      if (c == U'/' && at(i_ + 1) == U'/') {
        line_comment(2, !code_seen_);
        code_seen_ = true;
      } else if (c == U'/' && at(i_ + 1) == U'*') {
        const std::uint32_t line = line_;
        const std::uint32_t column = column_;
        block_comment(false, !code_seen_);
        code_seen_ = true;
        if (insert && line_ != line) {
          punct('\n', line, column);
          insert = false;
        }
      } else if (c == U'\n') {
        if (insert) punct('\n', line_, column_);
        insert = false;
        consume();
        code_seen_ = false;
        go_clause_start();
      } else if (c == U'"' || c == U'\'') {
        skip_string(c == U'"' ? U"\"" : U"'", true, true);
        insert = code_seen_ = true;
      } else if (c == U'`') {
        skip_string(U"`", false);
        insert = code_seen_ = true;
      } else if (is_go_word_char(c)) {
        // Other white space is illegal in Go code and taken as part of a
        // word, but it leaves a line blank before its first code.
        const std::size_t from = i_;
        while (i_ < chars_.size() && is_go_word_char(at(i_))) {
          if (!util::is_whitespace(at(i_))) code_seen_ = true;
          consume();
        }
        insert = !is_go_quiet_keyword(
            std::u32string_view(chars_.data() + from, i_ - from));
      } else if (c == U' ' || c == U'\t' || c == U'\r') {
        consume();
      } else if (util::is_whitespace(c)) {
        consume();
        insert = false;
      } else {
        code_seen_ = true;
        if ((c == U'+' || c == U'-') && at(i_ + 1) == c) {
          consume();
          consume();
          insert = true;
          continue;
        }
        if (c == U':' && at(i_ + 1) == U'=') {
          consume();
          consume();
          insert = false;
          continue;
        }
        if (is_one_of(c, U"()[]{},;:")) {
          punct(static_cast<char>(c), line_, column_);
        }
        insert = is_one_of(c, U")]}") || (c == U'.' && ends_number());
        consume();
      }
    }
    if (insert) punct('\n', line_, column_);
  }
  // Whether the '.' at the cursor ends a number: the ASCII letters, digits
  // and `_` right before it begin with a digit.
  bool ends_number() const {
    std::size_t k = i_;
    while (k > line_start_ && at(k - 1) < 0x80 && is_go_word_char(at(k - 1))) {
      --k;
    }
    return k < i_ && at(k) >= U'0' && at(k) <= U'9';
  }

  // YAML: whether a quote at the cursor may open a quoted scalar, kept as
  // the state of the line so far.
  void yaml_step(char32_t c) {
    // Reads prev_ as the character before `c`. In `k: "a"` the colon sets indicator_ and the space
    // then lets a quote open; in `a "b"` no indicator precedes the space, so the quote is plain
    // text.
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
      // After a quoted key the value may follow without a space, as in `"a":"b"`.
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

  // CSS, SCSS, Less and Sass: `/* */`, `//` but in CSS, strings ending at
  // their quote or a line feed (SCSS and Sass: `#{...}` inside is code),
  // an unquoted url(...) to its ')' or the line's end, and in Sass a `/*`
  // that no `*/` closes before the lines indented below it end.
  void run_css(bool line_comments, bool interpolation, bool sass) {
    std::vector<std::pair<char32_t, int>> open;  // quote, braces in code
    while (i_ < chars_.size()) {
      const char32_t c = at(i_);
      if (!open.empty() && c == U'{') {
        ++open.back().second;
        consume();
      } else if (!open.empty() && c == U'}') {
        if (open.back().second > 0) {
          --open.back().second;
          consume();
        } else {
          const char32_t quote = open.back().first;
          open.pop_back();
          consume();
          css_string(quote, interpolation, open);
        }
      } else if (follows(U"/*")) {
        if (!sass || !sass_comment()) block_comment(false, blank_);
      } else if (line_comments && follows(U"//")) {
        line_comment(2, blank_);
      } else if (c == U'"' || c == U'\'') {
        consume();
        css_string(c, interpolation, open);
      } else if (c == U'(' && after_url()) {
        consume();
        std::size_t k = i_;
        while (at(k) == U' ' || at(k) == U'\t') ++k;
        if (at(k) == U'"' || at(k) == U'\'') continue;
        while (i_ < chars_.size() && at(i_) != U')' && at(i_) != U'\n') {
          if (at(i_) == U'\\' && i_ + 1 < chars_.size() &&
              at(i_ + 1) != U'\n') {
            consume();
          }
          consume();
        }
        if (at(i_) == U')') consume();
      } else {
        consume();
      }
    }
  }
  bool after_url() const {
    if (i_ < 3) return false;
    const auto lower = [&](std::size_t k) {
      const char32_t ch = at(k);
      return ch >= U'A' && ch <= U'Z' ? ch + 32 : ch;
    };
    if (lower(i_ - 3) != U'u' || lower(i_ - 2) != U'r' ||
        lower(i_ - 1) != U'l') {
      return false;
    }
    if (i_ == 3) return true;
    const char32_t before = at(i_ - 4);
    const bool name = before >= 0x80 || before == U'-' || before == U'_' ||
                      (before >= U'a' && before <= U'z') ||
                      (before >= U'A' && before <= U'Z') ||
                      (before >= U'0' && before <= U'9');
    return !name;
  }
  // The rest of a string after its opening quote.
  void css_string(char32_t quote, bool interpolation,
                  std::vector<std::pair<char32_t, int>>& open) {
    blank_ = false;
    while (i_ < chars_.size()) {
      const char32_t c = at(i_);
      if (c == U'\n') return;
      if (c == U'\\') {
        consume();
        if (i_ < chars_.size()) consume();
      } else if (interpolation && follows(U"#{")) {
        consume();
        consume();
        open.push_back({quote, 0});
        return;
      } else {
        consume();
        if (c == quote) return;
      }
    }
  }
  // A Sass `/*` that ends with the lines indented below its line's start,
  // recorded; false when a `*/` closes it there first.
  bool sass_comment() {
    std::size_t indent = 0;
    while (at(line_start_ + indent) == U' ' ||
           at(line_start_ + indent) == U'\t') {
      ++indent;
    }
    std::size_t k = i_ + 2;
    std::size_t end = 0;
    for (;;) {
      while (k < chars_.size() && at(k) != U'\n') {
        if (follows(U"*/", k)) return false;
        ++k;
      }
      end = k;
      while (end > i_ + 2 && at(end - 1) == U'\r') --end;
      if (k >= chars_.size()) break;
      std::size_t next = k + 1;
      bool deeper = false;
      for (;;) {
        std::size_t content = next;
        while (at(content) == U' ' || at(content) == U'\t') ++content;
        if (content >= chars_.size()) break;
        if (at(content) == U'\n' ||
            (at(content) == U'\r' && at(content + 1) == U'\n')) {
          while (at(content) != U'\n') ++content;
          next = content + 1;
          continue;
        }
        deeper = content - next > indent;
        break;
      }
      if (!deeper) break;
      k = next;
    }
    const std::size_t begin = i_;
    LexedComment comment{"",    "", line_, column_, 0, 0, CommentKind::block,
                         blank_};
    while (i_ < end) consume();
    comment.raw = bytes(begin, i_);
    comment.text = comment.raw.substr(2);
    comment.end_line = line_;
    comment.end_column = column_;
    out.comments.push_back(comment);
    last_comment_end_ = i_;
    return true;
  }

  // Components: see comments/components.h.
  bool is_component_space(char32_t c) const {
    return c == U' ' || c == U'\t' || c == U'\n' || c == U'\r' || c == U'\f';
  }
  static bool is_tag_byte_char(char32_t c) {
    return c >= 0x80 || (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') ||
           (c >= U'0' && c <= U'9') || c == U'-' || c == U'_' || c == U':' ||
           c == U'.';
  }
  std::string lower_of(std::size_t from, std::size_t to) const {
    std::string s;
    for (std::size_t k = from; k < to; ++k) {
      const char32_t c = at(k);
      if (c >= 0x80) {
        s += bytes(k, k + 1);
      } else {
        s += c >= U'A' && c <= U'Z' ? static_cast<char>(c + 32)
                                    : static_cast<char>(c);
      }
    }
    return s;
  }
  void skip_past_char(char32_t closer) {
    while (i_ < chars_.size() && at(i_) != closer) consume();
    if (i_ < chars_.size()) consume();
  }
  void run_component(Language language) {
    host_ = language;
    if (language == Language::vue) {
      vue_top_level();
      return;
    }
    if (language == Language::astro) astro_front_matter();
    component_markup(false);
  }
  void vue_top_level() {
    while (i_ < chars_.size()) {
      if (at(i_) != U'<') {
        consume();
        continue;
      }
      if (!is_ascii_letter(at(i_ + 1))) {
        std::size_t depth = 0;
        component_angle(false, depth);
        continue;
      }
      const RefTag tag = component_tag();
      if (!tag.self_closing) {
        if (tag.name == "template" && (!tag.has_lang || tag.lang == "html")) {
          if (!component_markup(true)) return;
        } else {
          component_content(tag);
        }
      }
      if (i_ > 0 && at(i_ - 1) == U'>') {
        out.puncts += '>';
        out.puncts +=
            std::to_string(line_) + ':' + std::to_string(column_ - 1) + ' ';
      }
    }
  }
  bool component_markup(bool in_template) {
    std::size_t depth = 1;
    while (i_ < chars_.size()) {
      const char32_t c = at(i_);
      if (c == U'{' && host_ != Language::vue) {
        component_expression();
      } else if (c == U'{' && at(i_ + 1) == U'{') {
        while (i_ < chars_.size() && !follows(U"}}", i_)) consume();
        if (i_ < chars_.size()) {
          consume();
          consume();
        }
      } else if (c == U'<') {
        component_angle(in_template, depth);
        if (in_template && depth == 0) return true;
      } else {
        consume();
      }
    }
    return false;
  }
  void component_angle(bool in_template, std::size_t& depth) {
    if (follows(U"<!--")) {
      html_comment_ref();
      return;
    }
    const char32_t next = at(i_ + 1);
    if (next == U'!' || next == U'?') {
      skip_past_char(U'>');
      return;
    }
    if (next == U'/' && is_ascii_letter(at(i_ + 2))) {
      std::size_t k = i_ + 2;
      while (k < chars_.size() && is_tag_byte_char(at(k))) ++k;
      const std::string name = lower_of(i_ + 2, k);
      skip_past_char(U'>');
      if (in_template && name == "template") --depth;
      return;
    }
    if (!is_ascii_letter(next)) {
      consume();
      return;
    }
    const RefTag tag = component_tag();
    if (tag.self_closing) return;
    const bool script = tag.name == "script";
    const bool style = tag.name == "style";
    static const std::string k_raw[] = {"textarea", "title",   "xmp",
                                        "iframe",   "noembed", "noframes"};
    const bool raw = std::find(std::begin(k_raw), std::end(k_raw), tag.name) !=
                     std::end(k_raw);
    if ((script || style) && !in_template) {
      component_content(tag);
    } else if (script || style || raw) {
      skip_raw(tag.name);
      skip_past_char(U'>');
    } else if (in_template && tag.name == "template") {
      ++depth;
    }
  }
  void html_comment_ref() {
    const std::size_t begin = i_;
    LexedComment c{"", "", line_, column_, 0, 0, CommentKind::block, blank_};
    std::size_t end = chars_.size();
    std::size_t closer = 0;
    if (at(i_ + 4) == U'>') {
      end = i_ + 5;
      closer = 1;
    } else if (at(i_ + 4) == U'-' && at(i_ + 5) == U'>') {
      end = i_ + 6;
      closer = 2;
    } else {
      for (std::size_t k = i_ + 4; k + 1 < chars_.size(); ++k) {
        if (at(k) != U'-' || at(k + 1) != U'-') continue;
        if (at(k + 2) == U'>') {
          end = k + 3;
          closer = 3;
          break;
        }
        if (at(k + 2) == U'!' && at(k + 3) == U'>') {
          end = k + 4;
          closer = 4;
          break;
        }
      }
    }
    while (i_ < end) consume();
    c.raw = bytes(begin, i_);
    const std::size_t body = c.raw.size() - 4;
    c.text = c.raw.substr(4, body - std::min(closer, body));
    c.end_line = line_;
    c.end_column = column_;
    out.comments.push_back(c);
  }
  struct RefTag {
    std::string name;  // lower-cased
    bool has_lang = false;
    std::string lang;
    bool has_type = false;
    std::string type;
    bool only_src = true;
    bool self_closing = false;
  };
  RefTag component_tag() {
    RefTag tag;
    consume();
    const std::size_t start = i_;
    while (i_ < chars_.size() && is_tag_byte_char(at(i_))) consume();
    tag.name = lower_of(start, i_);
    for (;;) {
      while (i_ < chars_.size() && is_component_space(at(i_))) consume();
      if (i_ >= chars_.size()) return tag;
      const char32_t c = at(i_);
      if (c == U'>') {
        consume();
        return tag;
      }
      if (c == U'/' && at(i_ + 1) == U'>') {
        consume();
        consume();
        tag.self_closing = true;
        return tag;
      }
      if (c == U'{' && host_ != Language::vue) {
        tag.only_src = false;
        component_expression();
        continue;
      }
      const std::size_t name_start = i_;
      while (i_ < chars_.size() && !is_component_space(at(i_)) &&
             at(i_) != U'>' && at(i_) != U'=' &&
             !(at(i_) == U'/' && at(i_ + 1) == U'>')) {
        consume();
      }
      if (i_ == name_start) consume();
      const std::string name = lower_of(name_start, i_);
      if (name != "src") tag.only_src = false;
      std::size_t k = i_;
      while (at(k) == U' ' || at(k) == U'\t') ++k;
      if (k < chars_.size() && at(k) == U'=') {
        while (i_ <= k) consume();
        component_value(tag, name);
      } else if (name == "lang") {
        tag.has_lang = true;
        tag.lang.clear();
      }
    }
  }
  void component_value(RefTag& tag, const std::string& name) {
    while (at(i_) == U' ' || at(i_) == U'\t') consume();
    std::string value;
    if (at(i_) == U'"' || at(i_) == U'\'') {
      const char32_t quote = at(i_);
      consume();
      const std::size_t start = i_;
      while (i_ < chars_.size() && at(i_) != quote) {
        if (at(i_) == U'{' && host_ == Language::svelte) {
          component_expression();
        } else {
          consume();
        }
      }
      value = lower_of(start, i_);
      if (i_ < chars_.size()) consume();
    } else if (at(i_) == U'{' && host_ != Language::vue) {
      component_expression();
      return;
    } else {
      const std::size_t start = i_;
      while (i_ < chars_.size() && !is_component_space(at(i_)) &&
             at(i_) != U'>') {
        consume();
      }
      value = lower_of(start, i_);
    }
    if (name == "lang") {
      tag.has_lang = true;
      tag.lang = value;
    }
    if (name == "type") {
      tag.has_type = true;
      tag.type = value;
    }
  }
  // Where `</name` (followed by a space, `>`, `/` or the end) starts.
  std::size_t raw_end(const std::string& name) const {
    for (std::size_t k = i_; k + 1 < chars_.size(); ++k) {
      if (at(k) != U'<' || at(k + 1) != U'/') continue;
      if (lower_of(k + 2, std::min(k + 2 + name.size(), chars_.size())) !=
          name) {
        continue;
      }
      const std::size_t after = k + 2 + name.size();
      if (after >= chars_.size() || is_component_space(at(after)) ||
          at(after) == U'>' || at(after) == U'/') {
        return k;
      }
    }
    return chars_.size();
  }
  void skip_raw(const std::string& name) {
    const std::size_t end = raw_end(name);
    while (i_ < end) consume();
  }
  void component_content(const RefTag& tag) {
    const std::size_t end = raw_end(tag.name);
    std::string language;
    if (tag.name == "script") {
      const std::string& lang = tag.lang;
      const std::string& type = tag.type;
      if (tag.has_lang) {
        language = lang == "ts" || lang == "tsx" || lang == "typescript" ? "ts"
                   : lang == "js" || lang == "jsx" || lang == "javascript"
                       ? "js"
                       : "";
      } else if (tag.has_type &&
                 (type == "text/typescript" || type == "text/ts" ||
                  type == "application/typescript")) {
        language = "ts";
      } else if (tag.has_type && !type.empty() && type != "module" &&
                 type != "text/javascript" &&
                 type != "application/javascript" && type != "text/babel" &&
                 type != "text/jsx") {
        language = "";
      } else {
        language = host_ == Language::astro && tag.only_src ? "ts" : "js";
      }
    } else if (tag.name == "style") {
      std::string lang = tag.lang;
      bool has = tag.has_lang;
      if (!has && tag.has_type && tag.type.starts_with("text/")) {
        lang = tag.type.substr(5);
        has = true;
      }
      language = !has || lang == "css" || lang == "postcss" || lang == "pcss"
                     ? "css"
                 : lang == "scss" ? "scss"
                 : lang == "sass" ? "sass"
                 : lang == "less" ? "less"
                                  : "";
    }
    if (!language.empty() && end > i_) {
      out.parts += language + '@' + std::to_string(line_) + ':' +
                   std::to_string(column_) + '+' +
                   std::to_string(offsets_[end] - offsets_[i_]) + ' ';
    }
    while (i_ < end) consume();
    skip_past_char(U'>');
  }
  void component_expression() {
    std::vector<bool> braces{true};
    consume();
    bool in_template = false;
    while (i_ < chars_.size() && !braces.empty()) {
      const char32_t c = at(i_);
      if (in_template) {
        if (c == U'\\') {
          consume();
          if (i_ < chars_.size()) consume();
        } else if (c == U'$' && at(i_ + 1) == U'{') {
          braces.push_back(true);
          in_template = false;
          consume();
          consume();
        } else {
          if (c == U'`') in_template = false;
          consume();
        }
        continue;
      }
      if (c == U'{') {
        braces.push_back(false);
        consume();
      } else if (c == U'}') {
        in_template = braces.size() > 1 && braces.back();
        braces.pop_back();
        consume();
      } else if (c == U'`') {
        in_template = true;
        consume();
      } else if (follows(U"//")) {
        while (i_ < chars_.size() && at(i_) != U'\n') consume();
      } else if (follows(U"/*")) {
        consume();
        consume();
        while (i_ < chars_.size() && !follows(U"*/", i_)) consume();
        if (i_ < chars_.size()) {
          consume();
          consume();
        }
      } else if (c == U'"' || c == U'\'') {
        const char32_t quote = c;
        consume();
        while (i_ < chars_.size() && at(i_) != quote && at(i_) != U'\n') {
          if (at(i_) == U'\\') consume();
          if (i_ < chars_.size()) consume();
        }
        if (at(i_) == quote) consume();
      } else {
        consume();
      }
    }
  }
  std::size_t fence_end_at(std::size_t k) const {
    if (!follows(U"---", k)) return std::u32string::npos;
    k += 3;
    while (at(k) == U' ' || at(k) == U'\t' || at(k) == U'\r') ++k;
    return k >= chars_.size() || at(k) == U'\n' ? k : std::u32string::npos;
  }
  void astro_front_matter() {
    std::size_t open = 0;
    while (open < chars_.size() && is_component_space(at(open))) ++open;
    const std::size_t open_end = fence_end_at(open);
    if (open_end == std::u32string::npos) return;
    while (i_ < std::min(open_end + 1, chars_.size())) consume();
    const std::size_t start = i_;
    const std::uint32_t start_line = line_;
    const std::uint32_t start_column = column_;
    std::size_t line = start;
    std::size_t close_end = std::u32string::npos;
    while (line < chars_.size()) {
      std::size_t content = line;
      while (at(content) == U' ' || at(content) == U'\t') ++content;
      close_end = fence_end_at(content);
      if (close_end != std::u32string::npos) break;
      while (line < chars_.size() && at(line) != U'\n') ++line;
      if (line < chars_.size()) ++line;
    }
    if (line > start) {
      out.parts += "ts@" + std::to_string(start_line) + ':' +
                   std::to_string(start_column) + '+' +
                   std::to_string(offsets_[line] - offsets_[start]) + ' ';
    }
    while (i_ < line) consume();
    if (close_end != std::u32string::npos) {
      while (i_ < close_end) consume();
    }
  }
  Language host_ = Language::other;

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
        if (at(i_ + 1) == U'#') loose_hash(i_ + 1);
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

  // C, C++ and Objective-C.
  static bool is_c_word(char32_t c) {
    return c == U'_' || (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') ||
           (c >= U'0' && c <= U'9');
  }
  static bool is_c_identifier(char32_t c) { return is_c_word(c) || c >= 0x80; }
  static bool is_c_blank(char32_t c) { return is_one_of(c, U" \t\v\f\r"); }
  // Whether the line feed at `k` ends a line that a backslash continues.
  bool c_continued(std::size_t k) const {
    if (k > 0 && at(k - 1) == U'\r') --k;
    return k > 0 && at(k - 1) == U'\\';
  }
  std::size_t c_blanks(std::size_t k) const {
    while (at(k) == U' ' || at(k) == U'\t') ++k;
    return k;
  }
  // A comment from `//` through the first line no backslash continues.
  void c_line_comment(bool own_line) {
    const std::size_t begin = i_;
    LexedComment c{
        "", "", line_, column_, line_, column_, CommentKind::line, own_line};
    while (i_ < chars_.size() && !(at(i_) == U'\n' && !c_continued(i_))) {
      consume();
    }
    std::size_t end = i_;
    std::uint32_t end_column = column_;
    while (at(end - 1) == U'\r') {
      --end;
      --end_column;
    }
    c.raw = bytes(begin, end);
    c.text = c.raw.substr(2);
    c.end_line = line_;
    c.end_column = end_column;
    out.comments.push_back(c);
    last_comment_end_ = end;
  }
  bool c_raw_string() {
    std::size_t word = i_;
    while (word > 0 && is_c_identifier(at(word - 1))) --word;
    const std::u32string prefix(chars_.data() + word, i_ - word);
    if (prefix != U"R" && prefix != U"u8R" && prefix != U"uR" &&
        prefix != U"UR" && prefix != U"LR") {
      return false;
    }
    std::size_t k = i_ + 1;
    while (
        k < chars_.size() &&
        (is_c_word(at(k)) || is_one_of(at(k), U"{}[]#<>%:;.?*+-/^&|~!=,\"'"))) {
      ++k;
    }
    if (at(k) != U'(' || k - i_ - 1 > 16 || k >= chars_.size()) return false;
    const std::u32string closer =
        U")" + std::u32string(chars_.data() + i_ + 1, k - i_ - 1) + U"\"";
    while (i_ <= k) consume();
    while (i_ < chars_.size() && !follows(closer)) consume();
    for (std::size_t n = 0; n < closer.size() && i_ < chars_.size(); ++n) {
      consume();
    }
    return true;
  }
  bool c_separates_digits() const {
    std::size_t start = i_;
    while (start > 0 && (is_c_word(at(start - 1)) || at(start - 1) == U'.' ||
                         at(start - 1) == U'\'')) {
      --start;
    }
    if (start == i_) return false;
    const auto digit = [](char32_t c) { return c >= U'0' && c <= U'9'; };
    return digit(at(start)) ||
           (at(start) == U'.' && start + 1 < i_ && digit(at(start + 1)));
  }
  // The end of a literal closed on its line, or 0.
  std::size_t c_literal_end(std::size_t k) const {
    const char32_t quote = at(k);
    for (++k; k < chars_.size(); ++k) {
      if (at(k) == U'\n') return 0;
      if (at(k) == U'\\') {
        if (at(k + 1) == U'\n') return 0;
        ++k;
      } else if (at(k) == quote) {
        return k + 1;
      }
    }
    return 0;
  }
  // A pragma operator at the cursor: its end, and its text's bounds.
  std::size_t c_operator(std::size_t& open, std::size_t& close) const {
    if (i_ > 0 && (at(i_ - 1) == U'_' || util::is_alphanumeric(at(i_ - 1)))) {
      return 0;
    }
    if (follows(U"_Pragma") && !is_c_identifier(at(i_ + 7))) {
      std::size_t k = c_blanks(i_ + 7);
      if (at(k) != U'(') return 0;
      k = c_blanks(k + 1);
      if (at(k) == U'L' || at(k) == U'U') {
        ++k;
      } else if (at(k) == U'u') {
        k += at(k + 1) == U'8' ? 2u : 1u;
      }
      if (at(k) != U'"') return 0;
      const std::size_t end = c_literal_end(k);
      if (end == 0) return 0;
      open = k + 1;
      close = end - 1;
      k = c_blanks(end);
      return at(k) == U')' ? k + 1 : 0;
    }
    if (follows(U"__pragma") && !is_c_identifier(at(i_ + 8))) {
      std::size_t k = c_blanks(i_ + 8);
      if (at(k) != U'(') return 0;
      open = k + 1;
      int depth = 0;
      while (k < chars_.size() && at(k) != U'\n') {
        if (at(k) == U'"' || at(k) == U'\'') {
          k = c_literal_end(k);
          if (k == 0) return 0;
          continue;
        }
        if (at(k) == U'(') ++depth;
        if (at(k) == U')' && --depth == 0) {
          close = k;
          return k + 1;
        }
        ++k;
      }
    }
    return 0;
  }
  void c_end_pragma() {
    std::size_t floor = pragma_text_;
    if (!out.comments.empty() && last_comment_end_ > floor) {
      floor = last_comment_end_;
    }
    std::size_t end = i_;
    std::uint32_t end_column = column_;
    while (end > floor && at(end - 1) == U'\r') {
      --end;
      --end_column;
    }
    out.attributes.push_back({bytes(pragma_start_, end),
                              bytes(pragma_text_, end), pragma_line_,
                              pragma_column_, line_, end_column, false});
    pragma_open_ = false;
  }
  void c_directive() {
    const std::uint32_t line = line_;
    const std::uint32_t column = column_;
    const std::size_t start = i_;
    std::size_t k = c_blanks(i_ + 1);
    const std::size_t word = k;
    while (k < chars_.size() && is_c_word(at(k))) ++k;
    const std::u32string name(chars_.data() + word, k - word);
    while (i_ < k) consume();
    if (name == U"pragma") {
      pragma_open_ = true;
      pragma_start_ = start;
      pragma_text_ = k;
      pragma_line_ = line;
      pragma_column_ = column;
    } else if (name == U"include" || name == U"include_next" ||
               name == U"import") {
      const std::size_t open = c_blanks(i_);
      if (at(open) == U'<') {
        while (i_ < open) consume();
        while (i_ < chars_.size() && at(i_) != U'>' && at(i_) != U'\n') {
          consume();
        }
        if (at(i_) == U'>') consume();
      }
    } else if (name == U"error" || name == U"warning") {
      while (i_ < chars_.size() && !(at(i_) == U'\n' && !c_continued(i_))) {
        consume();
      }
    } else if (name == U"define") {
      in_define_ = true;
    }
  }
  void run_c() {
    bool clean = true;
    if (at(0) == U'\xFEFF') {
      consume();
      code_seen_ = true;
    }
    while (i_ < chars_.size()) {
      const char32_t c = at(i_);
      if (c == U'/' && at(i_ + 1) == U'/') {
        c_line_comment(!code_seen_);
        code_seen_ = true;
      } else if (c == U'/' && at(i_ + 1) == U'*') {
        block_comment(false, !code_seen_);
        code_seen_ = true;
      } else if (c == U'\n') {
        const bool continued = c_continued(i_);
        if (!continued) {
          if (pragma_open_) c_end_pragma();
          in_define_ = false;
        }
        consume();
        code_seen_ = false;
        clean = !continued;
      } else if (c == U'"') {
        if (!c_raw_string()) skip_string(U"\"", true, true);
        code_seen_ = true;
        clean = false;
      } else if (c == U'\'') {
        if (c_separates_digits()) {
          consume();
        } else {
          skip_string(U"'", true, true);
        }
        code_seen_ = true;
        clean = false;
      } else if (c == U'#' && clean) {
        c_directive();
        code_seen_ = true;
        clean = false;
      } else {
        std::size_t open = 0;
        std::size_t close = 0;
        const std::size_t end =
            c == U'_' && !pragma_open_ ? c_operator(open, close) : 0;
        if (end != 0) {
          LexedAttribute a{"", bytes(open, close), line_, column_, 0,
                           0,  in_define_};
          const std::size_t begin = i_;
          while (i_ < end) consume();
          a.raw = bytes(begin, end);
          a.end_line = line_;
          a.end_column = column_;
          out.attributes.push_back(a);
          code_seen_ = true;
          clean = false;
          continue;
        }
        if (!util::is_whitespace(c)) code_seen_ = true;
        if (!is_c_blank(c)) clean = false;
        consume();
      }
    }
    if (pragma_open_) c_end_pragma();
  }

  std::string_view text_;
  Shared<char32_t> chars_;
  Shared<std::size_t> offsets_;         // byte offset of each code point
  std::u32string line_breaks_ = U"\n";  // what ends a line comment
  bool loose_hashes_ = false;           // recorded: Python's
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
  // The braces open around the cursor, innermost last, with the braces
  // open in each.
  struct OpenBraces {
    Braces kind;
    int depth;
  };
  std::vector<OpenBraces> substitutions_;
  struct Element {
    std::u32string name;
    std::size_t braces;  // braces open when it opened
    bool in_tag;         // its opening tag not read to its end yet
  };
  std::vector<Element> elements_;  // innermost last
  // The lexer as it stood before the outermost element's `<`, without its
  // records, of which the first `kept_comments_` comments were made then.
  std::shared_ptr<const ReferenceLexer> before_jsx_;
  std::size_t kept_comments_ = 0;
  std::size_t jsx_barred_until_ = 0;
  // Kotlin and Scala: each open interpolation's string (triple-quoted or
  // not) and the braces open in its code.
  std::vector<std::pair<bool, int>> interpolations_;
  // C#: the holes open, innermost last; the comments and directive lines
  // read (each with what it spans); the attribute section being read.
  std::vector<CsHole> cs_holes_;
  std::vector<std::pair<std::size_t, std::size_t>> cs_trivia_;
  bool cs_section_ = false;
  std::size_t cs_section_depth_ = 0;
  std::size_t cs_section_start_ = 0;
  std::pair<std::uint32_t, std::uint32_t> cs_section_at_;
  std::size_t cs_section_puncts_ = 0;
  std::size_t cs_section_end_ = std::u32string::npos;
  std::vector<SwiftHole> swift_holes_;  // Swift's open interpolations

  // C: the `#pragma` line open, and whether a #define is.
  bool pragma_open_ = false;
  std::size_t pragma_start_ = 0;
  std::size_t pragma_text_ = 0;
  std::uint32_t pragma_line_ = 1;
  std::uint32_t pragma_column_ = 1;
  bool in_define_ = false;

  bool quote_may_open_ = true;  // YAML
  bool indicator_ = false;
};

}  // namespace

// The lexer is a temporary, so its result is moved out, not copied.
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
  for (const comments::Part& p : extraction.parts) {
    lexed.parts += std::string(p.language == model::Language::typescript ? "ts"
                               : p.language == model::Language::javascript
                                   ? "js"
                                   : comments::info_of(p.language).name) +
                   '@' + std::to_string(p.line) + ':' +
                   std::to_string(p.column) + '+' + std::to_string(p.size) +
                   ' ';
  }
  for (const comments::LooseHash& h : extraction.loose_hashes) {
    lexed.hashes +=
        std::to_string(h.offset) + ':' + std::to_string(h.line) + ' ';
  }
  return lexed;
}

}  // namespace hushtally::fuzz
