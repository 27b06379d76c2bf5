#include "tools/revive.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "tools/go_syntax.h"
#include "tools/registry.h"
#include "util/text.h"

namespace hushtally::tools {
namespace {

// RE2's \s.
bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

std::string_view skip_spaces(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size() && is_space(text[at])) ++at;
  return text.substr(at);
}

bool take(std::string_view& text, std::string_view word) {
  if (!text.starts_with(word)) return false;
  text.remove_prefix(word.size());
  return true;
}

// The reason part of the pattern, `\s*(?: (.+))?$`: blanks, and after a
// space among them, anything.
bool reads_reason(std::string_view rest, ReviveDirective& directive) {
  std::size_t blanks = 0;
  while (blanks < rest.size() && is_space(rest[blanks])) ++blanks;
  if (blanks == rest.size()) return true;
  if (rest.substr(0, blanks).find(' ') == std::string_view::npos) return false;
  directive.reason = normalize_reason(rest);
  return true;
}

struct Region {
  std::size_t suppression = 0;
  bool every_rule = false;
  std::vector<std::string> rules;  // those still off
};

}  // namespace

std::optional<ReviveDirective> parse_revive(std::string_view raw) {
  std::string_view text = raw;
  if (!take(text, "//")) return std::nullopt;
  text = skip_spaces(text);
  if (!take(text, "revive:")) return std::nullopt;
  ReviveDirective directive;
  if (take(text, "enable")) {
    directive.enable = true;
  } else if (!take(text, "disable")) {
    return std::nullopt;
  }
  if (take(text, "-next-line")) {
    directive.reach = ReviveDirective::Reach::next_line;
  } else if (take(text, "-line")) {
    directive.reach = ReviveDirective::Reach::line;
  }
  if (text.size() > 1 && text[0] == ':' && !is_space(text[1])) {
    std::size_t end = 1;
    while (end < text.size() && !is_space(text[end])) ++end;
    std::string_view list = text.substr(1, end - 1);
    text.remove_prefix(end);
    for (;;) {
      const std::size_t comma = list.find(',');
      const std::string_view rule = list.substr(0, comma);
      if (!rule.empty()) directive.rules.emplace_back(rule);
      if (comma == std::string_view::npos) break;
      list.remove_prefix(comma + 1);
    }
  }
  if (!reads_reason(text, directive)) return std::nullopt;
  return directive;
}

bool is_revive_directive(std::string_view text) {
  std::string raw = "//";
  raw += text;
  return parse_revive(raw).has_value();
}

ScanResult ReviveScanner::scan(const SourceFile& file) const {
  std::vector<model::Suppression> found;
  std::vector<Region> open;
  std::optional<GoSyntax> syntax;
  for (const comments::Comment& comment : file.extraction.comments) {
    std::optional<ReviveDirective> directive = parse_revive(comment.raw);
    if (!directive) continue;
    if (!syntax) syntax.emplace(file);
    const std::uint32_t line = syntax->group_of(comment).end_line;
    if (directive->enable) {
      if (directive->reach != ReviveDirective::Reach::region) continue;
      std::vector<Region> still_open;
      for (Region& region : open) {
        // Enabling some rules ends a region of every rule for those only,
        // and the region goes on for the others.
        if (!directive->rules.empty()) {
          std::erase_if(region.rules, [&](const std::string& rule) {
            return std::find(directive->rules.begin(), directive->rules.end(),
                             rule) != directive->rules.end();
          });
          if (region.every_rule || !region.rules.empty()) {
            still_open.push_back(std::move(region));
            continue;
          }
        }
        found[region.suppression].suppressed.end_line = line;
      }
      open = std::move(still_open);
      continue;
    }
    model::Suppression s = suppression_from(tool_id("revive"), file, comment);
    s.rules = directive->rules;
    s.reason = std::move(directive->reason);
    switch (directive->reach) {
      case ReviveDirective::Reach::region:
        // From the directive's own line: revive starts the region at the
        // end of the comment group, and the lines between are comments.
        s.scope = model::Scope::block;
        s.suppressed = open_region(s.line);
        open.push_back({found.size(), directive->rules.empty(),
                        std::move(directive->rules)});
        break;
      case ReviveDirective::Reach::line:
        s.scope = model::Scope::line;
        s.suppressed = this_line(line);
        break;
      case ReviveDirective::Reach::next_line:
        s.scope = model::Scope::next_line;
        s.suppressed = next_line(line);
        break;
    }
    found.push_back(std::move(s));
  }
  return {std::move(found), {}};
}

}  // namespace hushtally::tools
