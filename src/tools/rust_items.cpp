#include "tools/rust_items.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <string>

#include "tools/scanner.h"
#include "util/text.h"

namespace hushtally::tools {
namespace {

constexpr std::size_t k_none = std::numeric_limits<std::size_t>::max();

bool is_closer(char c) {
  return c == ')' || c == ']' || c == '}';
}

bool is_word_byte(char c) {
  const auto b = static_cast<unsigned char>(c);
  return b >= 0x80 || b == '_' || (b >= 'a' && b <= 'z') ||
         (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9');
}

bool is_ascii_space(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

bool is_one_of(std::string_view word, std::span<const std::string_view> set) {
  return std::find(set.begin(), set.end(), word) != set.end();
}

// Words that begin an item whose body, in braces, ends it.
constexpr std::array<std::string_view, 7> k_body_items = {
    "fn", "mod", "impl", "trait", "struct", "enum", "macro_rules"};
// Words before a '{' that opens a block, not a list.
constexpr std::array<std::string_view, 15> k_block_words = {
    "fn",   "impl",   "trait", "mod",  "if",     "while",       "for",  "loop",
    "else", "unsafe", "async", "move", "extern", "macro_rules", "where"};

}  // namespace

RustItems::RustItems(std::string_view text,
                     const comments::Extraction& extraction)
    : text_(text),
      puncts_(extraction.puncts),
      attributes_(extraction.attributes),
      pairs_(extraction.puncts),
      match_(pairs_.match),
      enclosing_(pairs_.enclosing) {}

model::SuppressedRange RustItems::outer(
    const comments::Attribute& attribute) const {
  const std::size_t end =
      static_cast<std::size_t>(attribute.raw.data() - text_.data()) +
      attribute.raw.size();
  const std::size_t first = first_at_or_after(end);
  const std::size_t holder = enclosing_[first];
  // A macro rule's transcriber, `=> ( ... )`, holds items as a block does.
  std::optional<std::uint32_t> last;
  if (holder != k_none &&
      (puncts_[holder].ch == '{' ? is_list_brace(holder)
                                 : !follows_arrow(holder))) {
    last = list_end(first, end, attribute.end_line, is_type_list(holder));
  } else {
    last = statement_end(first, end);
  }
  // Walking back over what reads as a comment can pass the attribute when
  // the text after it is not Rust (a stray `*/`): the item then ends where
  // its attribute does, never before it starts.
  if (last && *last < attribute.end_line) last = attribute.end_line;
  return {attribute.line, last};
}

std::optional<model::SuppressedRange> RustItems::inner(
    const comments::Attribute& attribute) const {
  const auto start =
      static_cast<std::size_t>(attribute.raw.data() - text_.data());
  const std::size_t holder = enclosing_[first_at_or_after(start)];
  if (holder == k_none) return std::nullopt;
  std::optional<std::uint32_t> last;
  if (match_[holder] != k_none) last = puncts_[match_[holder]].line;
  // The item starts at its first outer attribute or doc comment; the
  // inner ones before it are its parent's.
  std::size_t token = skip_trivia(header_start(holder), true);
  for (const comments::Attribute* before = attribute_at(token);
       before != nullptr && before->inner; before = attribute_at(token)) {
    token = skip_trivia(token + before->raw.size(), true);
  }
  token = std::min(token, puncts_[holder].offset);
  return model::SuppressedRange{line_of(token, holder), last};
}

std::size_t RustItems::first_at_or_after(std::size_t offset) const {
  const auto found = std::lower_bound(
      puncts_.begin(), puncts_.end(), offset,
      [](const comments::Punct& p, std::size_t at) { return p.offset < at; });
  return static_cast<std::size_t>(found - puncts_.begin());
}

// Just after the punct before `opener` that ends what leads up to it: a
// ';' or '}', or the bracket that holds it. Groups in parentheses or
// brackets are passed over (a function's parameters, an array type), and
// so are commas, which generics and where clauses hold.
std::size_t RustItems::header_start(std::size_t opener) const {
  std::size_t j = opener;
  while (j > 0) {
    --j;
    const char c = puncts_[j].ch;
    if ((c == ')' || c == ']') && match_[j] != k_none && match_[j] < j) {
      j = match_[j];
      continue;
    }
    return puncts_[j].offset + 1;
  }
  return 0;
}

// What the words that lead up to the bracket at `opener` say.
RustItems::Header RustItems::header_of(std::size_t opener) const {
  Header header;
  const std::size_t from = header_start(opener);
  const std::size_t to = puncts_[opener].offset;
  for (std::size_t at = skip_token_trivia(from); at < to;) {
    if (!is_word_byte(text_[at])) {
      if (text_[at] == '"') {
        // A string in the header (`extern "C"`, a path attribute): skip it.
        std::size_t close = at + 1;
        while (close < to && text_[close] != '"') {
          close += text_[close] == '\\' ? 2u : 1u;
        }
        at = close + 1;
      } else {
        ++at;
      }
      at = skip_token_trivia(at);
      continue;
    }
    std::size_t stop = at;
    while (stop < to && is_word_byte(text_[stop])) ++stop;
    const std::string_view word = text_.substr(at, stop - at);
    at = skip_token_trivia(stop);
    if (header.first.empty() && word != "pub" && word != "crate" &&
        word != "super" && word != "in" && word != "self") {
      header.first = word;
    }
    header.match = header.match || word == "match";
    header.function = header.function || word == "fn";
    header.block = header.block || is_one_of(word, k_block_words);
  }
  std::size_t last = to;
  while (last > from && is_ascii_space(text_[last - 1])) --last;
  header.path_last = last > from &&
                     !(last - from >= 2 && text_.substr(last - 2, 2) == "=>") &&
                     (is_word_byte(text_[last - 1]) || text_[last - 1] == '>');
  return header;
}

// Whether the '{' at `opener` holds a list (fields, variants, match arms,
// struct-literal fields) rather than a block of statements or items:
// `struct`, `enum` or `union` first, or a `match`, make a list; a function,
// `impl`, control flow and the like a block; otherwise a path right before
// the brace is a struct literal.
bool RustItems::is_list_brace(std::size_t opener) const {
  const Header header = header_of(opener);
  if (header.first == "struct" || header.first == "enum" ||
      header.first == "union" || header.match) {
    return true;
  }
  return !header.block && header.path_last;
}

// Whether the bracket at `opener` holds a list of types (fields, tuple
// fields, parameters), whose generics hold commas of their own.
bool RustItems::is_type_list(std::size_t opener) const {
  const Header header = header_of(opener);
  const bool structure = header.first == "struct" || header.first == "union";
  if (puncts_[opener].ch == '{') return structure || header.first == "enum";
  if (puncts_[opener].ch != '(') return false;
  if (structure || header.function) return true;
  // A tuple variant.
  const std::size_t holder = enclosing_[opener];
  return holder != k_none && puncts_[holder].ch == '{' &&
         header_of(holder).first == "enum";
}

// Whether `=>` stands right before the bracket at `opener`: the block body
// of a match arm, which ends the arm.
bool RustItems::follows_arrow(std::size_t opener) const {
  std::size_t at = puncts_[opener].offset;
  while (at > 0 && is_ascii_space(text_[at - 1])) --at;
  return at >= 2 && text_.substr(at - 2, 2) == "=>";
}

// The element of a list that starts at `start` (on line `line`), whose
// first punct at or after it is `from`: it ends before the first comma of
// code at its depth, or at the end of the list. Commas are no puncts (code
// has too many of them to record): the text between the puncts is read
// for them, past literals, comments and attributes. In a list of `types`
// a comma inside generics (more '<' than '>' so far) ends nothing.
std::optional<std::uint32_t> RustItems::list_end(std::size_t from,
                                                 std::size_t start,
                                                 std::uint32_t line,
                                                 bool types) const {
  Gap gap{start, line, line};
  std::ptrdiff_t angles = 0;
  for (std::size_t j = from;; ++j) {
    const std::size_t to =
        j < puncts_.size() ? puncts_[j].offset : text_.size();
    if (const auto comma = comma_in(gap, to, types ? &angles : nullptr)) {
      return comma;
    }
    if (j >= puncts_.size()) return std::nullopt;
    const char c = puncts_[j].ch;
    if (c == ';' || is_closer(c)) return last_code_line_before(j);
    if (match_[j] == k_none) return std::nullopt;
    if (c == '{' && follows_arrow(j)) return puncts_[match_[j]].line;
    j = match_[j];
    gap = {puncts_[j].offset + 1, puncts_[j].line, puncts_[j].line};
  }
}

// The line of the last code before the first comma of code in
// [gap.at, to), or nothing; with `angles`, commas inside generics pass.
std::optional<std::uint32_t> RustItems::comma_in(Gap& gap, std::size_t to,
                                                 std::ptrdiff_t* angles) const {
  std::size_t at = gap.at;
  while (at < to) {
    const char c = text_[at];
    const std::string_view rest = text_.substr(at, to - at);
    std::size_t past = at + 1;
    if (c == '\n') {
      ++gap.line;
    } else if (is_ascii_space(c)) {
    } else if (rest.starts_with("//") || rest.starts_with("/*")) {
      past = std::min(skip_trivia(at), to);
    } else if (c == '#' && attribute_at(at) != nullptr) {
      past = at + attribute_at(at)->raw.size();
      gap.code_line = gap.line;
    } else if (c == ',' && (angles == nullptr || *angles <= 0)) {
      return gap.code_line;
    } else {
      gap.code_line = gap.line;
      past = literal_end(at, to);
      if (angles != nullptr && c == '<') ++*angles;
      if (angles != nullptr && c == '>' && at > 0 && text_[at - 1] != '-' &&
          text_[at - 1] != '=') {
        --*angles;
      }
    }
    for (std::size_t k = at + 1; k < past && k < to; ++k) {
      if (text_[k] == '\n') ++gap.line;
    }
    at = past;
  }
  gap.at = at;
  return std::nullopt;
}

// Just past the string, raw string or character literal at `at`, or just
// past `at` when none starts there; a lifetime is one character.
std::size_t RustItems::literal_end(std::size_t at, std::size_t to) const {
  const char c = text_[at];
  if (c == '"') {
    std::size_t j = at + 1;
    while (j < to && text_[j] != '"') j += text_[j] == '\\' ? 2u : 1u;
    return std::min(j + 1, to);
  }
  if (c == '\'') {
    if (at + 1 < to && text_[at + 1] == '\\') {
      const std::size_t close = text_.find('\'', at + 2);
      return close == std::string_view::npos ? to : std::min(close + 1, to);
    }
    std::size_t next = at + 1;
    if (next < to) util::decode_at(text_, next);
    return next < to && text_[next] == '\'' ? next + 1 : at + 1;
  }
  if (c != 'r' ||
      (at > 0 && is_word_byte(text_[at - 1]) && text_[at - 1] != 'b')) {
    return at + 1;
  }
  std::size_t j = at + 1;
  while (j < to && text_[j] == '#') ++j;
  if (j >= to || text_[j] != '"') return at + 1;
  const std::string closer = "\"" + std::string(j - at - 1, '#');
  const std::size_t close = text_.find(closer, j + 1);
  return close == std::string_view::npos ? to
                                         : std::min(close + closer.size(), to);
}

std::optional<std::uint32_t> RustItems::statement_end(std::size_t from,
                                                      std::size_t start) const {
  const Kind kind = kind_at(skip_token_trivia(start));
  if (kind == Kind::block_like || kind == Kind::if_chain) {
    if (const auto end = block_like_end(from, kind == Kind::if_chain)) {
      return end;
    }
  }
  for (std::size_t j = from; j < puncts_.size(); ++j) {
    const char c = puncts_[j].ch;
    if (c == ';') return puncts_[j].line;
    if (is_closer(c)) return last_code_line_before(j);
    if (match_[j] == k_none) return std::nullopt;
    if (c == '{' && kind == Kind::body_item) return puncts_[match_[j]].line;
    j = match_[j];
  }
  return std::nullopt;
}

// The line of the last '}' of a block-like expression whose puncts start
// at `from`: its first brace at depth 0 closes it, and with `chain` each
// `else` after it adds a branch. Absent when no brace comes first.
std::optional<std::uint32_t> RustItems::block_like_end(std::size_t from,
                                                       bool chain) const {
  std::size_t brace = first_brace(from);
  for (;;) {
    if (brace == k_none) return std::nullopt;
    const std::size_t close = match_[brace];
    if (close == k_none) return std::nullopt;
    const std::size_t next = skip_token_trivia(puncts_[close].offset + 1);
    if (!chain || text_.substr(next, 4) != "else" ||
        (next + 4 < text_.size() && is_word_byte(text_[next + 4]))) {
      return puncts_[close].line;
    }
    brace = first_brace(close + 1);
  }
}

// The first '{' at depth 0 from punct `from` on, passing over parentheses
// and brackets; k_none when a ';' or a closer comes first.
std::size_t RustItems::first_brace(std::size_t from) const {
  for (std::size_t j = from; j < puncts_.size(); ++j) {
    const char c = puncts_[j].ch;
    if (c == '{') return j;
    if (c == ';' || is_closer(c) || match_[j] == k_none) return k_none;
    j = match_[j];
  }
  return k_none;
}

// What the words at `at`, the first token of an item or statement, begin.
RustItems::Kind RustItems::kind_at(std::size_t at) const {
  for (int words = 0; words < 8 && at < text_.size(); ++words) {
    if (text_[at] == '{') return Kind::block_like;
    if (text_[at] == '$') {
      // In a macro body: a metavariable (`$vis fn`) or a repetition
      // (`$(#[$meta])* struct`) before the item's words.
      at = skip_metavariable(at);
      continue;
    }
    if (text_[at] == '\'') {
      // A label: 'outer: loop { ... }
      std::size_t stop = at + 1;
      while (stop < text_.size() && is_word_byte(text_[stop])) ++stop;
      stop = skip_token_trivia(stop);
      if (stop >= text_.size() || text_[stop] != ':') return Kind::plain;
      at = skip_token_trivia(stop + 1);
      continue;
    }
    std::size_t stop = at;
    while (stop < text_.size() && is_word_byte(text_[stop])) ++stop;
    const std::string_view word = text_.substr(at, stop - at);
    if (word.empty()) return Kind::plain;
    std::size_t after = skip_token_trivia(stop);
    const char next = after < text_.size() ? text_[after] : '\0';
    if (word == "if") return Kind::if_chain;
    if (word == "match" || word == "loop" || word == "while" || word == "for") {
      return Kind::block_like;
    }
    if (is_one_of(word, k_body_items) ||
        (word == "union" && is_word_byte(next))) {
      return Kind::body_item;
    }
    if (word == "pub" && next == '(') {
      const std::size_t close = text_.find(')', after);
      if (close == std::string_view::npos) return Kind::plain;
      after = skip_token_trivia(close + 1);
    } else if (word == "extern" && next == '"') {
      const std::size_t close = text_.find('"', after + 1);
      if (close == std::string_view::npos) return Kind::plain;
      after = skip_token_trivia(close + 1);
      if (after < text_.size() && text_[after] == '{') return Kind::body_item;
    } else if (word == "unsafe" || word == "async" || word == "const") {
      if (next == '{') return Kind::block_like;
      if (word == "async" && text_.substr(after, 4) == "move") {
        return Kind::block_like;
      }
    } else if (word == "extern") {
      if (next == '{') return Kind::body_item;
    } else if (next == '!') {
      // A macro: with braces its body ends it, as a block does.
      after = skip_token_trivia(after + 1);
      while (after < text_.size() && is_word_byte(text_[after])) ++after;
      after = skip_token_trivia(after);
      return after < text_.size() && text_[after] == '{' ? Kind::body_item
                                                         : Kind::plain;
    } else if (word != "pub" && word != "default") {
      return Kind::plain;
    }
    at = after;
  }
  return Kind::plain;
}

// Just past the metavariable or repetition whose '$' is at `at`, and the
// trivia after it.
std::size_t RustItems::skip_metavariable(std::size_t at) const {
  std::size_t stop = at + 1;
  if (stop < text_.size() && text_[stop] == '(') {
    std::size_t depth = 0;
    for (; stop < text_.size(); ++stop) {
      if (text_[stop] == '(') ++depth;
      if (text_[stop] == ')' && --depth == 0) break;
    }
    ++stop;
    if (stop < text_.size() &&
        (text_[stop] == '*' || text_[stop] == '+' || text_[stop] == '?')) {
      ++stop;
    }
  } else {
    while (stop < text_.size() && is_word_byte(text_[stop])) ++stop;
  }
  return skip_token_trivia(stop);
}

// From `from` on, past whitespace and comments; with `keep_docs`, an outer
// doc comment is not passed (the parser reads it as an attribute of the
// item that follows).
std::size_t RustItems::skip_trivia(std::size_t from, bool keep_docs) const {
  std::size_t at = from;
  while (at < text_.size()) {
    if (is_ascii_space(text_[at])) {
      ++at;
      continue;
    }
    const std::string_view rest = text_.substr(at);
    if (rest.starts_with("//")) {
      const bool doc = rest.starts_with("///") && !rest.starts_with("////");
      if (keep_docs && doc) return at;
      at = std::min(text_.find('\n', at), text_.size());
      continue;
    }
    if (rest.starts_with("/*")) {
      const bool doc = rest.starts_with("/**") && !rest.starts_with("/***") &&
                       !rest.starts_with("/**/");
      if (keep_docs && doc) return at;
      std::size_t depth = 0;
      while (at < text_.size()) {
        if (text_.substr(at, 2) == "/*") {
          ++depth;
          at += 2;
        } else if (text_.substr(at, 2) == "*/") {
          at += 2;
          if (--depth == 0) break;
        } else {
          ++at;
        }
      }
      continue;
    }
    return at;
  }
  return at;
}

// Past whitespace, comments and attributes: to the next token of code.
std::size_t RustItems::skip_token_trivia(std::size_t from) const {
  std::size_t at = skip_trivia(from);
  while (at < text_.size() && text_[at] == '#') {
    const comments::Attribute* attribute = attribute_at(at);
    if (attribute == nullptr) break;
    at = skip_trivia(at + attribute->raw.size());
  }
  return at;
}

// The attribute that starts at `at`, if any.
const comments::Attribute* RustItems::attribute_at(std::size_t at) const {
  const auto found = std::lower_bound(
      attributes_.begin(), attributes_.end(), at,
      [this](const comments::Attribute& a, std::size_t offset) {
        return static_cast<std::size_t>(a.raw.data() - text_.data()) < offset;
      });
  if (found == attributes_.end() ||
      static_cast<std::size_t>(found->raw.data() - text_.data()) != at) {
    return nullptr;
  }
  return &*found;
}

// The line of the last token before punct `punct`, passing back over
// whitespace, block comments and lines that hold only a line comment.
std::uint32_t RustItems::last_code_line_before(std::size_t punct) const {
  std::size_t at = puncts_[punct].offset;
  std::uint32_t line = puncts_[punct].line;
  for (;;) {
    while (at > 0 && is_ascii_space(text_[at - 1])) {
      if (text_[at - 1] == '\n' && line > 1) --line;
      --at;
    }
    if (at == 0) return line;
    if (at >= 2 && text_.substr(at - 2, 2) == "*/") {
      const std::size_t open = text_.rfind("/*", at - 2);
      if (open == std::string_view::npos) return line;
      line -= static_cast<std::uint32_t>(
          std::count(text_.begin() + static_cast<std::ptrdiff_t>(open),
                     text_.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
      at = open;
      continue;
    }
    const std::size_t feed = text_.rfind('\n', at - 1);
    const std::size_t start = feed == std::string_view::npos ? 0 : feed + 1;
    std::size_t first = start;
    while (first < at && (text_[first] == ' ' || text_[first] == '\t')) {
      ++first;
    }
    if (text_.substr(first, 2) != "//") return line;
    at = start;
  }
}

// The line of `offset`, which lies after punct `punct_before` (or anywhere
// when that is the first punct and nothing precedes it).
std::uint32_t RustItems::line_of(std::size_t offset,
                                 std::size_t punct_before) const {
  std::size_t from = 0;
  std::uint32_t line = 1;
  for (std::size_t j = punct_before; j-- > 0;) {
    if (puncts_[j].offset < offset) {
      from = puncts_[j].offset;
      line = puncts_[j].line;
      break;
    }
  }
  return util::saturating_add(
      line, static_cast<std::uint32_t>(std::count(
                text_.begin() + static_cast<std::ptrdiff_t>(from),
                text_.begin() + static_cast<std::ptrdiff_t>(offset), '\n')));
}

}  // namespace hushtally::tools
