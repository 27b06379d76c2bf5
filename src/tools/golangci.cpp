#include "tools/golangci.h"

#include <cstddef>
#include <utility>

#include "tools/go_syntax.h"
#include "tools/registry.h"
#include "util/text.h"

namespace hushtally::tools {
namespace {

constexpr std::size_t k_none = std::string_view::npos;

bool is_all(std::string_view name) {
  return name.size() == 3 && util::starts_with_ascii_ci(name, "all");
}

}  // namespace

std::optional<NolintDirective> parse_nolint(std::string_view raw) {
  const std::size_t from = raw.find_first_not_of("/ ");
  if (from == k_none) return std::nullopt;
  std::string_view text = raw.substr(from);
  if (!text.starts_with("nolint")) return std::nullopt;
  const std::string_view after = text.substr(6);
  if (!after.empty() && after[0] != ' ' && after[0] != ':') {
    return std::nullopt;
  }
  NolintDirective directive;
  const std::size_t explanation = after.find("//");
  if (explanation != k_none) {
    directive.reason = normalize_reason(after.substr(explanation + 2));
  }
  // Without the colon the words after `nolint` are no list: every linter.
  if (text.starts_with("nolint:all") || !text.starts_with("nolint:")) {
    return directive;
  }
  std::string_view list =
      after.substr(1, explanation == k_none ? k_none : explanation - 1);
  for (;;) {
    const std::size_t comma = list.find(',');
    const std::string_view name = util::trim(list.substr(0, comma));
    if (is_all(name)) {
      directive.linters.clear();
      return directive;
    }
    if (!name.empty()) directive.linters.emplace_back(name);
    if (comma == k_none) break;
    list.remove_prefix(comma + 1);
  }
  if (directive.linters.empty()) return std::nullopt;
  return directive;
}

bool is_nolint_directive(std::string_view text) {
  // The leading slashes are stripped with the spaces anyway.
  return parse_nolint(text).has_value();
}

ScanResult GolangciScanner::scan(const SourceFile& file) const {
  std::vector<model::Suppression> found;
  // Made on the first directive: most files have none.
  std::optional<GoSyntax> syntax;
  for (const comments::Comment& comment : file.extraction.comments) {
    if (!comment.raw.starts_with("//")) continue;
    std::optional<NolintDirective> directive = parse_nolint(comment.raw);
    if (!directive) continue;
    if (!syntax) syntax.emplace(file);
    const GoCommentGroup& group = syntax->group_of(comment);
    model::Suppression s =
        suppression_from(tool_id("golangci-lint"), file, comment);
    s.rules = std::move(directive->linters);
    s.reason = std::move(directive->reason);
    s.scope = model::Scope::line;
    s.suppressed = {group.line, group.end_line};
    if (const std::optional<GoNodeBelow> below = syntax->node_below(group)) {
      s.suppressed = below->lines;
      if (below->whole_file) {
        s.scope = model::Scope::file;
        s.suppressed = whole_file();
      } else if (!group.trailing) {
        s.scope = model::Scope::next_line;
      }
    }
    found.push_back(std::move(s));
  }
  return {std::move(found), {}};
}

}  // namespace hushtally::tools
