#include "tools/phpstan.h"

#include <algorithm>
#include <utility>

#include "tools/php_code.h"
#include "tools/registry.h"
#include "util/text.h"

namespace hushtally::tools {
namespace {

constexpr std::size_t k_none = std::string_view::npos;

bool is_alnum(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
         (c >= '0' && c <= '9');
}

bool is_blank(char c) {
  return c == ' ' || c == '\t';
}

// Where the list ends: the text's end, a `*/`, or a line's end.
bool at_end(std::string_view text, std::size_t at) {
  return at >= text.size() || text[at] == '\n' || text[at] == '\r' ||
         text.substr(at, 2) == "*/";
}

std::optional<PhpstanDirective> identifiers(std::string_view text,
                                            std::size_t at) {
  if (at >= text.size() || !is_blank(text[at])) return std::nullopt;
  PhpstanDirective d;
  std::string comments;
  for (;;) {
    while (at < text.size() && is_blank(text[at])) ++at;
    // An identifier: alphanumeric at both ends, dots between.
    const std::size_t start = at;
    while (at < text.size() && (is_alnum(text[at]) || text[at] == '.')) ++at;
    while (at > start && text[at - 1] == '.') --at;
    if (at == start || text[start] == '.') return std::nullopt;
    d.identifiers.emplace_back(text.substr(start, at - start));
    while (at < text.size() && is_blank(text[at])) ++at;
    if (at < text.size() && text[at] == '(') {
      std::size_t depth = 0;
      const std::size_t open = at;
      for (; at < text.size(); ++at) {
        if (text[at] == '(') ++depth;
        if (text[at] == ')' && --depth == 0) break;
      }
      if (at >= text.size()) return std::nullopt;
      if (!comments.empty()) comments += "; ";
      comments += text.substr(open + 1, at - open - 1);
      ++at;
      while (at < text.size() && is_blank(text[at])) ++at;
    }
    if (at_end(text, at)) break;
    if (text[at] != ',') return std::nullopt;
    ++at;
  }
  d.reason = normalize_reason(comments);
  return d;
}

// The line after the comment's last on which code starts, if any.
std::uint32_t next_code_line(std::string_view text,
                             const comments::Comment& comment) {
  const auto end = static_cast<std::size_t>(comment.raw.data() - text.data()) +
                   comment.raw.size();
  const std::size_t code = next_php_code(text, end);
  return util::saturating_add(
      comment.end_line,
      util::saturate_u32(static_cast<std::size_t>(
          std::count(text.begin() + static_cast<std::ptrdiff_t>(end),
                     text.begin() + static_cast<std::ptrdiff_t>(code), '\n'))));
}

}  // namespace

std::optional<PhpstanDirective> parse_phpstan(std::string_view raw) {
  if (raw.find("@phpstan-ignore-next-line") != k_none) {
    return PhpstanDirective{PhpstanKind::next_line, {}, {}};
  }
  if (raw.find("@phpstan-ignore-line") != k_none) {
    return PhpstanDirective{PhpstanKind::line, {}, {}};
  }
  constexpr std::string_view keyword = "@phpstan-ignore";
  const std::size_t at = raw.find(keyword);
  if (at == k_none) return std::nullopt;
  return identifiers(raw, at + keyword.size());
}

ScanResult PhpstanScanner::scan(const SourceFile& file) const {
  std::vector<model::Suppression> found;
  for (const comments::Comment& comment : file.extraction.comments) {
    std::optional<PhpstanDirective> d = parse_phpstan(comment.raw);
    if (!d) continue;
    model::Suppression s = suppression_from(tool_id("phpstan"), file, comment);
    switch (d->kind) {
      case PhpstanKind::next_line:
        s.scope = model::Scope::next_line;
        s.suppressed = next_line(comment.end_line);
        break;
      case PhpstanKind::line:
        s.scope = model::Scope::line;
        s.suppressed = this_line(comment.end_line);
        break;
      case PhpstanKind::identifiers: {
        const std::uint32_t next = util::saturating_add(comment.end_line, 1);
        if (!comment.own_line) {
          s.scope = model::Scope::line;
          s.suppressed = this_line(comment.line);
        } else if (next_code_line(file.text, comment) == next) {
          s.scope = model::Scope::next_line;
          s.suppressed = next_line(comment.end_line);
        } else {
          s.scope = model::Scope::line;
          s.suppressed = this_line(comment.end_line);
        }
        break;
      }
    }
    s.rules = std::move(d->identifiers);
    s.reason = std::move(d->reason);
    found.push_back(std::move(s));
  }
  return {std::move(found), {}};
}

}  // namespace hushtally::tools
