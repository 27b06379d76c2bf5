#include "tools/go_syntax.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "tools/brackets.h"
#include "util/text.h"

namespace hushtally::tools {
namespace {

constexpr std::size_t k_none = std::string_view::npos;

// Go's white space, but for the line feed.
bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\r';
}

bool is_word_byte(unsigned char b) {
  return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') ||
         (b >= '0' && b <= '9') || b == '_' || b >= 0x80;
}

bool is_closer(char c) {
  return c == ')' || c == ']' || c == '}';
}

// The keywords whose `(` opens a group of specs, one on each line, and not
// a list.
bool is_group_keyword(std::string_view word) {
  return word == "var" || word == "const" || word == "type" || word == "import";
}

bool is_keyword(std::string_view word) {
  static constexpr std::string_view k_words[] = {
      "break",     "case",   "chan",    "const",       "continue",
      "default",   "defer",  "else",    "fallthrough", "for",
      "func",      "go",     "goto",    "if",          "import",
      "interface", "map",    "package", "range",       "return",
      "select",    "struct", "switch",  "type",        "var"};
  return std::find(std::begin(k_words), std::end(k_words), word) !=
         std::end(k_words);
}

bool starts_comment(std::string_view text, std::size_t at) {
  return at + 1 < text.size() && text[at] == '/' &&
         (text[at + 1] == '/' || text[at + 1] == '*');
}

}  // namespace

GoSyntax::GoSyntax(const SourceFile& file)
    : text_(file.text), puncts_(file.extraction.puncts) {
  line_starts_.push_back(0);
  for (std::size_t at = text_.find('\n'); at != k_none;
       at = text_.find('\n', at + 1)) {
    line_starts_.push_back(at + 1);
  }
}

std::size_t GoSyntax::offset_of(const comments::Comment& comment) const {
  return static_cast<std::size_t>(comment.raw.data() - text_.data());
}

std::size_t GoSyntax::line_start(std::uint32_t line) const {
  const std::size_t index = std::min<std::size_t>(line, line_starts_.size());
  return line_starts_[index == 0 ? 0 : index - 1];
}

std::uint32_t GoSyntax::line_of(std::size_t offset) const {
  const auto after =
      std::upper_bound(line_starts_.begin(), line_starts_.end(), offset);
  return util::saturate_u32(
      static_cast<std::size_t>(after - line_starts_.begin()));
}

std::size_t GoSyntax::punct_offset(std::size_t index) const {
  return puncts_[index].offset;
}

// The first punct at or after `offset`.
std::size_t GoSyntax::first_punct_at(std::size_t offset) const {
  const auto found =
      std::lower_bound(puncts_.begin(), puncts_.end(), offset,
                       [](const comments::Punct& punct, std::size_t at) {
                         return punct.offset < at;
                       });
  return static_cast<std::size_t>(found - puncts_.begin());
}

std::size_t GoSyntax::comment_end(std::size_t at) const {
  if (text_[at + 1] == '/') {
    const std::size_t feed = text_.find('\n', at);
    return feed == k_none ? text_.size() : feed;
  }
  const std::size_t close = text_.find("*/", at + 2);
  return close == k_none ? text_.size() : close + 2;
}

// The next token from `from` on, which lies in code: past white space and
// comments. The end of the text when there is none.
std::size_t GoSyntax::skip_trivia(std::size_t from) const {
  std::size_t at = std::min(from, text_.size());
  for (;;) {
    while (at < text_.size() && (is_blank(text_[at]) || text_[at] == '\n')) {
      ++at;
    }
    if (!starts_comment(text_, at)) return at;
    at = comment_end(at);
  }
}

bool GoSyntax::starts_word(std::size_t at, std::string_view word) const {
  return text_.substr(at, word.size()) == word &&
         (at + word.size() >= text_.size() ||
          !is_word_byte(static_cast<unsigned char>(text_[at + word.size()])));
}

