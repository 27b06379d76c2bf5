#include "tools/declarations.h"

#include <algorithm>

#include "util/text.h"

namespace hushtally::tools {
namespace {

bool is_opener(char c) {
  return c == '(' || c == '[' || c == '{';
}

bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}

bool is_word_byte(char c) {
  return c == '_' || c == '$' ||
         util::is_alphanumeric(
             static_cast<char32_t>(static_cast<unsigned char>(c)));
}

// Whether `word` stands in `text` as a word of its own.
bool holds_word(std::string_view text, std::string_view word) {
  for (std::size_t at = text.find(word); at != std::string_view::npos;
       at = text.find(word, at + 1)) {
    const std::size_t after = at + word.size();
    if ((at == 0 || !is_word_byte(text[at - 1])) &&
        (after == text.size() || !is_word_byte(text[after]))) {
      return true;
    }
  }
  return false;
}

}  // namespace

Declarations::Declarations(std::string_view text,
                           const comments::Extraction& extraction,
                           DeclarationSyntax syntax)
    : text_(text),
      puncts_(extraction.puncts),
      attributes_(extraction.attributes),
      syntax_(syntax),
      pairs_(extraction.puncts),
      match_(pairs_.match),
      enclosing_(pairs_.enclosing) {}

std::size_t Declarations::offset_of(std::string_view view) const {
  return static_cast<std::size_t>(view.data() - text_.data());
}

std::size_t Declarations::first_punct_at(std::size_t offset) const {
  return static_cast<std::size_t>(
      std::lower_bound(puncts_.begin(), puncts_.end(), offset,
                       [](const comments::Punct& punct, std::size_t at) {
                         return punct.offset < at;
                       }) -
      puncts_.begin());
}

// Whether the punct `at` lies among the constants of an enum whose body
// `opener` opens: the words before the brace hold `enum`, and no `;` of
// the body (which ends the constants) comes before it.
bool Declarations::in_enum_constants(std::size_t opener, std::size_t at) const {
  if (puncts_[opener].ch != '{') return false;
  std::size_t header = opener;
  while (header > 0) {
    const char c = puncts_[header - 1].ch;
    if (c == ';' || c == '{' || c == '}') break;
    --header;
  }
  const std::size_t from = header == 0 ? 0 : puncts_[header - 1].offset + 1;
  if (!holds_word(text_.substr(from, puncts_[opener].offset - from), "enum")) {
    return false;
  }
  for (std::size_t j = opener + 1; j < at; ++j) {
    if (puncts_[j].ch == ';') return false;
    if (is_opener(puncts_[j].ch) && match_[j] != k_none) j = match_[j];
  }
  return true;
}

// Whether every `<` of a type between `from` and `to` is closed: a comma
// inside `Map<K, V>` separates no elements. `->` is an arrow, `<=` and `>=`
// compare.
bool Declarations::angles_closed(std::size_t from, std::size_t to) const {
  std::ptrdiff_t depth = 0;
  for (std::size_t k = from; k < to; ++k) {
    const char c = text_[k];
    const char next = k + 1 < text_.size() ? text_[k + 1] : '\0';
    if (c == '<' && next != '=') {
      ++depth;
    } else if (c == '>' && next != '=' && (k == 0 || text_[k - 1] != '-')) {
      --depth;
    }
  }
  return depth <= 0;
}

// The line of the last code before `punct`, passing back over whitespace.
std::uint32_t Declarations::last_code_line(const comments::Punct& punct) const {
  std::uint32_t line = punct.line;
  std::size_t k = punct.offset;
  while (k > 0 && (is_blank(text_[k - 1]) || text_[k - 1] == '\n')) {
    if (text_[k - 1] == '\n' && line > 1) --line;
    --k;
  }
  return line;
}

// The first byte from `from` on that is neither whitespace nor in a
// comment, nor, with `annotations`, in an annotation the lexer recorded.
std::size_t Declarations::skip_trivia(std::size_t from,
                                      bool annotations) const {
  std::size_t k = from;
  while (k < text_.size()) {
    const char c = text_[k];
    if (is_blank(c) || c == '\n') {
      ++k;
    } else if (text_.substr(k, 2) == "//") {
      const std::size_t feed = text_.find('\n', k);
      k = feed == std::string_view::npos ? text_.size() : feed;
    } else if (text_.substr(k, 2) == "/*") {
      const std::size_t close = text_.find("*/", k + 2);
      k = close == std::string_view::npos ? text_.size() : close + 2;
    } else if (c == '@' && annotations) {
      const auto found = std::lower_bound(
          attributes_.begin(), attributes_.end(), k,
          [this](const comments::Attribute& a, std::size_t at) {
            return offset_of(a.raw) < at;
          });
      if (found == attributes_.end() || offset_of(found->raw) != k) return k;
      k += found->raw.size();
    } else {
      return k;
    }
  }
  return k;
}

std::size_t Declarations::indentation(std::size_t offset) const {
  const std::size_t feed = text_.rfind('\n', offset == 0 ? 0 : offset - 1);
  const std::size_t start =
      offset == 0 || feed == std::string_view::npos ? 0 : feed + 1;
  return offset - start;
}

