#include "tools/rust.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>

#include "tools/registry.h"
#include "tools/rust_items.h"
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

// Folds one comma-separated piece of an allow/expect list into `lints`.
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
  if (auto rule = lint_path(piece)) lints.rules.push_back(std::move(*rule));
}

// Calls `take` with each piece of `list` split at the commas outside
// brackets and literals.
template <typename Take>
void for_each_piece(std::string_view list, Take take) {
  tools::for_each_piece(
      list,
      [](std::string_view text, std::size_t at) {
        const auto rest = skip_literal(text.substr(at));
        return rest ? text.size() - rest->size() : at;
      },
      take);
}

// What lies between the parentheses of `name(...)` at the start of `text`,
// which is trimmed at the start; absent for another name, or when the list
// is missing or unclosed.
std::optional<std::string_view> call_list(std::string_view text,
                                          std::string_view name) {
  const auto rest = strip_path_keyword(util::trim_start(text), name);
  if (!rest) return std::nullopt;
  const std::string_view list = util::trim_start(*rest);
  if (list.size() < 2 || list[0] != '(') return std::nullopt;
  const std::size_t close = matching_paren(list);
  if (close == k_none) return std::nullopt;
  return list.substr(1, close - 1);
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

// The comments inside one attribute, found by walking the file's comments
// alongside its attributes (both in text order).
class AttributeComments {
 public:
  explicit AttributeComments(const SourceFile& file) : file_(file) {}

  // The comments of `attribute`, which comes after any attribute asked
  // about before.
  std::span<const comments::Comment> of(const comments::Attribute& attribute) {
    const std::vector<comments::Comment>& all = file_.extraction.comments;
    const std::size_t start = offset_of(attribute.raw);
    const std::size_t end = start + attribute.raw.size();
    while (next_ < all.size() && offset_of(all[next_].raw) < start) ++next_;
    std::size_t last = next_;
    while (last < all.size() && offset_of(all[last].raw) < end) ++last;
    return {all.data() + next_, last - next_};
  }

 private:
  std::size_t offset_of(std::string_view view) const {
    return static_cast<std::size_t>(view.data() - file_.text.data());
  }

  const SourceFile& file_;
  std::size_t next_ = 0;
};

// The attribute's text with each comment in it replaced by a space, kept in
// `buffer` when there are any.
std::string_view text_without_comments(
    const comments::Attribute& attribute,
    std::span<const comments::Comment> inside, std::string& buffer) {
  if (inside.empty()) return attribute.text;
  const char* const text_begin = attribute.text.data();
  const char* const text_end = text_begin + attribute.text.size();
  buffer.clear();
  const char* copied = text_begin;
  for (const comments::Comment& comment : inside) {
    const char* const from = comment.raw.data();
    // A comment between `#` and `[` lies before the text.
    if (from < text_begin) continue;
    buffer.append(copied, from);
    buffer += ' ';
    copied = std::min(from + comment.raw.size(), text_end);
  }
  buffer.append(copied, text_end);
  return buffer;
}

// The words of the comments inside an attribute, as one justification.
std::optional<std::string> comment_reason(
    std::span<const comments::Comment> inside) {
  std::string words;
  for (const comments::Comment& comment : inside) {
    words += comment.text;
    words += ' ';
  }
  return normalize_reason(words);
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

std::optional<std::string> lint_path(std::string_view piece) {
  std::string path;
  std::size_t start = 0;
  for (;;) {
    const std::size_t separator = piece.find("::", start);
    const std::string_view segment = util::trim(
        separator == k_none ? piece.substr(start)
                            : piece.substr(start, separator - start));
    if (!is_lint_segment(segment)) return std::nullopt;
    path += segment;
    if (separator == k_none) return path;
    path += "::";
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
  auto list = call_list(text, "allow");
  if (!list) list = call_list(text, "expect");
  if (!list) return std::nullopt;
  LintAttribute lints;
  for_each_piece(*list,
                 [&](std::string_view piece) { add_piece(piece, lints); });
  if (lints.rules.empty()) return std::nullopt;
  return lints;
}

std::vector<LintAttribute> parse_lint_attributes(std::string_view text) {
  std::vector<LintAttribute> found;
  // Attributes still to read with their depth, the next one last. Each
  // level reads its whole text again, so the depth is bounded to keep an
  // absurd attribute linear.
  std::vector<std::pair<std::string_view, std::size_t>> pending{{text, 0}};
  std::vector<std::string_view> pieces;
  while (!pending.empty()) {
    const auto [attribute, depth] = pending.back();
    pending.pop_back();
    if (auto lints = parse_lint_attribute(attribute)) {
      found.push_back(std::move(*lints));
      continue;
    }
    if (depth == k_max_cfg_attr_depth) continue;
    const auto list = call_list(attribute, "cfg_attr");
    if (!list) continue;
    pieces.clear();
    for_each_piece(*list,
                   [&](std::string_view piece) { pieces.push_back(piece); });
    // The first piece is the predicate.
    for (std::size_t k = pieces.size(); k-- > 1;) {
      pending.emplace_back(pieces[k], depth + 1);
    }
  }
  return found;
}

ScanResult RustScanner::scan(const SourceFile& file) const {
  std::vector<model::Suppression> found;
  // Built on the first lint attribute: most files have none.
  std::optional<RustItems> items;
  AttributeComments attribute_comments(file);
  std::string buffer;
  for (const comments::Attribute& attribute : file.extraction.attributes) {
    const std::span<const comments::Comment> inside =
        attribute_comments.of(attribute);
    std::vector<LintAttribute> lists =
        parse_lint_attributes(text_without_comments(attribute, inside, buffer));
    if (lists.empty()) continue;
    if (!items) items.emplace(file.text, file.extraction);
    model::Scope scope = model::Scope::next_line;
    model::SuppressedRange suppressed;
    if (!attribute.inner) {
      suppressed = items->outer(attribute);
    } else if (const auto block = items->inner(attribute)) {
      scope = model::Scope::block;
      suppressed = *block;
    } else {
      scope = model::Scope::file;
      suppressed = whole_file();
    }
    for (LintAttribute& lints : lists) {
      model::Suppression s = suppression_from(tool_id("rust"), file, attribute);
      s.rules = std::move(lints.rules);
      s.reason =
          lints.reason ? std::move(lints.reason) : comment_reason(inside);
      s.scope = scope;
      s.suppressed = suppressed;
      found.push_back(std::move(s));
    }
  }
  return {std::move(found), {}};
}

}  // namespace hushtally::tools
