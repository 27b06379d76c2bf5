#include "tools/sqlfluff.h"

#include "tools/regions.h"
#include "tools/registry.h"
#include "util/text.h"

namespace hushtally::tools {
namespace {

std::vector<std::string> rule_list(std::string_view list) {
  std::vector<std::string> rules;
  if (list == "all") return rules;
  for (;;) {
    const std::size_t comma = list.find(',');
    const std::string_view rule = util::trim(list.substr(0, comma));
    if (!rule.empty()) rules.emplace_back(rule);
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return rules;
}

}  // namespace

std::optional<SqlfluffDirective> parse_sqlfluff(std::string_view comment) {
  comment = util::trim(comment);
  if (comment.ends_with("*/"))
    comment = util::trim_end(comment.substr(0, comment.size() - 2));
  if (comment.starts_with("/*")) comment = util::trim_start(comment.substr(2));
  // A MySQL `#` comment loses its marker as a `--` one does.
  if (comment.starts_with('#')) comment.remove_prefix(1);
  // The last piece of a split at `--`, as Python's str.split cuts it.
  std::size_t after = 0;
  std::size_t last = 0;  // where the last `--` stands
  for (std::size_t at = comment.find("--"); at != std::string_view::npos;
       at = comment.find("--", after)) {
    last = at;
    after = at + 2;
  }
  std::string_view piece = util::trim(comment.substr(after));
  // What stood before it, its leading `--` and `--` separators aside.
  std::string reason;
  if (after > 0) {
    std::string_view before = comment.substr(0, last);
    if (before.starts_with("--")) before.remove_prefix(2);
    for (;;) {
      const std::size_t at = before.find("--");
      const std::string_view part = util::trim(before.substr(0, at));
      if (!part.empty()) {
        if (!reason.empty()) reason += ' ';
        reason += part;
      }
      if (at == std::string_view::npos) break;
      before.remove_prefix(at + 2);
    }
  }
  if (!piece.starts_with("noqa")) return std::nullopt;
  piece.remove_prefix(4);
  SqlfluffDirective directive;
  directive.reason = normalize_reason(reason);
  if (piece.empty()) return directive;
  if (!piece.starts_with(':')) return std::nullopt;
  piece = util::trim(piece.substr(1));
  if (piece.empty()) return directive;
  const std::size_t equals = piece.find('=');
  if (equals == std::string_view::npos) {
    if (piece == "disable" || piece == "enable") return std::nullopt;
    directive.rules = rule_list(piece);
    // Rules that name nothing ignore nothing.
    if (directive.rules.empty() && piece != "all") return std::nullopt;
    return directive;
  }
  const std::string_view action = piece.substr(0, equals);
  if (action == "disable") {
    directive.kind = SqlfluffKind::disable;
  } else if (action == "enable") {
    directive.kind = SqlfluffKind::enable;
  } else {
    return std::nullopt;
  }
  const std::string_view list = piece.substr(equals + 1);
  directive.rules = rule_list(list);
  if (directive.rules.empty() && list != "all") return std::nullopt;
  return directive;
}

bool is_sqlfluff_directive(std::string_view text) {
  return parse_sqlfluff(text).has_value();
}

ScanResult SqlfluffScanner::scan(const SourceFile& file) const {
  ScanResult result;
  OpenRegions open;
  for (const comments::Comment& comment : file.extraction.comments) {
    std::optional<SqlfluffDirective> directive = parse_sqlfluff(comment.raw);
    if (!directive) continue;
    if (directive->kind == SqlfluffKind::enable) {
      open.close(result.suppressions, directive->rules, comment.line);
      continue;
    }
    model::Suppression s = suppression_from(tool_id("sqlfluff"), file, comment);
    s.rules = std::move(directive->rules);
    s.reason = std::move(directive->reason);
    if (directive->kind == SqlfluffKind::line) {
      s.scope = model::Scope::line;
      s.suppressed = this_line(comment.line);
      result.suppressions.push_back(std::move(s));
    } else {
      open.open(result.suppressions, std::move(s));
    }
  }
  return result;
}

}  // namespace hushtally::tools
