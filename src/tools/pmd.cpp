#include "tools/pmd.h"

#include <utility>
#include <vector>

#include "tools/registry.h"
#include "util/text.h"

namespace hushtally::tools {
namespace {

constexpr std::string_view k_marker = "NOPMD";

}  // namespace

std::optional<std::optional<std::string>> parse_nopmd(std::string_view text) {
  const std::size_t at = text.find(k_marker);
  if (at == std::string_view::npos) return std::nullopt;
  std::string_view rest = util::trim_start(text.substr(at + k_marker.size()));
  while (!rest.empty() && (rest.front() == '-' || rest.front() == ':')) {
    rest = util::trim_start(rest.substr(1));
  }
  return normalize_reason(rest);
}

bool is_pmd_directive(std::string_view text) {
  return util::trim_start(text).starts_with(k_marker);
}

ScanResult PmdScanner::scan(const SourceFile& file) const {
  std::vector<model::Suppression> found;
  for (const comments::Comment& comment : file.extraction.comments) {
    if (comment.kind != comments::CommentKind::line) continue;
    std::optional<std::optional<std::string>> reason =
        parse_nopmd(comment.text);
    if (!reason) continue;
    model::Suppression s = suppression_from(tool_id("pmd"), file, comment);
    s.scope = model::Scope::line;
    s.suppressed = this_line(comment.line);
    s.reason = std::move(*reason);
    found.push_back(std::move(s));
  }
  return {std::move(found), {}};
}

}  // namespace hushtally::tools