// Closing brackets, separators and `else` follow a node; none begins there.
bool GoSyntax::starts_no_node(std::size_t at) const {
  if (at >= text_.size()) return true;
  const char c = text_[at];
  return is_closer(c) || c == ',' || c == ';' || c == ':' ||
         starts_word(at, "else");
}

std::size_t GoSyntax::next_node_token(std::size_t from) const {
  std::size_t at = skip_trivia(from);
  while (at < text_.size() && starts_no_node(at)) {
    at = skip_trivia(at + (text_[at] == 'e' ? 4 : 1));
  }
  return at;
}

const GoCommentGroup& GoSyntax::group_of(const comments::Comment& comment) {
  const std::size_t at = offset_of(comment);
  if (!has_group_ || at < group_.start || at >= group_.end) {
    build_group(comment);
  }
  return group_;
}

// Where the block comment that ends with the `*/` at `close` begins: the
// `/*` before it, unless another `*/` comes first, which leaves no comment
// for this one to end. Each search stops at the `*/` before, so searches
// from the directives of a file read each byte once.
std::size_t GoSyntax::block_comment_start(std::size_t close) const {
  for (std::size_t at = close; at >= 2; --at) {
    const std::string_view pair = text_.substr(at - 2, 2);
    if (pair == "/*") return at - 2;
    if (pair == "*/") return k_none;
  }
  return k_none;
}

// Whether code on `line` holds a punct.
bool GoSyntax::has_punct_on(std::uint32_t line) const {
  const auto found =
      std::lower_bound(puncts_.begin(), puncts_.end(), line,
                       [](const comments::Punct& punct, std::uint32_t l) {
                         return punct.line < l;
                       });
  return found != puncts_.end() && found->line == line;
}

// Where the group holding the own-line comment at `first` begins: the
// comment lines right above it belong to it. The line below each begins in
// code, so a line above that begins with `//` is a comment unless a raw
// string or a block comment ended on it, which needs a backquote or `*/`
// and leaves code on the line; a line that ends with `*/` and holds no code
// ends a block comment, which begins at the `/*` before it.
std::size_t GoSyntax::own_line_group_start(std::size_t first) const {
  std::size_t start = first;
  std::uint32_t line = line_of(first);
  while (line > 1) {
    const std::size_t from = line_start(line - 1);
    const std::string_view above =
        text_.substr(from, line_start(line) - 1 - from);
    const std::size_t k = above.find_first_not_of(" \t\r");
    if (k == k_none) break;
    const bool plain = above.find('`') == k_none && above.find("*/") == k_none;
    if (above.substr(k, 2) == "//" && (plain || !has_punct_on(line - 1))) {
      start = from + k;
      --line;
      continue;
    }
    const std::string_view trimmed = util::trim_end(above);
    if (!trimmed.ends_with("*/") || has_punct_on(line - 1)) break;
    const std::size_t open = block_comment_start(from + trimmed.size() - 2);
    if (open == k_none) break;
    const std::uint32_t open_line = line_of(open);
    const std::size_t open_start = line_start(open_line);
    if (text_.substr(open_start, open - open_start)
            .find_first_not_of(" \t\r") != k_none) {
      break;
    }
    bool code = false;
    for (std::uint32_t l = open_line; l < line - 1 && !code; ++l) {
      code = has_punct_on(l);
    }
    if (code) break;
    start = open;
    line = open_line;
  }
  return start;
}

