#include "tools/stylelint.h"

#include <optional>
#include <string>

#include "tools/regions.h"
#include "tools/registry.h"
#include "util/text.h"

namespace hushtally::tools {
namespace {

using comments::Comment;
using comments::CommentKind;

enum class Kind : std::uint8_t { disable, line, next_line, enable };

// The command a comment's first word names, and the text after it.
std::optional<std::pair<Kind, std::string_view>> command_of(
    std::string_view text) {
  const std::string_view body = util::trim(text);
  std::size_t word = 0;
  while (word < body.size() && !is_space_byte(body[word])) {
    ++word;
  }
  const std::string_view command = body.substr(0, word);
  const std::string_view rest = body.substr(word);
  if (command == "stylelint-disable") return std::pair(Kind::disable, rest);
  if (command == "stylelint-disable-line") return std::pair(Kind::line, rest);
  if (command == "stylelint-disable-next-line") {
    return std::pair(Kind::next_line, rest);
  }
  if (command == "stylelint-enable") return std::pair(Kind::enable, rest);
  return std::nullopt;
}

// The rules before the first `\s-{2,}\s`, split at commas; `all` or none
// is every rule (empty).
std::vector<std::string> rules_of(std::string_view rest) {
  std::string_view list = rest;
  for (std::size_t i = 1; i + 2 < rest.size(); ++i) {
    if (!is_space_byte(rest[i - 1]) || rest.substr(i, 2) != "--") {
      continue;
    }
    std::size_t end = i;
    while (end < rest.size() && rest[end] == '-') ++end;
    if (end < rest.size() && is_space_byte(rest[end])) {
      list = rest.substr(0, i);
      break;
    }
  }
  std::vector<std::string> rules;
  while (!list.empty()) {
    const std::size_t comma = std::min(list.find(','), list.size());
    const std::string_view rule = util::trim(list.substr(0, comma));
    if (rule == "all") return {};
    if (!rule.empty()) rules.emplace_back(rule);
    list.remove_prefix(std::min(comma + 1, list.size()));
  }
  return rules;
}

bool is_line_comment(const Comment& comment) {
  return comment.kind == CommentKind::line;
}

}  // namespace

bool is_stylelint_directive(std::string_view text) {
  return command_of(text).has_value();
}

ScanResult StylelintScanner::scan(const SourceFile& file) const {
  std::vector<model::Suppression> found;
  OpenRegions open;
  const std::vector<Comment>& all = file.extraction.comments;
  for (std::size_t i = 0; i < all.size(); ++i) {
    const Comment& comment = all[i];
    const auto command = command_of(comment.text);
    if (!command) continue;
    std::string text(util::trim(comment.text));
    std::uint32_t end_line = comment.end_line;
    // postcss-scss reads each `//` line as a comment of its own; stylelint
    // joins a directive's description back up.
    if (is_line_comment(comment) && i + 1 < all.size() &&
        (text.find("--") != std::string::npos ||
         util::trim(all[i + 1].text).starts_with("--"))) {
      std::size_t k = i + 1;
      while (k < all.size() && is_line_comment(all[k]) &&
             !command_of(all[k].text) && all[k].own_line &&
             all[k].line == util::saturating_add(end_line, 1)) {
        text += '\n';
        text += util::trim(all[k].text);
        end_line = all[k].line;
        ++k;
      }
      i = k - 1;
    }
    const std::string_view full = text;
    const auto [kind, rest] = *command_of(full);
    std::vector<std::string> rules = rules_of(rest);
    if (kind == Kind::enable) {
      open.close(found, rules, comment.line);
      continue;
    }
    model::Suppression s =
        suppression_from(tool_id("stylelint"), file, comment);
    switch (kind) {
      case Kind::disable:
      case Kind::enable:
        s.scope = model::Scope::block;
        s.suppressed = open_region(comment.line);
        break;
      case Kind::line:
        s.scope = model::Scope::line;
        s.suppressed = this_line(comment.line);
        break;
      case Kind::next_line:
        s.scope = model::Scope::next_line;
        s.suppressed = next_line(end_line);
        break;
    }
    if (const std::size_t dashes = full.find("--");
        dashes != std::string_view::npos) {
      s.reason = normalize_reason(full.substr(dashes + 2));
    }
    s.rules = std::move(rules);
    found.push_back(std::move(s));
    if (kind == Kind::disable) open.open(found);
  }
  return {std::move(found), {}};
}

}  // namespace hushtally::tools
