#include "tools/biome.h"

#include <algorithm>
#include <array>
#include <utility>

#include "tools/registry.h"
#include "util/text.h"

namespace hushtally::tools {
namespace {

struct Keyword {
  std::string_view text;
  BiomeKind kind;
};

// Longest first, so that biome-ignore-all is never read as biome-ignore.
constexpr std::array<Keyword, 4> k_keywords = {{
    {"biome-ignore-start", BiomeKind::start},
    {"biome-ignore-end", BiomeKind::end},
    {"biome-ignore-all", BiomeKind::all},
    {"biome-ignore", BiomeKind::ignore},
}};

constexpr std::string_view k_prefix = "biome-ignore";

// Only these end a keyword; other Unicode whitespace does not.
bool ends_keyword(char c) {
  return c == '\t' || c == '\n' || c == '\r' || c == ' ' || c == ':';
}

// A directive found in a comment body, as views into it.
struct Match {
  BiomeKind kind = BiomeKind::ignore;
  std::string_view rules;   // before the first colon
  std::string_view reason;  // after it, normalizing to something
};

// Calls `each` with every whitespace-separated word of `text`, in order.
template <typename F>
void for_each_word(std::string_view text, F each) {
  for (;;) {
    text = util::trim_start(text);
    if (text.empty()) return;
    std::size_t end = 0;
    while (end < text.size()) {
      std::size_t next = end;
      if (util::is_whitespace(util::decode_at(text, next))) break;
      end = next;
    }
    each(text.substr(0, end));
    text.remove_prefix(end);
  }
}

bool has_word(std::string_view text) {
  return !util::trim_start(text).empty();
}

std::optional<Match> match_biome(std::string_view text) {
  const std::string_view body = util::trim_start(text);
  if (!body.starts_with(k_prefix)) return std::nullopt;
  for (const Keyword& keyword : k_keywords) {
    if (!body.starts_with(keyword.text)) continue;
    const std::string_view rest = body.substr(keyword.text.size());
    if (!rest.empty() && !ends_keyword(rest[0])) continue;
    const std::size_t colon = rest.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    const Match match{keyword.kind, rest.substr(0, colon),
                      rest.substr(colon + 1)};
    if (!has_word(match.rules) || !has_word(match.reason)) return std::nullopt;
    return match;
  }
  return std::nullopt;
}

bool shares_rule(const std::vector<std::string>& a,
                 const std::vector<std::string>& b) {
  return std::any_of(a.begin(), a.end(), [&](const std::string& rule) {
    return std::find(b.begin(), b.end(), rule) != b.end();
  });
}

}  // namespace

std::optional<BiomeDirective> parse_biome(std::string_view text) {
  const std::optional<Match> match = match_biome(text);
  if (!match) return std::nullopt;
  BiomeDirective directive;
  directive.kind = match->kind;
  for_each_word(match->rules, [&](std::string_view rule) {
    directive.rules.emplace_back(rule);
  });
  directive.reason = normalize_reason(match->reason);
  if (directive.reason == "<explanation>") directive.reason.reset();
  return directive;
}

bool is_biome_directive(std::string_view text) {
  return match_biome(text).has_value();
}

ScanResult BiomeScanner::scan(const SourceFile& file) const {
  std::vector<model::Suppression> found;
  std::vector<std::size_t> open;  // indices into `found`, most recent last
  for (const comments::Comment& comment : file.extraction.comments) {
    std::optional<BiomeDirective> directive = parse_biome(comment.text);
    if (!directive) continue;
    if (directive->kind == BiomeKind::end) {
      const auto region =
          std::find_if(open.rbegin(), open.rend(), [&](std::size_t index) {
            return shares_rule(found[index].rules, directive->rules);
          });
      if (region != open.rend()) {
        found[*region].suppressed.end_line = comment.line;
        open.erase(std::next(region).base());
      }
      continue;
    }
    model::Suppression suppression =
        suppression_from(tool_id("biome"), file, comment);
    switch (directive->kind) {
      case BiomeKind::ignore:
        suppression.scope = model::Scope::next_line;
        suppression.suppressed = next_line(comment.end_line);
        break;
      case BiomeKind::all:
        suppression.scope = model::Scope::file;
        suppression.suppressed = whole_file();
        break;
      case BiomeKind::start:
        suppression.scope = model::Scope::block;
        suppression.suppressed = open_region(comment.line);
        open.push_back(found.size());
        break;
      case BiomeKind::end:
        break;
    }
    suppression.rules = std::move(directive->rules);
    suppression.reason = std::move(directive->reason);
    found.push_back(std::move(suppression));
  }
  return {std::move(found), {}};
}

}  // namespace hushtally::tools