void GoSyntax::build_group(const comments::Comment& comment) {
  // A comment after others on its line is taken to begin its group: the
  // filter may have left those out, and what a scan finds must not depend
  // on what it kept.
  GoCommentGroup group;
  group.trailing = !comment.own_line;
  group.start = offset_of(comment);
  if (!group.trailing) group.start = own_line_group_start(group.start);
  std::size_t at = group.start;
  for (;;) {
    std::size_t end = comment_end(at);
    group.end = end;
    while (end > at + 2 && text_[end - 1] == '\r' && text_[at + 1] == '/') {
      --end;
    }
    group.comments.push_back({text_.substr(at, end - at), line_of(group.end)});
    std::size_t next = group.end;
    while (next < text_.size() && is_blank(text_[next])) ++next;
    if (!group.trailing && next < text_.size() && text_[next] == '\n') {
      ++next;
      while (next < text_.size() && is_blank(text_[next])) ++next;
    }
    if (!starts_comment(text_, next)) break;
    at = next;
  }
  group.line = line_of(group.start);
  group.end_line = line_of(group.end);
  group.column = group.start - line_start(group.line) + 1;
  group_ = std::move(group);
  has_group_ = true;
}

const BracketPairs& GoSyntax::pairs() {
  if (!pairs_) pairs_.emplace(puncts_);
  return *pairs_;
}

// The word that ends just before `end`, blanks between skipped.
std::string_view GoSyntax::word_before(std::size_t end) const {
  while (end > 0 && is_blank(text_[end - 1])) --end;
  std::size_t start = end;
  while (start > 0 &&
         is_word_byte(static_cast<unsigned char>(text_[start - 1]))) {
    --start;
  }
  return text_.substr(start, end - start);
}

// How a node that begins at `token` ends, from what it begins with and the
// punct before it: a case clause at the next clause, an element of a list
// at its `,`, a statement, declaration, spec or field at its `;`; the first
// one in braces or after a colon also at a `,` that ends a line, where it
// is the first element of a composite literal after all; an if, for,
// switch or select statement not at the `;` of its header, only at the one
// Go inserts after its last block.
GoSyntax::Mode GoSyntax::mode_at(std::size_t token, std::size_t first_punct) {
  if (starts_word(token, "case") || starts_word(token, "default")) {
    return Mode::clause;
  }
  if (starts_word(token, "if") || starts_word(token, "for") ||
      starts_word(token, "switch") || starts_word(token, "select")) {
    return Mode::header;
  }
  if (first_punct == 0) return Mode::statement;
  switch (puncts_[first_punct - 1].ch) {
    case '[':
    case ',':
      return Mode::element;
    case '{':
    case ':':
      return Mode::first_in_block;
    case '(':
      return is_group_keyword(word_before(punct_offset(first_punct - 1)))
                 ? Mode::statement
                 : Mode::element;
    default:
      return Mode::statement;
  }
}

// The last line of the outermost node that begins at `token`; absent when
// it runs to the end of the file.
std::optional<std::uint32_t> GoSyntax::node_end(std::size_t token) {
  if (starts_word(token, "package")) return std::nullopt;
  std::size_t first = first_punct_at(token);
  const Mode mode = mode_at(token, first);
  const std::uint32_t line = line_of(token);
  // A clause's own `case` does not end it.
  if (first < puncts_.size() && puncts_[first].ch == 'c' &&
      puncts_[first].line == line && punct_offset(first) == token) {
    ++first;
  }
  return walk_to_end(first, mode, line);
}

std::optional<std::uint32_t> GoSyntax::walk_to_end(std::size_t from, Mode mode,
                                                   std::uint32_t start_line) {
  const std::vector<std::size_t>& pairs = this->pairs().match;
  std::uint32_t last = start_line;
  for (std::size_t j = from; j < puncts_.size(); ++j) {
    const comments::Punct& punct = puncts_[j];
    switch (punct.ch) {
      case '(':
      case '[':
      case '{':
        if (pairs[j] == k_none) return std::nullopt;
        j = pairs[j];
        break;
      case ')':
      case ']':
      case '}':
      case 'c':
        return last;
      case ';':
        if (mode != Mode::header && mode != Mode::clause) return punct.line;
        break;
      case '\n':
        if (mode != Mode::clause) return punct.line;
        break;
      case ',':
        if (mode == Mode::element) return punct.line;
        if (mode == Mode::first_in_block &&
            (j + 1 == puncts_.size() || puncts_[j + 1].line > punct.line)) {
          return punct.line;
        }
        break;
      default:
        break;
    }
    last = std::max(last, puncts_[j].line);
  }
  return last;
}

