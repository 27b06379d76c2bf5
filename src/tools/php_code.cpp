#include "tools/php_code.h"

#include <algorithm>

#include "util/text.h"

namespace hushtally::tools {
namespace {

bool is_php_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' ||
         c == '\f';
}

// Whether a word that continues a statement past its block's `}` begins
// at `at`.
bool continues_block(std::string_view text, std::size_t at) {
  for (const std::string_view word : {"else", "elseif", "catch", "finally"}) {
    if (text.substr(at, word.size()) != word) continue;
    const std::size_t after = at + word.size();
    if (after == text.size()) return true;
    const auto c = static_cast<unsigned char>(text[after]);
    if (!(c >= 0x80 || c == '_' || (c >= 'a' && c <= 'z') ||
          (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) {
      return true;
    }
  }
  return false;
}

bool is_blank(std::string_view text) {
  return text.find_first_not_of(" \t\r\v\f") == std::string_view::npos;
}

bool is_open_tag(std::string_view text) {
  if (text.size() != 5 || !text.starts_with("<?")) return false;
  return (text[2] | 0x20) == 'p' && (text[3] | 0x20) == 'h' &&
         (text[4] | 0x20) == 'p';
}

// What stands on the comment's first line before it: nothing but blanks,
// an opening tag (which PHPCS passes over), or something else.
void read_before(std::string_view text, const comments::Comment& comment,
                 PhpPiece& piece) {
  const auto start = static_cast<std::size_t>(comment.raw.data() - text.data());
  const std::size_t feed =
      start == 0 ? std::string_view::npos : text.rfind('\n', start - 1);
  const std::size_t from = feed == std::string_view::npos ? 0 : feed + 1;
  const std::string_view before = util::trim(text.substr(from, start - from));
  piece.token_before = !before.empty();
  piece.content_before = !before.empty() && !is_open_tag(before);
}

// Whether code other than blanks and a closing tag follows the comment on
// its last line.
bool content_after(std::string_view text, const comments::Comment& comment) {
  const auto end = static_cast<std::size_t>(comment.raw.data() - text.data()) +
                   comment.raw.size();
  const std::size_t feed = std::min(text.find('\n', end), text.size());
  std::string_view rest = util::trim(text.substr(end, feed - end));
  if (rest.starts_with("?>")) rest.remove_prefix(2);
  return !is_blank(rest);
}

}  // namespace

std::vector<PhpPiece> php_comment_pieces(std::string_view text,
                                         const comments::Comment& comment) {
  std::vector<PhpPiece> pieces;
  const std::string_view raw = comment.raw;
  const bool doc =
      raw.size() > 3 && raw.starts_with("/**") &&
      (raw[3] == ' ' || raw[3] == '\t' || raw[3] == '\n' || raw[3] == '\r');
  std::size_t from = 0;
  std::uint32_t line = comment.line;
  for (;;) {
    const std::size_t feed = raw.find('\n', from);
    const bool last = feed == std::string_view::npos;
    std::string_view text_of_line =
        raw.substr(from, last ? std::string_view::npos : feed - from);
    while (text_of_line.ends_with('\r')) text_of_line.remove_suffix(1);
    PhpPiece piece;
    piece.line = line;
    const std::size_t blanks = std::min(
        text_of_line.find_first_not_of(" \t\v\f"), text_of_line.size());
    piece.text = text_of_line.substr(blanks);
    piece.start = from + blanks;
    if (from == 0) {
      piece.column = comment.column;
      read_before(text, comment, piece);
      if (doc) piece.content_before = piece.token_before = true;
    } else {
      piece.column = util::saturating_add(
          1, util::count_code_points(text_of_line.substr(0, blanks)));
      // Each line of a block comment is a token of its own; in a doc
      // comment a `*` before the text is one.
      piece.token_before = doc && piece.text.starts_with('*');
    }
    if (last) {
      piece.content_after =
          content_after(text, comment) || (doc && raw.ends_with("*/"));
    }
    pieces.push_back(piece);
    if (last) return pieces;
    from = feed + 1;
    line = util::saturating_add(line, 1);
  }
}

model::Suppression piece_suppression(model::Tool tool, const SourceFile& file,
                                     const comments::Comment& comment,
                                     const PhpPiece& piece) {
  model::Suppression s = suppression_from(tool, file, comment);
  if (comment.line == comment.end_line) return s;
  s.line = piece.line;
  s.end_line = piece.line;
  s.column = piece.column;
  s.raw = std::string(piece.text);
  return s;
}

std::size_t next_php_code(std::string_view text, std::size_t from) {
  std::size_t i = from;
  while (i < text.size()) {
    if (is_php_space(text[i])) {
      ++i;
    } else if (text.substr(i, 2) == "/*") {
      const std::size_t end = text.find("*/", i + 2);
      i = end == std::string_view::npos ? text.size() : end + 2;
    } else if (text.substr(i, 2) == "//" ||
               (text[i] == '#' && text.substr(i, 2) != "#[")) {
      // To the line's end or a closing tag, which is code.
      const std::size_t feed = std::min(text.find('\n', i), text.size());
      const std::size_t close = text.substr(0, feed).find("?>", i);
      i = close == std::string_view::npos ? feed : close;
      if (i == close) return i;
    } else {
      return i;
    }
  }
  return text.size();
}

std::optional<std::uint32_t> php_statement_end(
    std::string_view text, const std::vector<comments::Punct>& puncts,
    std::size_t start) {
  auto p = std::lower_bound(puncts.begin(), puncts.end(), start,
                            [](const comments::Punct& punct, std::size_t at) {
                              return punct.offset < at;
                            });
  std::size_t depth = 0;
  bool in_body = false;  // inside the first `{` outside brackets
  for (; p != puncts.end(); ++p) {
    switch (p->ch) {
      case '(':
      case '[':
        ++depth;
        break;
      case '{':
        if (depth == 0) in_body = true;
        ++depth;
        break;
      case ')':
      case ']':
      case '}':
        if (depth == 0) return p->line;
        --depth;
        if (depth == 0 && in_body && p->ch == '}') {
          const std::size_t next = next_php_code(text, p->offset + 1);
          if (!continues_block(text, next)) return p->line;
          in_body = false;
        }
        break;
      default:  // ';'
        if (depth == 0) return p->line;
        break;
    }
  }
  return std::nullopt;
}

}  // namespace hushtally::tools
