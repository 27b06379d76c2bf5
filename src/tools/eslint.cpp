#include "tools/eslint.h"

#include <algorithm>
#include <array>
#include <utility>

#include "tools/registry.h"
#include "tools/script_text.h"
#include "util/text.h"

namespace hushtally::tools {
namespace {

using comments::CommentKind;

struct Keyword {
  std::string_view text;
  EslintKind kind;
};

// Longest first, so that eslint-disable-next-line is never read as
// eslint-disable with a rule.
constexpr std::array<Keyword, 4> k_keywords = {{
    {"eslint-disable-next-line", EslintKind::disable_next_line},
    {"eslint-disable-line", EslintKind::disable_line},
    {"eslint-disable", EslintKind::disable},
    {"eslint-enable", EslintKind::enable},
}};

// A directive found in a comment body, as views into it: nothing is copied
// until the comment is known to be a directive.
struct Match {
  EslintKind kind = EslintKind::disable;
  std::string_view rules;  // after the keyword, before the separator
  std::optional<std::string_view> reason;  // after the separator's dashes
};

struct Separator {
  std::size_t start = 0;  // first '-'
  std::size_t end = 0;    // just after the last '-'
};

// The first run of two or more '-' with whitespace right before and right
// after it. A failed candidate is skipped whole: any later start inside the
// same run has a '-' before it and the same end, so it fails as well.
std::optional<Separator> find_separator(std::string_view text) {
  std::size_t from = 0;
  for (;;) {
    const std::size_t start = text.find("--", from);
    if (start == std::string_view::npos) return std::nullopt;
    std::size_t end = start + 2;
    while (end < text.size() && text[end] == '-') ++end;
    if (start > 0 && util::is_whitespace(util::decode_before(text, start)) &&
        util::starts_with_whitespace(text.substr(end))) {
      return Separator{start, end};
    }
    from = end;
  }
}

std::optional<Match> match_eslint(std::string_view text, CommentKind kind) {
  // Almost no comment is a directive: reject on the prefix before looking
  // for a separator. The directive part starts where the body does once
  // leading whitespace is skipped, because a separator needs whitespace
  // before it.
  if (!util::trim_start(text).starts_with("eslint-")) return std::nullopt;
  const std::optional<Separator> separator = find_separator(text);
  const std::string_view directive =
      util::trim(text.substr(0, separator ? separator->start : text.size()));
  for (const Keyword& keyword : k_keywords) {
    if (!directive.starts_with(keyword.text)) continue;
    const std::string_view rest = directive.substr(keyword.text.size());
    if (!rest.empty() && !util::starts_with_whitespace(rest)) continue;
    // ESLint reads the region pair in block comments only.
    if ((keyword.kind == EslintKind::disable ||
         keyword.kind == EslintKind::enable) &&
        kind != CommentKind::block) {
      return std::nullopt;
    }
    // ESLint rejects an eslint-disable-line whose comment spans lines.
    if (keyword.kind == EslintKind::disable_line &&
        script::holds_line_break(text)) {
      return std::nullopt;
    }
    Match match{keyword.kind, rest, std::nullopt};
    if (separator) match.reason = text.substr(separator->end);
    return match;
  }
  return std::nullopt;
}

// A rule name in quotes is read without them: 'no-console' and
// "no-console" are no-console, while a lone quote stays.
std::string_view unquote(std::string_view rule) {
  if (rule.size() >= 2 && (rule.front() == '\'' || rule.front() == '"') &&
      rule.back() == rule.front()) {
    rule.remove_prefix(1);
    rule.remove_suffix(1);
  }
  return rule;
}

std::vector<std::string> eslint_rules(std::string_view list) {
  std::vector<std::string> rules;
  while (!list.empty()) {
    const std::size_t comma = std::min(list.find(','), list.size());
    const std::string_view rule = unquote(util::trim(list.substr(0, comma)));
    // ESLint keeps a rule named twice once.
    if (!rule.empty() &&
        std::find(rules.begin(), rules.end(), rule) == rules.end()) {
      rules.emplace_back(rule);
    }
    list.remove_prefix(std::min(comma + 1, list.size()));
  }
  return rules;
}

// Whether an eslint-enable naming `enabled` (none: every rule) ends a region
// opened for `region_rules`. A blanket region needs a blanket enable.
bool closes(const std::vector<std::string>& enabled,
            const std::vector<std::string>& region_rules) {
  if (enabled.empty()) return true;
  if (region_rules.empty()) return false;
  return std::all_of(
      region_rules.begin(), region_rules.end(), [&](const std::string& rule) {
        return std::find(enabled.begin(), enabled.end(), rule) != enabled.end();
      });
}

void close_regions(std::vector<model::Suppression>& found,
                   std::vector<std::size_t>& open,
                   const std::vector<std::string>& enabled,
                   std::uint32_t line) {
  std::size_t kept = 0;
  for (const std::size_t index : open) {
    if (closes(enabled, found[index].rules)) {
      found[index].suppressed.end_line = line;
    } else {
      open[kept++] = index;
    }
  }
  open.resize(kept);
}

// eslint-plugin-vue's and eslint-plugin-svelte's reading of an HTML
// comment: the description cut off at `\s-{2,}\s`, then
// ^\s*(eslint-(?:en|dis)able|eslint-disable(?:-next)?-line)(?:\s+|$), the
// line forms only in a comment on one line, and rules `[^\s,]+` apart by
// commas or whitespace.
std::optional<EslintDirective> parse_markup(const comments::Comment& comment) {
  const std::string_view text = comment.text;
  const std::optional<Separator> separator = find_separator(text);
  const std::string_view directive = util::trim_start(
      text.substr(0, separator ? separator->start : text.size()));
  for (const Keyword& keyword : k_keywords) {
    if (!directive.starts_with(keyword.text)) continue;
    std::string_view rest = directive.substr(keyword.text.size());
    if (!rest.empty() && !util::starts_with_whitespace(rest)) continue;
    const bool line_form = keyword.kind == EslintKind::disable_line ||
                           keyword.kind == EslintKind::disable_next_line;
    if (line_form && comment.end_line != comment.line) return std::nullopt;
    EslintDirective found;
    found.kind = keyword.kind;
    while (!rest.empty()) {
      std::size_t start = 0;
      while (start < rest.size() &&
             (rest[start] == ',' || is_space_byte(rest[start]))) {
        ++start;
      }
      std::size_t end = start;
      while (end < rest.size() && rest[end] != ',' &&
             !is_space_byte(rest[end])) {
        ++end;
      }
      const std::string_view rule = rest.substr(start, end - start);
      if (!rule.empty() && std::find(found.rules.begin(), found.rules.end(),
                                     rule) == found.rules.end()) {
        found.rules.emplace_back(rule);
      }
      rest.remove_prefix(end);
    }
    if (separator) found.reason = normalize_reason(text.substr(separator->end));
    return found;
  }
  return std::nullopt;
}

// Where a region that an HTML comment of a component opens ends, as the
// plugins end it: in Vue at the end of the top-level element that ends
// next (the template, for a comment in it), in Svelte at the next script's
// opening tag; absent for the end of the file.
std::optional<std::uint32_t> markup_region_end(
    const SourceFile& file, const comments::Comment& comment) {
  const std::size_t at = script::start_of(file, comment);
  if (file.language == model::Language::vue) {
    for (const comments::Punct& end : file.extraction.puncts) {
      if (end.offset > at) return end.line;
    }
    return std::nullopt;
  }
  for (const comments::Part& part : file.extraction.parts) {
    if (part.offset > at && (part.language == model::Language::javascript ||
                             part.language == model::Language::typescript)) {
      return part.line;
    }
  }
  return std::nullopt;
}

bool is_markup(model::Language language) {
  return language == model::Language::vue ||
         language == model::Language::svelte;
}

}  // namespace

std::optional<EslintDirective> parse_eslint(std::string_view text,
                                            CommentKind kind) {
  const std::optional<Match> match = match_eslint(text, kind);
  if (!match) return std::nullopt;
  EslintDirective directive;
  directive.kind = match->kind;
  directive.rules = eslint_rules(match->rules);
  if (match->reason) directive.reason = normalize_reason(*match->reason);
  return directive;
}

bool is_eslint_directive(std::string_view text) {
  return match_eslint(text, CommentKind::line).has_value();
}

ScanResult EslintScanner::scan(const SourceFile& file) const {
  // Astro's ESLint plugin reads no directive in the markup's HTML comments;
  // its front matter and scripts are parts of their own.
  if (file.language == model::Language::astro) return {};
  std::vector<model::Suppression> found;
  std::vector<std::size_t> open;  // indices into `found`, in opening order
  script::Lines lines(file.text);
  const bool markup = is_markup(file.language);
  for (const comments::Comment& comment : file.extraction.comments) {
    std::optional<EslintDirective> directive =
        markup ? parse_markup(comment)
               : parse_eslint(comment.text, comment.kind);
    if (!directive) continue;
    if (markup) {
      // A region the component's structure ended is closed for good.
      std::erase_if(open, [&](std::size_t index) {
        const auto& end = found[index].suppressed.end_line;
        return end && *end < comment.line;
      });
    }
    if (directive->kind == EslintKind::enable) {
      close_regions(found, open, directive->rules, comment.line);
      continue;
    }
    model::Suppression suppression =
        suppression_from(tool_id("eslint"), file, comment);
    switch (directive->kind) {
      case EslintKind::disable_next_line:
        suppression.scope = model::Scope::next_line;
        suppression.suppressed =
            markup ? next_line(comment.line)
                   : script::next_line_after(lines, file, comment);
        break;
      case EslintKind::disable_line:
        suppression.scope = model::Scope::line;
        suppression.suppressed = this_line(comment.line);
        break;
      case EslintKind::disable:
        suppression.scope = model::Scope::block;
        suppression.suppressed = open_region(comment.line);
        if (markup) {
          suppression.suppressed.end_line = markup_region_end(file, comment);
        }
        open.push_back(found.size());
        break;
      case EslintKind::enable:
        break;
    }
    suppression.rules = std::move(directive->rules);
    suppression.reason = std::move(directive->reason);
    found.push_back(std::move(suppression));
  }
  return {std::move(found), {}};
}

}  // namespace hushtally::tools