// The first line of the statement (or other node) that ends just before
// punct `before`: walking back over bracketed code to the separator or
// the opening bracket before it.
std::uint32_t GoSyntax::statement_start(std::size_t before) {
  const std::vector<std::size_t>& pairs = this->pairs().match;
  std::size_t j = before;
  while (j > 0) {
    --j;
    if (is_closer(puncts_[j].ch) && pairs[j] != k_none) {
      j = pairs[j];
      continue;
    }
    std::size_t after = punct_offset(j);
    // A semicolon at a block comment stands at its `/*`.
    after = starts_comment(text_, after) ? comment_end(after) : after + 1;
    return line_of(skip_trivia(after));
  }
  return line_of(skip_trivia(0));
}

std::optional<GoNodeBelow> GoSyntax::node_below(const GoCommentGroup& group) {
  const std::uint32_t next = util::saturating_add(group.end_line, 1);
  if (next <= group.end_line || next > line_starts_.size()) return std::nullopt;
  const std::size_t from = line_start(next);
  const std::size_t line_end =
      next < line_starts_.size() ? line_start(next + 1) - 1 : text_.size();
  const std::size_t at = from + group.column - 1;
  if (at >= line_end) return std::nullopt;
  std::size_t first = from;
  while (first < line_end && is_blank(text_[first])) ++first;
  GoNodeBelow below{{group.line, std::nullopt}};
  std::optional<std::uint32_t> end;
  if (at == first && !starts_comment(text_, at)) {
    if (starts_no_node(at)) return std::nullopt;
    below.whole_file = starts_word(at, "package");
    end = node_end(at);
  } else {
    // Any node counts, not only one that begins a line: a name, a literal,
    // an operand's bracket, and the comment that trails a spec or a field,
    // which go/ast walks as a node of its own (gofmt aligns such comments
    // in one column).
    switch (token_at(from, at)) {
      case Found::nothing:
        return std::nullopt;
      case Found::comment:
        if (!is_spec_or_field(at)) return std::nullopt;
        end = line_of(comment_end(at));
        break;
      case Found::node:
        end = walk_to_end(first_punct_at(at), Mode::element, next);
        break;
    }
  }
  if (end) below.lines.end_line = std::max(*end, group.end_line);
  return below;
}

// The length of the operator at `at`: Go's operators of two and three
// characters are read whole.
std::size_t GoSyntax::operator_length(std::size_t at) const {
  static constexpr std::string_view k_long[] = {
      "<<=", ">>=", "&^=", "...", "<-", ":=", "==", "!=", "<=",
      ">=",  "&&",  "||",  "<<",  ">>", "&^", "+=", "-=", "*=",
      "/=",  "%=",  "&=",  "|=",  "^=", "++", "--"};
  for (const std::string_view op : k_long) {
    if (text_.substr(at, op.size()) == op) return op.size();
  }
  return 1;
}

