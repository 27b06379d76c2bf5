#include "tools/yamllint.h"

#include "tools/regions.h"
#include "tools/registry.h"
#include "util/text.h"

namespace hushtally::tools {
namespace {

bool is_space(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

// `#`, blanks, `yamllint disable-file` and blanks: the whole first line.
bool is_disable_file(std::string_view line) {
  if (!line.starts_with('#')) return false;
  std::size_t i = 1;
  while (i < line.size() && is_space(line[i])) ++i;
  line.remove_prefix(i);
  if (!line.starts_with("yamllint disable-file")) return false;
  line.remove_prefix(21);
  for (const char c : line) {
    if (!is_space(c)) return false;
  }
  return true;
}

}  // namespace

std::optional<YamllintDirective> parse_yamllint(std::string_view comment) {
  constexpr std::pair<std::string_view, YamllintKind> k_kinds[] = {
      {"# yamllint disable-line", YamllintKind::disable_line},
      {"# yamllint disable", YamllintKind::disable},
      {"# yamllint enable", YamllintKind::enable},
  };
  std::size_t end = comment.size();
  while (end > 0 && is_space(comment[end - 1])) --end;
  for (const auto& [prefix, kind] : k_kinds) {
    if (!comment.starts_with(prefix)) continue;
    std::string_view rest = comment.substr(prefix.size(), end - prefix.size());
    YamllintDirective directive{kind, {}};
    // ( rule:\S+)* up to the trailing whitespace.
    while (!rest.empty()) {
      if (!rest.starts_with(" rule:")) return std::nullopt;
      rest.remove_prefix(6);
      std::size_t word = 0;
      while (word < rest.size() && !is_space(rest[word])) ++word;
      if (word == 0) return std::nullopt;
      directive.rules.emplace_back(rest.substr(0, word));
      rest.remove_prefix(word);
    }
    return directive;
  }
  return std::nullopt;
}

bool is_yamllint_directive(std::string_view text) {
  // The body after `#`, as other scanners hand it over.
  std::string comment = "#";
  comment += text;
  return parse_yamllint(comment).has_value() || is_disable_file(comment);
}

ScanResult YamllintScanner::scan(const SourceFile& file) const {
  ScanResult result;
  OpenRegions open;
  for (const comments::Comment& comment : file.extraction.comments) {
    // At 1:1 the comment is the whole first line.
    if (comment.line == 1 && comment.column == 1 &&
        is_disable_file(comment.raw)) {
      model::Suppression s =
          suppression_from(tool_id("yamllint"), file, comment);
      s.scope = model::Scope::file;
      s.suppressed = whole_file();
      result.suppressions.push_back(std::move(s));
      continue;
    }
    std::optional<YamllintDirective> directive = parse_yamllint(comment.raw);
    if (!directive) continue;
    if (directive->kind == YamllintKind::enable) {
      open.close(result.suppressions, directive->rules, comment.line);
      continue;
    }
    model::Suppression s = suppression_from(tool_id("yamllint"), file, comment);
    s.rules = std::move(directive->rules);
    if (directive->kind == YamllintKind::disable_line) {
      s.scope = comment.own_line ? model::Scope::next_line : model::Scope::line;
      s.suppressed =
          comment.own_line ? next_line(comment.line) : this_line(comment.line);
      result.suppressions.push_back(std::move(s));
    } else {
      open.open(result.suppressions, std::move(s));
    }
  }
  return result;
}

}  // namespace hushtally::tools
