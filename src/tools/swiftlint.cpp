#include "tools/swiftlint.h"

#include <algorithm>
#include <utility>

#include "tools/registry.h"
#include "tools/rule_regions.h"
#include "util/text.h"

namespace hushtally::tools {
namespace {

constexpr std::string_view k_prefix = "swiftlint:";
constexpr std::string_view k_every = "all";
constexpr std::string_view k_comment_delimiter = " - ";

std::optional<SwiftlintModifier> modifier_named(std::string_view name) {
  if (name == "previous") return SwiftlintModifier::previous;
  if (name == "this") return SwiftlintModifier::this_line;
  if (name == "next") return SwiftlintModifier::next;
  return std::nullopt;
}

// The words of `text` split at whitespace, without `*/`.
std::vector<std::string> rule_words(std::string_view text) {
  std::vector<std::string> words;
  while (!(text = util::trim_start(text)).empty()) {
    std::size_t end = 0;
    while (end < text.size() &&
           !util::starts_with_whitespace(text.substr(end))) {
      ++end;
    }
    if (text.substr(0, end) != "*/") words.emplace_back(text.substr(0, end));
    text.remove_prefix(end);
  }
  return words;
}

// A `//` comment that is not a `///` doc comment (`////` is none).
bool is_plain_line_comment(const comments::Comment& comment) {
  return comment.kind == comments::CommentKind::line &&
         (!comment.raw.starts_with("///") || comment.raw.starts_with("////"));
}

}  // namespace

std::optional<SwiftlintCommand> parse_swiftlint(std::string_view text) {
  const std::size_t at = text.find(k_prefix);
  if (at == std::string_view::npos) return std::nullopt;
  // Foundation's Scanner passes over whitespace before each token.
  std::string_view rest = util::trim_start(text.substr(at + k_prefix.size()));
  const std::string_view token = rest.substr(0, rest.find(' '));
  rest.remove_prefix(token.size());
  if (token.empty()) return std::nullopt;
  SwiftlintCommand command;
  const std::size_t colon = token.find(':');
  const std::string_view action = token.substr(0, colon);
  if (action != "disable" && action != "enable") return std::nullopt;
  command.disable = action == "disable";
  if (colon != std::string_view::npos) {
    const std::optional<SwiftlintModifier> modifier =
        modifier_named(token.substr(colon + 1));
    if (!modifier) return std::nullopt;
    command.modifier = *modifier;
  }
  rest = util::trim_start(rest);
  const std::size_t delimiter = rest.find(k_comment_delimiter);
  command.rules = rule_words(rest.substr(0, delimiter));
  if (command.rules.empty()) return std::nullopt;
  if (delimiter != std::string_view::npos) {
    command.reason =
        normalize_reason(rest.substr(delimiter + k_comment_delimiter.size()));
  }
  return command;
}

bool is_swiftlint_directive(std::string_view text) {
  return util::trim_start(text).starts_with(k_prefix);
}

ScanResult SwiftlintScanner::scan(const SourceFile& file) const {
  std::vector<model::Suppression> found;
  RuleRegions regions;
  for (const comments::Comment& comment : file.extraction.comments) {
    if (!is_plain_line_comment(comment)) continue;
    std::optional<SwiftlintCommand> command = parse_swiftlint(comment.text);
    if (!command) continue;
    const bool every = std::find(command->rules.begin(), command->rules.end(),
                                 k_every) != command->rules.end();
    if (!command->disable) {
      // `enable:next` and its kin punch a hole for one line; the region
      // goes on.
      if (command->modifier == SwiftlintModifier::none) {
        regions.close(found, command->rules, every, comment.line);
      }
      continue;
    }
    model::Suppression s =
        suppression_from(tool_id("swiftlint"), file, comment);
    switch (command->modifier) {
      case SwiftlintModifier::none:
        s.scope = model::Scope::block;
        s.suppressed = open_region(comment.line);
        regions.open(found.size(), command->rules, every);
        break;
      case SwiftlintModifier::previous:
        // On the first line there is none: the line itself stands for it.
        s.scope = model::Scope::line;
        s.suppressed = this_line(std::max<std::uint32_t>(comment.line - 1, 1));
        break;
      case SwiftlintModifier::this_line:
        s.scope = model::Scope::line;
        s.suppressed = this_line(comment.line);
        break;
      case SwiftlintModifier::next:
        s.scope = model::Scope::next_line;
        s.suppressed = next_line(comment.end_line);
        break;
    }
    s.rules = std::move(command->rules);
    s.reason = std::move(command->reason);
    found.push_back(std::move(s));
  }
  return {std::move(found), {}};
}

}  // namespace hushtally::tools