// What begins at `at` on the line that begins, in code, at `from`.
GoSyntax::Found GoSyntax::token_at(std::size_t from, std::size_t at) const {
  bool operand = false;  // the token before ends an operand
  std::size_t j = from;
  while (j < at) {
    const char c = text_[j];
    std::size_t end = j + 1;
    if (is_blank(c)) {
      j = end;
      continue;
    }
    if (starts_comment(text_, j)) {
      end = comment_end(j);
    } else if (c == '"' || c == '\'') {
      while (end < text_.size() && text_[end] != c && text_[end] != '\n') {
        end += text_[end] == '\\' ? 2u : 1u;
      }
      end = std::min(end + 1, text_.size());
      operand = true;
    } else if (c == '`') {
      end = text_.find('`', j + 1);
      end = end == k_none ? text_.size() : end + 1;
      operand = true;
    } else if (is_word_byte(static_cast<unsigned char>(c))) {
      while (end < text_.size() &&
             is_word_byte(static_cast<unsigned char>(text_[end]))) {
        ++end;
      }
      operand = !is_keyword(text_.substr(j, end - j));
    } else {
      end = j + operator_length(j);
      operand = is_closer(c) ||
                (end == j + 2 && (c == '+' || c == '-') && text_[j + 1] == c);
    }
    if (end > at) return Found::nothing;
    j = end;
  }
  const char c = text_[at];
  if (starts_comment(text_, at)) return Found::comment;
  if (is_word_byte(static_cast<unsigned char>(c))) {
    return starts_word(at, "else") || starts_word(at, "range") ? Found::nothing
                                                               : Found::node;
  }
  if (c == '"' || c == '\'' || c == '`') return Found::node;
  if (operand) return Found::nothing;
  switch (c) {
    case '(':
    case '[':
    case '{':
    case '*':
    case '&':
    case '-':
    case '+':
    case '!':
    case '^':
    case '~':
      return operator_length(at) == 1 ? Found::node : Found::nothing;
    case '<':
      return text_.substr(at, 2) == "<-" ? Found::node : Found::nothing;
    default:
      return Found::nothing;
  }
}

// Whether the code before `offset` on its line is a spec (of a `var`,
// `const`, `type` or `import` declaration) or a field (of a struct or an
// interface), whose trailing comment go/parser attaches to it.
bool GoSyntax::is_spec_or_field(std::size_t offset) {
  const std::size_t k = first_punct_at(offset);
  const std::size_t opener = pairs().enclosing[k];
  if (opener != k_none) {
    const char c = puncts_[opener].ch;
    const std::string_view word = word_before(punct_offset(opener));
    if (c == '(' && is_group_keyword(word)) return true;
    if (c == '{' && (word == "struct" || word == "interface")) return true;
  }
  // A declaration of one spec begins with its keyword.
  std::size_t start = line_start(line_of(offset));
  while (start < offset && is_blank(text_[start])) ++start;
  return starts_word(start, "var") || starts_word(start, "const") ||
         starts_word(start, "type") || starts_word(start, "import");
}

GoNodeLines GoSyntax::attached_node(const GoCommentGroup& group) {
  const std::size_t after = first_punct_at(group.start);
  if (group.trailing) {
    // The semicolon Go inserts at the end of the line, or one written
    // before the group: a statement ends on this line.
    if (after < puncts_.size() && puncts_[after].ch == '\n' &&
        puncts_[after].line == group.line) {
      return {statement_start(after), group.line};
    }
    if (after > 0 && puncts_[after - 1].line == group.line &&
        skip_trivia(punct_offset(after - 1) + 1) >= group.start) {
      if (puncts_[after - 1].ch == ';') {
        return {statement_start(after - 1), group.line};
      }
      if (puncts_[after - 1].ch != '{') return {group.line, group.line};
      const std::size_t next = next_node_token(group.end);
      if (next < text_.size()) return {line_of(next), node_end(next)};
    }
    return {group.line, group.line};
  }
  const std::size_t next = next_node_token(group.end);
  if (next >= text_.size()) return {group.line, group.end_line};
  const bool gap = line_of(next) > util::saturating_add(group.end_line, 1);
  if (gap && after > 0 &&
      util::saturating_add(puncts_[after - 1].line, 1) == group.line) {
    const char before = puncts_[after - 1].ch;
    if (before == ';' || before == '\n') {
      return {statement_start(after - 1), puncts_[after - 1].line};
    }
    if (before != '{')
      return {puncts_[after - 1].line, puncts_[after - 1].line};
  }
  return {line_of(next), node_end(next)};
}

}  // namespace hushtally::tools
