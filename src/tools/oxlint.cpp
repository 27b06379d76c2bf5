#include "tools/oxlint.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include "tools/regions.h"
#include "tools/registry.h"
#include "tools/script_text.h"
#include "util/text.h"

namespace hushtally::tools {
namespace {

enum class Kind : std::uint8_t { next_line, line, disable, enable };

struct Keyword {
  std::string_view text;
  Kind kind;
};

// Longest first: oxlint-disable-next-line is never oxlint-disable.
constexpr std::array<Keyword, 4> k_keywords = {{
    {"oxlint-disable-next-line", Kind::next_line},
    {"oxlint-disable-line", Kind::line},
    {"oxlint-disable", Kind::disable},
    {"oxlint-enable", Kind::enable},
}};

struct Directive {
  Kind kind = Kind::disable;
  std::vector<std::string> rules;
  std::optional<std::string> reason;
};

// Where the description starts: at `--`, or at a `-` with whitespace on
// both sides; the rules end there.
struct Split {
  std::string_view rules;
  std::optional<std::string_view> description;
};

Split split_description(std::string_view rest) {
  for (std::size_t i = 0; i < rest.size(); ++i) {
    if (rest[i] != '-') continue;
    if (rest.substr(i, 2) == "--") {
      return {rest.substr(0, i), rest.substr(i + 2)};
    }
    if (i > 0 && is_space_byte(rest[i - 1]) && i + 1 < rest.size() &&
        is_space_byte(rest[i + 1])) {
      return {rest.substr(0, i), rest.substr(i + 1)};
    }
  }
  return {rest, std::nullopt};
}

std::vector<std::string> rules_of(std::string_view list) {
  std::vector<std::string> rules;
  std::size_t i = 0;
  while (i < list.size()) {
    while (i < list.size() && (list[i] == ',' || is_space_byte(list[i]))) {
      ++i;
    }
    const std::size_t start = i;
    while (i < list.size() && list[i] != ',' && !is_space_byte(list[i])) {
      ++i;
    }
    if (i > start) {
      const std::string_view rule = list.substr(start, i - start);
      if (std::find(rules.begin(), rules.end(), rule) == rules.end()) {
        rules.emplace_back(rule);
      }
    }
  }
  return rules;
}

std::optional<std::pair<Kind, std::string_view>> match(std::string_view text) {
  const std::string_view body = util::trim_start(text);
  if (!body.starts_with("oxlint-")) return std::nullopt;
  for (const Keyword& keyword : k_keywords) {
    if (!body.starts_with(keyword.text)) continue;
    const std::string_view rest = body.substr(keyword.text.size());
    // `oxlint-enablefoo` is no directive.
    if (!rest.empty() && !util::starts_with_whitespace(rest))
      return std::nullopt;
    return std::pair(keyword.kind, rest);
  }
  return std::nullopt;
}

std::optional<Directive> parse(std::string_view text) {
  const auto found = match(text);
  if (!found) return std::nullopt;
  const Split split = split_description(found->second);
  Directive directive;
  directive.kind = found->first;
  directive.rules = rules_of(split.rules);
  if (split.description) {
    directive.reason = normalize_reason(*split.description);
  }
  return directive;
}

}  // namespace

bool is_oxlint_directive(std::string_view text) {
  return match(text).has_value();
}

ScanResult OxlintScanner::scan(const SourceFile& file) const {
  std::vector<model::Suppression> found;
  OpenRegions open;
  script::Lines lines(file.text);
  for (const comments::Comment& comment : file.extraction.comments) {
    std::optional<Directive> directive = parse(comment.text);
    if (!directive) continue;
    if (directive->kind == Kind::enable) {
      open.close(found, directive->rules, comment.line);
      continue;
    }
    model::Suppression s = suppression_from(tool_id("oxlint"), file, comment);
    switch (directive->kind) {
      case Kind::next_line:
        s.scope = model::Scope::next_line;
        s.suppressed = script::next_line_after(lines, file, comment);
        break;
      case Kind::line:
        s.scope = model::Scope::line;
        s.suppressed = this_line(comment.line);
        break;
      case Kind::disable:
      case Kind::enable:
        s.scope = model::Scope::block;
        s.suppressed = open_region(comment.line);
        break;
    }
    s.rules = std::move(directive->rules);
    s.reason = std::move(directive->reason);
    found.push_back(std::move(s));
    if (directive->kind == Kind::disable) open.open(found);
  }
  return {std::move(found), {}};
}

}  // namespace hushtally::tools
