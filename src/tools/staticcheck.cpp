#include "tools/staticcheck.h"

#include <cstddef>
#include <utility>

#include "tools/go_syntax.h"
#include "tools/registry.h"

namespace hushtally::tools {
namespace {

constexpr std::size_t k_none = std::string_view::npos;
constexpr std::string_view k_prefix = "//lint:";

// The text up to the first space, and the rest after it (absent when there
// is no space).
std::pair<std::string_view, std::optional<std::string_view>> first_field(
    std::string_view text) {
  const std::size_t space = text.find(' ');
  if (space == k_none) return {text, std::nullopt};
  return {text.substr(0, space), text.substr(space + 1)};
}

}  // namespace

std::optional<LintDirective> parse_lint_directive(std::string_view raw) {
  if (!raw.starts_with(k_prefix)) return std::nullopt;
  const auto [command, arguments] = first_field(raw.substr(k_prefix.size()));
  LintDirective directive;
  if (command == "file-ignore") {
    directive.file = true;
  } else if (command != "ignore") {
    return std::nullopt;
  }
  if (!arguments) return std::nullopt;
  const auto [checks, reason] = first_field(*arguments);
  if (!reason) return std::nullopt;
  std::string_view list = checks;
  for (;;) {
    const std::size_t comma = list.find(',');
    const std::string_view check = list.substr(0, comma);
    if (!check.empty()) directive.checks.emplace_back(check);
    if (comma == k_none) break;
    list.remove_prefix(comma + 1);
  }
  if (directive.checks.empty()) return std::nullopt;
  directive.reason = normalize_reason(*reason);
  return directive;
}

bool is_lint_directive(std::string_view text) {
  return text.starts_with(k_prefix.substr(2)) &&
         parse_lint_directive(std::string(k_prefix.substr(0, 2)) +
                              std::string(text))
             .has_value();
}

ScanResult StaticcheckScanner::scan(const SourceFile& file) const {
  std::vector<model::Suppression> found;
  std::optional<GoSyntax> syntax;
  for (const comments::Comment& comment : file.extraction.comments) {
    std::optional<LintDirective> directive = parse_lint_directive(comment.raw);
    if (!directive) continue;
    model::Suppression s =
        suppression_from(tool_id("staticcheck"), file, comment);
    s.rules = std::move(directive->checks);
    s.reason = std::move(directive->reason);
    if (directive->file) {
      s.scope = model::Scope::file;
      s.suppressed = whole_file();
    } else {
      if (!syntax) syntax.emplace(file);
      const GoCommentGroup& group = syntax->group_of(comment);
      const std::uint32_t line = syntax->attached_node(group).start_line;
      s.scope = group.trailing ? model::Scope::line : model::Scope::next_line;
      s.suppressed = this_line(line);
    }
    found.push_back(std::move(s));
  }
  return {std::move(found), {}};
}

}  // namespace hushtally::tools
