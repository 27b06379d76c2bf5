#include "tools/tslint.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "tools/regions.h"
#include "tools/registry.h"
#include "util/text.h"

namespace hushtally::tools {
namespace {

enum class Modifier : std::uint8_t { none, line, next_line };

struct Directive {
  bool enable = false;
  Modifier modifier = Modifier::none;
  std::vector<std::string> rules;  // empty: every rule
};

bool is_space(char c) {
  return is_space_byte(c);
}

// ^\s*tslint:(enable|disable)(?:-(line|next-line))?(:|\s|$), then the
// rules split at whitespace.
std::optional<Directive> parse(std::string_view text) {
  std::string_view body = util::trim_start(text);
  if (!body.starts_with("tslint:")) return std::nullopt;
  body.remove_prefix(7);
  Directive directive;
  if (body.starts_with("enable")) {
    directive.enable = true;
    body.remove_prefix(6);
  } else if (body.starts_with("disable")) {
    body.remove_prefix(7);
  } else {
    return std::nullopt;
  }
  if (body.starts_with("-line")) {
    directive.modifier = Modifier::line;
    body.remove_prefix(5);
  } else if (body.starts_with("-next-line")) {
    directive.modifier = Modifier::next_line;
    body.remove_prefix(10);
  }
  bool colon = false;
  if (body.starts_with(':')) {
    colon = true;
    body.remove_prefix(1);
  } else if (!body.empty() && !is_space(body.front())) {
    return std::nullopt;
  }
  std::size_t i = 0;
  bool all = false;
  while (i < body.size()) {
    while (i < body.size() && is_space(body[i])) ++i;
    const std::size_t start = i;
    while (i < body.size() && !is_space(body[i])) ++i;
    if (i == start) continue;
    const std::string_view rule = body.substr(start, i - start);
    all = all || rule == "all";
    if (std::find(directive.rules.begin(), directive.rules.end(), rule) ==
        directive.rules.end()) {
      directive.rules.emplace_back(rule);
    }
  }
  if (directive.rules.empty() && colon) return std::nullopt;
  if (all) directive.rules.clear();
  return directive;
}

}  // namespace

bool is_tslint_directive(std::string_view text) {
  return parse(text).has_value();
}

ScanResult TslintScanner::scan(const SourceFile& file) const {
  std::vector<model::Suppression> found;
  OpenRegions open;
  for (const comments::Comment& comment : file.extraction.comments) {
    std::optional<Directive> directive = parse(comment.text);
    if (!directive) continue;
    if (directive->enable) {
      if (directive->modifier == Modifier::none) {
        open.close(found, directive->rules, comment.line);
      }
      continue;
    }
    model::Suppression s = suppression_from(tool_id("tslint"), file, comment);
    switch (directive->modifier) {
      case Modifier::none:
        s.scope = model::Scope::block;
        s.suppressed = open_region(comment.line);
        break;
      case Modifier::line:
        s.scope = model::Scope::line;
        s.suppressed = {comment.line, comment.end_line};
        break;
      case Modifier::next_line:
        s.scope = model::Scope::next_line;
        s.suppressed = next_line(comment.end_line);
        break;
    }
    s.rules = std::move(directive->rules);
    found.push_back(std::move(s));
    if (directive->modifier == Modifier::none) open.open(found);
  }
  return {std::move(found), {}};
}

}  // namespace hushtally::tools
