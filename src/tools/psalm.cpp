#include "tools/psalm.h"

#include <algorithm>
#include <utility>

#include "tools/php_code.h"
#include "tools/registry.h"
#include "util/text.h"

namespace hushtally::tools {
namespace {

constexpr std::string_view k_tag = "@psalm-suppress";

bool is_issue_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
         (c >= '0' && c <= '9') || c == '_' || c == '-';
}

bool is_blank(char c) {
  return c == ' ' || c == '\t';
}

// The lines the doc comment `comment` stands before: the next code's line
// to the end of what begins there.
model::SuppressedRange covered(const SourceFile& file,
                               const comments::Comment& comment) {
  const std::string_view text = file.text;
  const auto end = static_cast<std::size_t>(comment.raw.data() - text.data()) +
                   comment.raw.size();
  const std::size_t code = next_php_code(text, end);
  const std::uint32_t first = util::saturating_add(
      comment.end_line,
      util::saturate_u32(static_cast<std::size_t>(
          std::count(text.begin() + static_cast<std::ptrdiff_t>(end),
                     text.begin() + static_cast<std::ptrdiff_t>(code), '\n'))));
  if (code >= text.size()) return next_line(comment.end_line);
  const std::optional<std::uint32_t> last =
      php_statement_end(text, file.extraction.puncts, code);
  return {first, last ? std::optional(std::max(*last, first)) : std::nullopt};
}

}  // namespace

std::optional<PsalmSuppress> parse_psalm(std::string_view line) {
  std::string_view rest = util::trim_start(line);
  if (rest.starts_with("/**")) {
    rest.remove_prefix(3);
  } else if (rest.starts_with('*')) {
    rest.remove_prefix(1);
  }
  rest = util::trim_start(rest);
  if (!rest.starts_with(k_tag)) return std::nullopt;
  rest.remove_prefix(k_tag.size());
  if (rest.empty() || !is_blank(rest[0])) return std::nullopt;
  PsalmSuppress tag;
  bool all = false;
  for (;;) {
    std::size_t k = 0;
    while (k < rest.size() && is_blank(rest[k])) ++k;
    std::size_t end = k;
    while (end < rest.size() && is_issue_char(rest[end])) ++end;
    if (end == k) break;
    const std::string_view issue = rest.substr(k, end - k);
    if (issue == "all") {
      all = true;
    } else {
      tag.issues.emplace_back(issue);
    }
    rest.remove_prefix(end);
    std::size_t comma = 0;
    while (comma < rest.size() && is_blank(rest[comma])) ++comma;
    if (comma >= rest.size() || rest[comma] != ',') break;
    rest.remove_prefix(comma + 1);
  }
  if (tag.issues.empty() && !all) return std::nullopt;
  if (all) tag.issues.clear();
  if (rest.ends_with("*/")) rest.remove_suffix(2);
  tag.reason = normalize_reason(rest);
  return tag;
}

ScanResult PsalmScanner::scan(const SourceFile& file) const {
  std::vector<model::Suppression> found;
  for (const comments::Comment& comment : file.extraction.comments) {
    const std::string_view raw = comment.raw;
    if (raw.size() < 4 || !raw.starts_with("/**") ||
        !util::starts_with_whitespace(raw.substr(3)) ||
        raw.find(k_tag) == std::string_view::npos) {
      continue;
    }
    std::optional<model::SuppressedRange> range;
    for (const PhpPiece& piece : php_comment_pieces(file.text, comment)) {
      std::optional<PsalmSuppress> tag = parse_psalm(piece.text);
      if (!tag) continue;
      if (!range) range = covered(file, comment);
      model::Suppression s = suppression_from(tool_id("psalm"), file, comment);
      // Each tag is a suppression of its own, at its place.
      const std::size_t at = piece.text.find(k_tag);
      s.line = piece.line;
      s.end_line = piece.line;
      s.column = util::saturating_add(
          piece.column, util::count_code_points(piece.text.substr(0, at)));
      std::string_view own = util::trim_end(piece.text.substr(at));
      if (own.ends_with("*/"))
        own = util::trim_end(own.substr(0, own.size() - 2));
      s.raw = std::string(own);
      s.scope = model::Scope::next_line;
      s.suppressed = *range;
      s.rules = std::move(tag->issues);
      s.reason = std::move(tag->reason);
      found.push_back(std::move(s));
    }
  }
  return {std::move(found), {}};
}

}  // namespace hushtally::tools