// Whether the line feed `feed`, after the declaration starting at `start`
// began, ends it: the line does not end in an operator, and the next line
// of code is indented no deeper than the first and does not go on from it.
bool Declarations::line_break_ends(const comments::Punct& feed,
                                   std::size_t start) const {
  std::size_t before = feed.offset;
  while (before > start && is_blank(text_[before - 1])) --before;
  if (before > start) {
    switch (text_[before - 1]) {
      case '=':
      case '.':
      case '+':
      case '-':
      case '*':
      case '/':
      case '%':
      case '&':
      case '|':
      case ':':
        return false;
      default:
        break;
    }
  }
  const std::size_t next = skip_trivia(feed.offset + 1, false);
  if (next >= text_.size()) return true;
  if (indentation(next) > indentation(start)) return false;
  const std::string_view rest = text_.substr(next, 2);
  if (rest == "?." || rest == "?:" || rest == "&&" || rest == "||") {
    return false;
  }
  if (rest[0] == '.' || rest[0] == ':' || (rest[0] == '=' && rest != "==")) {
    return false;
  }
  // A class header's constructor or bounds, a delegate, an if's branch.
  const std::string_view line = text_.substr(skip_trivia(next, true));
  for (const std::string_view word :
       {"constructor", "where", "by", "else", "catch", "finally"}) {
    if (line.starts_with(word) &&
        (line.size() == word.size() || !is_word_byte(line[word.size()]))) {
      return false;
    }
  }
  return true;
}

// Whether the code after a body's `}` at `offset` goes on with what the
// body belongs to: `} else {`, `} catch`, `}.map { ... }`, `} ?: other`.
bool Declarations::goes_on_after(std::size_t offset) const {
  const std::size_t next = skip_trivia(offset, false);
  const std::string_view rest = text_.substr(next);
  if (rest.starts_with("?.") || rest.starts_with("?:") ||
      rest.starts_with("&&") || rest.starts_with("||") ||
      (rest.starts_with('.') && !rest.starts_with(".."))) {
    return true;
  }
  for (const std::string_view word : {"else", "catch", "finally"}) {
    if (rest.starts_with(word) &&
        (rest.size() == word.size() || !is_word_byte(rest[word.size()]))) {
      return true;
    }
  }
  return false;
}

// Where an annotation inside a type's `<...>` ends (`List<@Nullable T>`,
// Kotlin's `<@Suppress("x") T : Base>`): the line of the `,` or `>` that ends
// its type argument; absent when it stands in no such brackets.
std::optional<std::uint32_t> Declarations::type_argument_end(
    std::size_t start, std::size_t after, std::uint32_t line) const {
  std::size_t before = start;
  while (before > 0 &&
         (is_blank(text_[before - 1]) || text_[before - 1] == '\n')) {
    --before;
  }
  if (before == 0) return std::nullopt;
  if (text_[before - 1] != '<') {
    if (text_[before - 1] != ',') return std::nullopt;
    const std::size_t first = first_punct_at(before - 1);
    const std::size_t from = first == 0 ? 0 : puncts_[first - 1].offset + 1;
    if (angles_closed(from, before)) return std::nullopt;
  }
  std::ptrdiff_t depth = 0;
  for (std::size_t k = after; k < text_.size(); ++k) {
    const char c = text_[k];
    if (c == '\n') {
      ++line;
    } else if (c == '<') {
      ++depth;
    } else if (c == '>' && text_[k - 1] != '-' && depth-- == 0) {
      return line;
    } else if (c == ',' && depth == 0) {
      return line;
    } else if (c == ';' || c == '{' || c == '(' || c == ')') {
      return line;
    }
  }
  return std::nullopt;
}

std::optional<std::uint32_t> Declarations::end_of(
    const comments::Attribute& annotation) const {
  const std::size_t after = offset_of(annotation.raw) + annotation.raw.size();
  if (const auto end = type_argument_end(offset_of(annotation.raw), after,
                                         annotation.end_line)) {
    return end;
  }
  const std::size_t first = first_punct_at(after);
  const std::size_t context = enclosing_[first];
  const bool in_list = context != k_none && (puncts_[context].ch != '{' ||
                                             in_enum_constants(context, first));
  // Where the declaration's own code begins, past the annotations stacked
  // with this one; a line break before it ends nothing.
  const std::size_t start = skip_trivia(after, true);
  bool assigned = false;
  for (std::size_t j = first; j < puncts_.size(); ++j) {
    const comments::Punct& punct = puncts_[j];
    switch (punct.ch) {
      case '(':
      case '[':
        if (match_[j] == k_none) return std::nullopt;
        j = match_[j];
        break;
      case '{':
        if (match_[j] == k_none) return std::nullopt;
        j = match_[j];
        if (!assigned && !goes_on_after(puncts_[j].offset + 1)) {
          return puncts_[j].line;
        }
        break;
      case ')':
      case ']':
      case '}':
        return last_code_line(punct);
      case ';':
        return punct.line;
      case ',':
        if (in_list && (assigned || angles_closed(after, punct.offset))) {
          return last_code_line(punct);
        }
        break;
      case '=':
        assigned = true;
        break;
      case '\n':
        if (syntax_.line_breaks_end && punct.offset > start &&
            line_break_ends(punct, start)) {
          return punct.line;
        }
        break;
      default:
        break;
    }
  }
  return std::nullopt;
}

}  // namespace hushtally::tools
