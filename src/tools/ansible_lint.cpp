#include "tools/ansible_lint.h"

#include "tools/blocks.h"
#include "tools/raw_text.h"
#include "tools/registry.h"
#include "util/text.h"

namespace hushtally::tools {
namespace {

bool is_space(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

std::size_t indentation(std::string_view line) {
  std::size_t n = 0;
  while (n < line.size() && line[n] == ' ') ++n;
  return n;
}

bool starts_item(std::string_view line) {
  const std::string_view rest = line.substr(indentation(line));
  return rest == "-" || rest.starts_with("- ") || rest.starts_with("-\t");
}

// The first line of the sequence item holding line `number`: that line if
// it starts one, else the nearest line above that starts one further out.
std::optional<std::uint32_t> item_start(std::string_view text,
                                        std::uint32_t number) {
  const RawLine own = raw_line(text, number);
  if (starts_item(own.text)) return number;
  std::size_t within = indentation(own.text);
  for (std::uint32_t n = number; n > 1;) {
    --n;
    const RawLine line = raw_line(text, n);
    if (util::trim(line.text).empty() ||
        util::trim_start(line.text).starts_with('#')) {
      continue;
    }
    const std::size_t indent = indentation(line.text);
    if (indent >= within) continue;
    if (starts_item(line.text)) return n;
    within = indent;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::vector<std::string>> parse_ansible_noqa(
    std::string_view comment) {
  if (!comment.starts_with("# noqa")) return std::nullopt;
  std::string_view rest = comment.substr(6);
  if (!rest.empty() && !is_space(rest.front()) && rest.front() != ':') {
    return std::nullopt;
  }
  rest.remove_prefix(std::min(rest.find_first_not_of(" :"), rest.size()));
  std::vector<std::string> rules;
  std::size_t i = 0;
  while (i < rest.size()) {
    while (i < rest.size() && is_space(rest[i])) ++i;
    const std::size_t start = i;
    while (i < rest.size() && !is_space(rest[i])) ++i;
    if (i > start) rules.emplace_back(rest.substr(start, i - start));
  }
  if (rules.empty()) return std::nullopt;
  return rules;
}

ScanResult AnsibleLintScanner::scan(const SourceFile& file) const {
  ScanResult result;
  for (const comments::Comment& comment : file.extraction.comments) {
    std::optional<std::vector<std::string>> rules =
        parse_ansible_noqa(comment.raw);
    if (!rules) continue;
    model::Suppression s =
        suppression_from(tool_id("ansible-lint"), file, comment);
    s.rules = std::move(*rules);
    if (const auto start = item_start(file.text, comment.line)) {
      s.scope = model::Scope::block;
      s.suppressed = indented_block(file.text, *start);
      if (s.suppressed.end_line && *s.suppressed.end_line < comment.line) {
        s.suppressed.end_line = comment.line;
      }
    } else {
      s.scope = model::Scope::line;
      s.suppressed = this_line(comment.line);
    }
    result.suppressions.push_back(std::move(s));
  }
  return result;
}

}  // namespace hushtally::tools
