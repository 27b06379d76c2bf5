#include "tools/rust.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "util/text.h"

namespace hushtally::tools {
namespace {

constexpr std::size_t k_none = std::string_view::npos;

// Like strip_keyword, except that ':' rather than '-' continues the word, so
// `allow::x` is a path of its own and not the allow attribute.
std::optional<std::string_view> strip_path_keyword(std::string_view text,
                                                   std::string_view keyword) {
  if (text.substr(0, keyword.size()) != keyword) return std::nullopt;
  const std::string_view rest = text.substr(keyword.size());
  if (rest.empty()) return rest;
  if (rest[0] == '_' || rest[0] == ':') return std::nullopt;
  std::size_t pos = 0;
  if (util::is_alphanumeric(util::decode_at(rest, pos))) return std::nullopt;
  return rest;
}

// Index of the '"' that closes a quoted string whose body starts at `from`;
// a backslash takes the next character along.
std::size_t quote_terminator(std::string_view text, std::size_t from) {
  for (std::size_t pos = from; pos < text.size(); ++pos) {
    if (text[pos] == '\\') {
      ++pos;
    } else if (text[pos] == '"') {
      return pos;
    }
  }
  return k_none;
}

struct RawOpening {
  std::size_t hashes = 0;
  std::size_t body = 0;  // index just after the opening quote
};

// The r, '#'s and quote that open a raw string at the start of `text`.
std::optional<RawOpening> raw_opening(std::string_view text) {
  if (text.empty() || text[0] != 'r') return std::nullopt;
  std::size_t pos = 1;
  while (pos < text.size() && text[pos] == '#') ++pos;
  if (pos >= text.size() || text[pos] != '"') return std::nullopt;
  return RawOpening{pos - 1, pos + 1};
}

// Index of the '"' followed by `hashes` '#' that closes a raw string.
std::size_t raw_terminator(std::string_view text, std::size_t from,
                           std::size_t hashes) {
  for (std::size_t pos = text.find('"', from); pos != k_none;
       pos = text.find('"', pos + 1)) {
    const std::string_view after = text.substr(pos + 1);
    if (after.size() >= hashes &&
        after.substr(0, hashes).find_first_not_of('#') == k_none) {
      return pos;
    }
  }
  return k_none;
}

// The unresolved value of a reason, from `value` (what follows the '=');
// absent when it is not a complete string literal.
std::optional<std::string_view> reason_literal(std::string_view value) {
  if (value.size() > 1 && value[0] == '"') {
    const std::size_t end = quote_terminator(value, 1);
    if (end == k_none) return std::nullopt;
    return value.substr(1, end - 1);
  }
  const std::optional<RawOpening> raw = raw_opening(value);
  if (!raw) return std::nullopt;
  const std::size_t end = raw_terminator(value, raw->body, raw->hashes);
  if (end == k_none) return std::nullopt;
  return value.substr(raw->body, end - raw->body);
}

// Index of the ')' that closes the '(' at the start of `list`; parentheses
// inside string literals do not count.
std::size_t matching_paren(std::string_view list) {
  std::size_t depth = 1;
  std::size_t pos = 1;
  while (pos < list.size()) {
    if (const auto rest = skip_literal(list.substr(pos))) {
      if (rest->empty()) return k_none;
      pos = list.size() - rest->size();
      continue;
    }
    if (list[pos] == '(') {
      ++depth;
    } else if (list[pos] == ')' && --depth == 0) {
      return pos;
    }
    ++pos;
  }
  return k_none;
}

// Folds one comma-separated piece of the list into `lints`.
void add_piece(std::string_view piece, LintAttribute& lints) {
  piece = util::trim(piece);
  if (const auto after = strip_path_keyword(piece, "reason")) {
    const std::string_view rest = util::trim_start(*after);
    if (!rest.empty() && rest[0] == '=') {
      // Each reason replaces the one before; one without a usable value
      // leaves the attribute without a reason.
      const auto literal = reason_literal(util::trim_start(rest.substr(1)));
      lints.reason =
          literal ? normalize_reason(resolve_escapes(*literal)) : std::nullopt;
      return;
    }
  }
  if (!piece.empty() && is_lint_path(piece)) lints.rules.emplace_back(piece);
}

// Splits `list` at the commas outside brackets and literals.
LintAttribute parse_list(std::string_view list) {
  LintAttribute lints;
  std::size_t depth = 0;
  std::size_t start = 0;
  std::size_t pos = 0;
  while (pos < list.size()) {
    if (const auto rest = skip_literal(list.substr(pos))) {
      pos = list.size() - rest->size();
      continue;
    }
    switch (list[pos]) {
      case '(':
      case '[':
      case '{':
        ++depth;
        break;
      case ')':
      case ']':
      case '}':
        if (depth > 0) --depth;
        break;
      case ',':
        if (depth == 0) {
          add_piece(list.substr(start, pos - start), lints);
          start = pos + 1;
        }
        break;
      default:
        break;
    }
    ++pos;
  }
  add_piece(list.substr(start), lints);
  return lints;
}

bool is_lint_segment(std::string_view segment) {
  if (segment.substr(0, 2) == "r#") segment.remove_prefix(2);
  if (segment.empty()) return false;
  if (segment[0] >= '0' && segment[0] <= '9') return false;
  std::size_t pos = 0;
  while (pos < segment.size()) {
    if (segment[pos] == '_') {
      ++pos;
    } else if (!util::is_alphanumeric(util::decode_at(segment, pos))) {
      return false;
    }
  }
  return true;
}

model::Suppression attribute_suppression(const SourceFile& file,
                                         const comments::Attribute& attribute) {
  model::Suppression s;
  s.tool = model::Tool::rust;
  s.path = file.path;
  s.line = attribute.line;
  s.end_line = attribute.end_line;
  s.column = attribute.column;
  s.raw = std::string(attribute.raw);
  return s;
}

}  // namespace

std::optional<std::string_view> skip_literal(std::string_view text) {
  if (!text.empty() && text[0] == '"') {
    const std::size_t end = quote_terminator(text, 1);
    if (end == k_none) return std::nullopt;
    return text.substr(end + 1);
  }
  const std::optional<RawOpening> raw = raw_opening(text);
  if (!raw) return std::nullopt;
  const std::size_t end = raw_terminator(text, raw->body, raw->hashes);
  if (end == k_none) return std::nullopt;
  return text.substr(end + 1 + raw->hashes);
}

bool is_lint_path(std::string_view piece) {
  std::size_t start = 0;
  for (;;) {
    const std::size_t separator = piece.find("::", start);
    const std::string_view segment =
        separator == k_none ? piece.substr(start)
                            : piece.substr(start, separator - start);
    if (!is_lint_segment(segment)) return false;
    if (separator == k_none) return true;
    start = separator + 2;
  }
}

std::string resolve_escapes(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  std::size_t pos = 0;
  while (pos < value.size()) {
    const char c = value[pos++];
    if (c != '\\' || pos == value.size()) {
      out += c;
      continue;
    }
    const char escaped = value[pos++];
    switch (escaped) {
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      case 't':
        out += '\t';
        break;
      case '0':
        out += '\0';
        break;
      case '\r':
        // A file with CR LF line ends continues the line the same way.
        if (pos == value.size() || value[pos] != '\n') {
          out += escaped;
          break;
        }
        ++pos;
        pos += util::leading_whitespace(value.substr(pos));
        break;
      case '\n':
        pos += util::leading_whitespace(value.substr(pos));
        break;
      default:
        out += escaped;
        break;
    }
  }
  return out;
}

std::optional<LintAttribute> parse_lint_attribute(std::string_view text) {
  const std::string_view trimmed = util::trim_start(text);
  auto rest = strip_path_keyword(trimmed, "allow");
  if (!rest) rest = strip_path_keyword(trimmed, "expect");
  if (!rest) return std::nullopt;
  const std::string_view list = util::trim_start(*rest);
  if (list.size() < 2 || list[0] != '(') return std::nullopt;
  const std::size_t close = matching_paren(list);
  if (close == k_none) return std::nullopt;
  LintAttribute lints = parse_list(list.substr(1, close - 1));
  if (lints.rules.empty()) return std::nullopt;
  return lints;
}

ItemEnds::ItemEnds(const std::vector<comments::Punct>& puncts)
    : puncts_(puncts), ends_(puncts.size() + 1, k_open) {
  // The walk from an opener at depth 0 comes back to depth 0 at its
  // matching closer (by count, whatever the kinds); matching from the right
  // finds that closer when the opener is reached, and the walk's result
  // after the closer is already known.
  std::vector<std::size_t> closers;
  for (std::size_t i = puncts.size(); i-- > 0;) {
    const comments::Punct& punct = puncts[i];
    switch (punct.ch) {
      case ';':
        ends_[i] = punct.line;
        break;
      case '}':
        // At depth 0 it closes the block that holds an attributed field or
        // match arm; reached as a match, it closes the item's own body.
        closers.push_back(i);
        ends_[i] = punct.line;
        break;
      case ')':
      case ']':
        closers.push_back(i);
        ends_[i] = k_open;
        break;
      case '(':
      case '[':
      case '{': {
        if (closers.empty()) {
          ends_[i] = k_open;
          break;
        }
        const std::size_t match = closers.back();
        closers.pop_back();
        ends_[i] =
            puncts[match].ch == '}' ? puncts[match].line : ends_[match + 1];
        break;
      }
      default:
        ends_[i] = ends_[i + 1];
        break;
    }
  }
}

std::optional<std::uint32_t> ItemEnds::after(std::uint32_t line,
                                             std::uint32_t column) const {
  using Position = std::pair<std::uint32_t, std::uint32_t>;
  const auto first = std::lower_bound(
      puncts_.begin(), puncts_.end(), Position{line, column},
      [](const comments::Punct& punct, const Position& position) {
        return Position{punct.line, punct.column} < position;
      });
  const std::uint32_t end =
      ends_[static_cast<std::size_t>(first - puncts_.begin())];
  if (end == k_open) return std::nullopt;
  return end;
}

ScanResult RustScanner::scan(const SourceFile& file) const {
  std::vector<model::Suppression> found;
  // Built on the first outer attribute: most files have none.
  std::optional<ItemEnds> item_ends;
  for (const comments::Attribute& attribute : file.extraction.attributes) {
    std::optional<LintAttribute> lints = parse_lint_attribute(attribute.text);
    if (!lints) continue;
    model::Suppression s = attribute_suppression(file, attribute);
    s.rules = std::move(lints->rules);
    s.reason = std::move(lints->reason);
    if (attribute.inner) {
      s.scope = model::Scope::file;
      s.suppressed = whole_file();
    } else {
      s.scope = model::Scope::next_line;
      if (!item_ends) item_ends.emplace(file.extraction.puncts);
      s.suppressed = {attribute.line, item_ends->after(attribute.end_line,
                                                       attribute.end_column)};
    }
    found.push_back(std::move(s));
  }
  return {std::move(found), {}};
}

}  // namespace hushtally::tools
