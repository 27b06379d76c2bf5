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
  const std::size_t end = std::min(raw.find_first_of(";#", found->text), raw.size());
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

Reach own_line_reach(const PythonBlocks& blocks, std::uint32_t line) {
  const std::vector<Statement>& all = blocks.statements();
  // Inside a statement's brackets: to the statement's end.
  if (const auto inside = blocks.statement_at(line)) {
    return {{line, all[*inside].last}, *inside};
  }
  const std::size_t next = blocks.first_after(line);
  // Before the module's first statement (its docstring aside), pylint
  // starts the block at the module's top.
  if (next == 0 || (next == 1 && all[0].starts_with_string)) {
    return {{1, std::nullopt}, k_none};
  }
  if (next == all.size()) return {{line, std::nullopt}, k_none};
  const Statement& after = all[next];
  for (std::size_t h = next - 1; h != k_none; h = blocks.parent(h)) {
    const Statement& header = all[h];
    if (!header.opens_body) continue;
    if (continues(header, after)) return {{line, after.last}, h};
    if (after.indent <= header.indent) continue;
    const std::uint32_t end = blocks.body_end(h);
    const bool before_body =
        h + 1 == next ||
        (h + 2 == next && all[h + 1].starts_with_string);
    if ((header.clause == Clause::def || header.clause == Clause::class_def) &&
        before_body) {
      return {{header.first, end}, h};
    }
    return {{line, end}, h};
  }
  return {{line, std::nullopt}, k_none};
}

// Whether the code of a header line, before its comment, is a class with
// no bases or a bare except: pylint finds no node on that line below the
// clause itself, which then takes the disable for its whole block.
bool takes_trailing_for_block(std::string_view code, Clause clause) {
  std::string_view t = util::trim(code);
  if (clause == Clause::except_clause) {
    t.remove_prefix(std::min<std::size_t>(6, t.size()));
    return util::trim(t) == ":";
  }
  if (clause != Clause::class_def) return false;
  t.remove_prefix(std::min<std::size_t>(5, t.size()));
  t = util::trim_start(t);
  std::size_t name = 0;
  while (name < t.size() && is_word_at(t, name)) {
    std::size_t next = name;
    util::decode_at(t, next);
    name = next;
  }
  t = util::trim_start(t.substr(name));
  if (t.starts_with('(')) {
    t = util::trim_start(t.substr(1));
    if (!t.starts_with(')')) return false;
    t = util::trim_start(t.substr(1));
  }
  return t == ":";
}

model::SuppressedRange trailing_reach(const SourceFile& file,
                                      const PythonBlocks& blocks,
                                      const comments::Comment& comment) {
  const std::uint32_t line = comment.line;
  const auto at = blocks.statement_at(line);
  if (!at) return this_line(line);
  const Statement& statement = blocks.statements()[*at];
  if (!statement.opens_body || statement.first != line ||
      statement.last != line) {
    return this_line(line);
  }
  const auto offset =
      static_cast<std::size_t>(comment.raw.data() - file.text.data());
  const std::size_t feed = file.text.rfind('\n', offset);
  const std::size_t start = feed == k_none ? 0 : feed + 1;
  if (!takes_trailing_for_block(file.text.substr(start, offset - start),
                                statement.clause)) {
    return this_line(line);
  }
  return {line, blocks.body_end(*at)};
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
  std::optional<PythonBlocks> blocks;
  const auto structure = [&]() -> const PythonBlocks& {
    if (!blocks) blocks.emplace(file.text);
    return *blocks;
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
          const std::size_t owner = own_line_reach(structure(), line).owner;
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
            const Reach reach = own_line_reach(structure(), line);
            s.scope = model::Scope::block;
            s.suppressed = reach.range;
            open.push_back({found.size(), reach.owner, s.rules});
          } else if (line != comment.line) {
            s.suppressed = this_line(line);
          } else {
            s.suppressed = trailing_reach(file, structure(), comment);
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
