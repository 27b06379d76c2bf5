#include "tools/pylint.h"

#include <algorithm>
#include <array>
#include <utility>

#include "comments/python_blocks.h"
#include "tools/python.h"
#include "tools/registry.h"
#include "util/text.h"

namespace hushtally::tools {
namespace {

constexpr std::size_t k_none = std::string_view::npos;
constexpr std::string_view k_marker = "pylint:";

// Python's \w: a letter, a digit or '_', in any script.
bool is_word_at(std::string_view text, std::size_t at) {
  std::size_t pos = at;
  const char32_t c = util::decode_at(text, pos);
  return c == U'_' || util::is_alphanumeric(c);
}

bool is_word_before(std::string_view text, std::size_t at) {
  if (at == 0) return false;
  const char32_t c = util::decode_before(text, at);
  return c == U'_' || util::is_alphanumeric(c);
}

// Where the pragma text of a `pylint:` at or after `from` starts: after a
// word boundary, the marker and its whitespace; the regex needs one
// character after the marker that is neither ';' nor '#', whitespace
// included.
std::optional<std::pair<std::size_t, std::size_t>> marker_after(
    std::string_view raw, std::size_t from) {
  for (std::size_t at = raw.find(k_marker, from); at != k_none;
       at = raw.find(k_marker, at + 1)) {
    if (is_word_before(raw, at)) continue;
    const std::size_t after = at + k_marker.size();
    if (after >= raw.size() || raw[after] == ';' || raw[after] == '#') {
      continue;
    }
    std::size_t text = after;
    while (text < raw.size()) {
      std::size_t next = text;
      if (!util::is_whitespace(util::decode_at(raw, next))) break;
      text = next;
    }
    // All whitespace up to a terminator: the regex gives back one blank,
    // which holds no token.
    if (text == raw.size() || raw[text] == ';' || raw[text] == '#') {
      text = after;
    }
    return std::pair{at, text};
  }
  return std::nullopt;
}

struct Found {
  std::size_t hash = 0;  // the '#' the match starts at
  std::size_t text = 0;  // its pragma text
};

// OPTION_RGX's choice: a later '#' (the last that has a pragma after it)
// wins over the comment's first.
std::optional<Found> find_pragma(std::string_view raw) {
  const std::size_t first = raw.find('#');
  if (first == k_none || raw.find(k_marker, first) == k_none) {
    return std::nullopt;
  }
  for (std::size_t hash = raw.rfind('#'); hash != k_none && hash > first;
       hash = raw.rfind('#', hash - 1)) {
    if (const auto marker = marker_after(raw, hash + 1)) {
      return Found{hash, marker->second};
    }
  }
  if (const auto marker = marker_after(raw, first + 1)) {
    return Found{first, marker->second};
  }
  return std::nullopt;
}

enum class TokenKind : std::uint8_t { keyword, message, assign };

struct Token {
  TokenKind kind;
  std::string_view text;
};

struct Keyword {
  std::string_view word;
  PylintAction action;
  bool takes_messages;
};

// Longest first, as pylint's alternation has them.
constexpr std::array<Keyword, 7> k_keywords = {{
    {"disable-next", PylintAction::disable_next, true},
    {"disable-msg", PylintAction::disable, true},
    {"disable-all", PylintAction::skip, false},
    {"enable-msg", PylintAction::enable, true},
    {"skip-file", PylintAction::skip, false},
    {"disable", PylintAction::disable, true},
    {"enable", PylintAction::enable, true},
}};

const Keyword* keyword_named(std::string_view word) {
  for (const Keyword& keyword : k_keywords) {
    if (keyword.word == word) return &keyword;
  }
  return nullptr;
}

bool is_message_byte(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
         (c >= 'a' && c <= 'z') || c == '-' || c == '_';
}

// The next token at or after `at` in pylint's TOK_REGEX, which skips what
// it cannot read.
std::optional<Token> next_token(std::string_view text, std::size_t& at) {
  while (at < text.size()) {
    const std::size_t start = at;
    if (!is_word_before(text, start)) {
      for (const Keyword& keyword : k_keywords) {
        const std::size_t end = start + keyword.word.size();
        if (text.substr(start, keyword.word.size()) == keyword.word &&
            (end == text.size() || !is_word_at(text, end))) {
          at = end;
          return Token{TokenKind::keyword, keyword.word};
        }
      }
    }
    std::size_t end = start;
    while (end < text.size() && is_message_byte(text[end])) ++end;
    if (end - start >= 2) {
      at = end;
      return Token{TokenKind::message, text.substr(start, end - start)};
    }
    const char c = text[start];
    if (c == '=') {
      at = start + 1;
      return Token{TokenKind::assign, text.substr(start, 1)};
    }
    if (c == 'C' || c == 'R' || c == 'E' || c == 'I' || c == 'W' || c == 'F') {
      end = start + 1;
      while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
      at = end;
      return Token{TokenKind::message, text.substr(start, end - start)};
    }
    std::size_t next = start;
    util::decode_at(text, next);
    at = next;
  }
  return std::nullopt;
}

// pylint's parse_pragma: the actions up to the first malformed one, each
// kept only once the keyword after it (or the end) shows it complete.
std::vector<PylintPragma> read_pragmas(std::string_view text) {
  std::vector<PylintPragma> pragmas;
  const Keyword* action = nullptr;
  std::vector<std::string> messages;
  bool needs_assign = false;
  const auto emit = [&]() {
    if (messages.empty() && action->takes_messages) return false;
    pragmas.push_back({action->action, std::move(messages)});
    messages.clear();
    return true;
  };
  std::size_t at = 0;
  while (const std::optional<Token> token = next_token(text, at)) {
    if (token->kind == TokenKind::assign) {
      if (!needs_assign) return pragmas;
      needs_assign = false;
    } else if (needs_assign) {
      return pragmas;
    } else if (token->kind == TokenKind::keyword) {
      if (action != nullptr && !emit()) return pragmas;
      action = keyword_named(token->text);
      needs_assign = action->takes_messages;
    } else {
      messages.emplace_back(token->text);
      needs_assign = false;
    }
  }
  if (action != nullptr) (void)emit();
  return pragmas;
}

// Keeps what pylint applies: nothing after a skip, or after a disable
// that names `all`, which skips the file too.
void stop_at_skip(std::vector<PylintPragma>& pragmas) {
  for (std::size_t i = 0; i < pragmas.size(); ++i) {
    PylintPragma& pragma = pragmas[i];
    const bool all = pragma.action == PylintAction::disable &&
                     std::find(pragma.messages.begin(), pragma.messages.end(),
                               "all") != pragma.messages.end();
    if (pragma.action == PylintAction::skip || all) {
      if (all) pragma = {PylintAction::skip, {"all"}};
      pragmas.resize(i + 1);
      return;
    }
  }
}

// Text after a terminator, up to a '#' that begins another directive.
std::string_view reason_text(std::string_view rest) {
  const std::size_t cut = directive_hash(rest);
  return rest.substr(0, cut);
}

}  // namespace

std::optional<PylintDirective> parse_pylint(std::string_view raw) {
  const std::optional<Found> found = find_pragma(raw);
  if (!found) return std::nullopt;
  const std::size_t end =
      std::min(raw.find_first_of(";#", found->text), raw.size());
  std::vector<PylintPragma> pragmas =
      read_pragmas(raw.substr(found->text, end - found->text));
  stop_at_skip(pragmas);
  if (pragmas.empty()) return std::nullopt;
  PylintDirective directive;
  directive.start = found->hash;
  directive.end = end;
  directive.pragmas = std::move(pragmas);
  if (end < raw.size()) {
    const std::string_view rest = raw.substr(end + 1);
    if (raw[end] == ';' || !starts_directive(rest)) {
      const std::string_view reason = reason_text(rest);
      directive.reason = normalize_reason(reason);
      directive.end = end + 1 + reason.size();
    }
  }
  return directive;
}

bool is_pylint_directive(std::string_view text) {
  return util::trim_start(text).starts_with(k_marker);
}

namespace {

using comments::Clause;
using comments::PythonBlocks;
using comments::Statement;

// The messages pylint checks line by line rather than on AST nodes (pylint
// 2.16 with its extensions, by id and by name), sorted. A disable before a
// definition's first statement covers the definition's own line only for
// the others.
constexpr std::string_view k_line_messages[] = {
    "C0301",
    "C0302",
    "C0303",
    "C0304",
    "C0305",
    "C0325",
    "C0327",
    "C0328",
    "C0401",
    "C0402",
    "C0403",
    "C2503",
    "E0001",
    "E0011",
    "E0013",
    "E0014",
    "E0015",
    "E2501",
    "E2502",
    "E2510",
    "E2511",
    "E2512",
    "E2513",
    "E2514",
    "E2515",
    "F0001",
    "F0002",
    "F0010",
    "F0011",
    "I0001",
    "I0010",
    "I0011",
    "I0013",
    "I0020",
    "I0021",
    "I0022",
    "I0023",
    "R0022",
    "R0801",
    "R1701",
    "R1702",
    "R1703",
    "R1704",
    "R1705",
    "R1706",
    "R1707",
    "R1708",
    "R1709",
    "R1710",
    "R1711",
    "R1712",
    "R1713",
    "R1714",
    "R1715",
    "R1716",
    "R1717",
    "R1718",
    "R1719",
    "R1720",
    "R1721",
    "R1722",
    "R1723",
    "R1724",
    "R1725",
    "R1726",
    "R1727",
    "R1728",
    "R1729",
    "R1730",
    "R1731",
    "R1732",
    "R1733",
    "R1734",
    "R1735",
    "R1736",
    "R2044",
    "R5501",
    "W0012",
    "W0301",
    "W0311",
    "W0511",
    "W1401",
    "W1402",
    "W1404",
    "W1405",
    "W1406",
    "anomalous-backslash-in-string",
    "anomalous-unicode-escape-in-string",
    "astroid-error",
    "bad-configuration-section",
    "bad-file-encoding",
    "bad-indentation",
    "bad-inline-option",
    "bad-plugin-value",
    "bidirectional-unicode",
    "chained-comparison",
    "condition-evals-to-constant",
    "config-parse-error",
    "consider-merging-isinstance",
    "consider-swap-variables",
    "consider-using-dict-comprehension",
    "consider-using-generator",
    "consider-using-get",
    "consider-using-in",
    "consider-using-join",
    "consider-using-max-builtin",
    "consider-using-min-builtin",
    "consider-using-set-comprehension",
    "consider-using-sys-exit",
    "consider-using-ternary",
    "consider-using-with",
    "deprecated-pragma",
    "duplicate-code",
    "else-if-used",
    "empty-comment",
    "fatal",
    "file-ignored",
    "fixme",
    "implicit-str-concat",
    "inconsistent-quotes",
    "inconsistent-return-statements",
    "invalid-character-backspace",
    "invalid-character-carriage-return",
    "invalid-character-esc",
    "invalid-character-nul",
    "invalid-character-sub",
    "invalid-character-zero-width-space",
    "invalid-characters-in-docstring",
    "invalid-unicode-codec",
    "line-too-long",
    "locally-disabled",
    "missing-final-newline",
    "mixed-line-endings",
    "no-else-break",
    "no-else-continue",
    "no-else-raise",
    "no-else-return",
    "parse-error",
    "raw-checker-failed",
    "redefined-argument-from-local",
    "redundant-u-string-prefix",
    "simplifiable-condition",
    "simplifiable-if-expression",
    "simplifiable-if-statement",
    "simplify-boolean-expression",
    "stop-iteration-return",
    "super-with-arguments",
    "superfluous-parens",
    "suppressed-message",
    "syntax-error",
    "too-many-lines",
    "too-many-nested-blocks",
    "trailing-comma-tuple",
    "trailing-newlines",
    "trailing-whitespace",
    "unexpected-line-ending-format",
    "unknown-option-value",
    "unnecessary-comprehension",
    "unnecessary-dict-index-lookup",
    "unnecessary-list-index-lookup",
    "unnecessary-semicolon",
    "unrecognized-inline-option",
    "unrecognized-option",
    "use-a-generator",
    "use-dict-literal",
    "use-list-literal",
    "use-symbolic-message-instead",
    "useless-option-value",
    "useless-return",
    "useless-suppression",
    "wrong-spelling-in-comment",
    "wrong-spelling-in-docstring",
};

bool is_node_message(std::string_view message) {
  return !std::binary_search(std::begin(k_line_messages),
                             std::end(k_line_messages), message);
}

// Where an own-line disable reaches, as pylint applies it: the innermost
// node whose lines hold it decides.
struct Reach {
  model::SuppressedRange range;
  std::size_t owner = k_none;  // the statement whose block it is in
};

// Whether `next`, at the indentation of clause header `header`, goes on
// with the same compound statement.
bool continues(const Statement& header, const Statement& next) {
  if (next.indent != header.indent) return false;
  switch (next.clause) {
    case Clause::elif_clause:
    case Clause::else_clause:
    case Clause::except_clause:
    case Clause::finally_clause:
      return true;
    default:
      return false;
  }
}

Reach own_line_reach(const PythonBlocks& blocks, std::uint32_t line,
                     const std::vector<std::string>& messages) {
  const bool from_header =
      std::any_of(messages.begin(), messages.end(), is_node_message);
  // Inside a statement's brackets: to the statement's end.
  if (const auto inside = blocks.statement_at(line)) {
    return {{line, blocks.statement(*inside).last}, *inside};
  }
  const std::size_t next = blocks.first_after(line);
  // Before the module's first statement (its docstring aside), pylint
  // starts the block at the module's top.
  if (next == 0 || (next == 1 && blocks.statement(0).starts_with_string)) {
    return {{from_header ? 1 : line, std::nullopt}, k_none};
  }
  if (!blocks.has(next)) return {{line, std::nullopt}, k_none};
  const Statement after = blocks.statement(next);
  for (std::size_t h = next - 1; h != k_none; h = blocks.parent(h)) {
    const Statement header = blocks.statement(h);
    if (!header.opens_body) continue;
    if (continues(header, after)) return {{line, after.last}, h};
    if (after.indent <= header.indent) continue;
    const std::uint32_t end = blocks.body_end(h);
    const bool before_body =
        h + 1 == next ||
        (h + 2 == next && blocks.statement(h + 1).starts_with_string);
    if ((header.clause == Clause::def || header.clause == Clause::class_def) &&
        before_body && from_header) {
      return {{header.first, end}, h};
    }
    return {{line, end}, h};
  }
  return {{line, std::nullopt}, k_none};
}

// Words that head a clause or a statement, or join expressions, without
// being an AST node of their own on the line.
constexpr std::string_view k_structural_words[] = {
    "and",     "as",     "assert", "async",    "await", "case",
    "class",   "def",    "del",    "elif",     "else",  "except",
    "finally", "for",    "from",   "global",   "if",    "import",
    "in",      "is",     "match",  "nonlocal", "not",   "or",
    "raise",   "return", "try",    "while",    "with",  "yield",
};

bool is_structural(std::string_view word) {
  return std::find(std::begin(k_structural_words), std::end(k_structural_words),
                   word) != std::end(k_structural_words);
}

// The words of `code` in order, with where each ends.
std::string_view word_at(std::string_view code, std::size_t& at) {
  while (at < code.size() && !is_word_at(code, at)) {
    std::size_t next = at;
    util::decode_at(code, next);
    at = next;
  }
  const std::size_t start = at;
  while (at < code.size() && is_word_at(code, at)) {
    std::size_t next = at;
    util::decode_at(code, next);
    at = next;
  }
  return code.substr(start, at - start);
}

// Whether `code` (a line before its comment, its clause words skipped)
// holds a node of pylint's AST: a name, a number or a string.
bool holds_node(std::string_view code) {
  if (code.find_first_of("\"'") != k_none) return true;
  std::size_t at = 0;
  for (std::string_view word = word_at(code, at); !word.empty();
       word = word_at(code, at)) {
    if (!is_structural(word)) return true;
  }
  return false;
}

// `code` after the words a clause header starts with: `async`, the
// keyword, and a definition's name; a def's empty parameter list is a node
// of its own (its arguments), on that line.
std::string_view after_header_words(std::string_view code, Clause clause,
                                    bool& empty_parameters) {
  std::size_t at = 0;
  std::string_view word = word_at(code, at);
  if (word == "async") word = word_at(code, at);
  if (clause == Clause::def || clause == Clause::class_def) {
    word_at(code, at);
    const std::string_view rest = util::trim_start(code.substr(at));
    empty_parameters = clause == Clause::def && rest.starts_with('(') &&
                       util::trim_start(rest.substr(1)).starts_with(')');
  }
  return code.substr(at);
}

// Where a trailing disable reaches: the innermost node on its line, as
// pylint finds it. A line with a name or a literal has its own; a line
// without one belongs to the statement or the clause around it.
// `line` is the comment's, or the one before it when a backslash ends that
// one: pylint takes a pragma after a continuation for the line before.
model::SuppressedRange trailing_reach(const SourceFile& file,
                                      const PythonBlocks& blocks,
                                      const comments::Comment& comment,
                                      std::uint32_t line) {
  const auto at = blocks.statement_at(line);
  if (!at) return this_line(line);
  const Statement statement = blocks.statement(*at);
  std::size_t offset =
      static_cast<std::size_t>(comment.raw.data() - file.text.data());
  std::size_t feed = file.text.rfind('\n', offset);
  if (line != comment.line && feed != k_none && feed > 0) {
    offset = feed;
    feed = file.text.rfind('\n', feed - 1);
  }
  const std::size_t start = feed == k_none ? 0 : feed + 1;
  std::string_view code = util::trim(file.text.substr(start, offset - start));
  if (code.ends_with('\\'))
    code = util::trim_end(code.substr(0, code.size() - 1));
  if (line == statement.first) {
    std::size_t word = 0;
    const std::string_view first = word_at(code, word);
    if (first == "import" || first == "from") {
      return {line, statement.last};
    }
    bool empty_parameters = false;
    if (statement.opens_body) {
      code = after_header_words(code, statement.clause, empty_parameters);
    }
    if (empty_parameters) return this_line(line);
  }
  // A closing bracket first: the node it closes ends on this line.
  if (holds_node(code) || code.starts_with(')') || code.starts_with(']') ||
      code.starts_with('}')) {
    return this_line(line);
  }
  if (!statement.opens_body) return {line, statement.last};
  switch (statement.clause) {
    case Clause::def:
    case Clause::class_def:
      return {statement.first, blocks.body_end(*at)};
    case Clause::else_clause:
    case Clause::try_clause:
    case Clause::finally_clause:
      return this_line(line);
    case Clause::for_loop:
    case Clause::while_loop:
      if (line == statement.first) return this_line(line);
      return {line, blocks.body_end(*at)};
    default:
      return {line, blocks.body_end(*at)};
  }
}

// A disable on a line of its own whose messages an enable in the same
// block has not all turned on again yet.
struct Region {
  std::size_t index = 0;  // into the suppressions found
  std::size_t owner = k_none;
  std::vector<std::string> pending;
};

void enable_in(std::vector<Region>& open,
               std::vector<model::Suppression>& found, std::size_t owner,
               std::uint32_t line, const std::vector<std::string>& enabled) {
  const bool all =
      std::find(enabled.begin(), enabled.end(), "all") != enabled.end();
  std::size_t kept = 0;
  for (Region& region : open) {
    if (region.owner == owner) {
      std::erase_if(region.pending, [&](const std::string& message) {
        return all || std::find(enabled.begin(), enabled.end(), message) !=
                          enabled.end();
      });
    }
    if (region.owner == owner && region.pending.empty()) {
      model::SuppressedRange& range = found[region.index].suppressed;
      if (!range.end_line || *range.end_line >= line) {
        range.end_line = std::max(range.start_line, line - 1);
      }
      continue;
    }
    open[kept++] = std::move(region);
  }
  open.resize(kept);
}

// What every suppression of one directive shares.
model::Suppression from_directive(const SourceFile& file,
                                  const comments::Comment& comment,
                                  const PylintDirective& directive) {
  model::Suppression s = suppression_from(tool_id("pylint"), file, comment);
  s.column = util::saturating_add(
      comment.column,
      util::count_code_points(comment.raw.substr(0, directive.start)));
  s.raw = std::string(util::trim_end(
      comment.raw.substr(directive.start, directive.end - directive.start)));
  s.reason = directive.reason;
  return s;
}

}  // namespace

ScanResult PylintScanner::scan(const SourceFile& file) const {
  std::vector<model::Suppression> found;
  const auto structure = [&]() -> const PythonBlocks& {
    return file.python_blocks();
  };
  std::vector<Region> open;
  for (const comments::Comment& comment : file.extraction.comments) {
    if (comment.raw.find(k_marker) == k_none) continue;
    std::optional<PylintDirective> directive = parse_pylint(comment.raw);
    if (!directive) continue;
    // After a backslash, pylint takes the line for the one before.
    std::uint32_t line = comment.line;
    if (!comment.own_line && line > 1 &&
        structure().continues_line_before(line)) {
      --line;
    }
    for (PylintPragma& pragma : directive->pragmas) {
      if (pragma.action == PylintAction::enable) {
        // A trailing enable turns its messages on for its line alone.
        if (comment.own_line) {
          const std::size_t owner =
              own_line_reach(structure(), line, pragma.messages).owner;
          enable_in(open, found, owner, line, pragma.messages);
        }
        continue;
      }
      model::Suppression s = from_directive(file, comment, *directive);
      s.rules = std::move(pragma.messages);
      switch (pragma.action) {
        case PylintAction::skip:
          s.scope = model::Scope::file;
          s.suppressed = whole_file();
          found.push_back(std::move(s));
          // pylint reads no further: the file is not checked.
          return {std::move(found), {}};
        case PylintAction::disable_next:
          s.scope = model::Scope::next_line;
          s.suppressed = next_line(line);
          break;
        case PylintAction::disable:
          if (comment.own_line) {
            const Reach reach = own_line_reach(structure(), line, s.rules);
            s.scope = model::Scope::block;
            s.suppressed = reach.range;
            open.push_back({found.size(), reach.owner, s.rules});
          } else {
            s.suppressed = trailing_reach(file, structure(), comment, line);
            if (s.suppressed.end_line != s.suppressed.start_line) {
              s.scope = model::Scope::block;
            }
          }
          break;
        case PylintAction::enable:
          break;
      }
      found.push_back(std::move(s));
    }
  }
  return {std::move(found), {}};
}

}  // namespace hushtally::tools
