#include "tools/prettier.h"

#include <optional>

#include "tools/nodes.h"
#include "tools/registry.h"
#include "util/text.h"

namespace hushtally::tools {
namespace {

using model::Language;

bool is_markup(Language language) {
  return language == Language::vue || language == Language::svelte ||
         language == Language::astro;
}

// The attribute names of a prettier-ignore-attribute (none: all), when
// `text` is one.
std::optional<std::vector<std::string>> ignored_attributes(
    std::string_view text) {
  const std::string_view body = util::trim(text);
  constexpr std::string_view k_word = "prettier-ignore-attribute";
  if (!body.starts_with(k_word)) return std::nullopt;
  std::string_view rest = body.substr(k_word.size());
  if (!rest.empty() && !util::starts_with_whitespace(rest)) return std::nullopt;
  std::vector<std::string> names;
  while (!(rest = util::trim_start(rest)).empty()) {
    std::size_t end = 0;
    while (end < rest.size() && !is_space_byte(rest[end])) {
      ++end;
    }
    names.emplace_back(rest.substr(0, end));
    rest.remove_prefix(end);
  }
  return names;
}

}  // namespace

bool is_prettier_directive(std::string_view text) {
  return util::trim(text) == "prettier-ignore" ||
         ignored_attributes(text).has_value();
}

ScanResult PrettierScanner::scan(const SourceFile& file) const {
  std::vector<model::Suppression> found;
  const bool markup = is_markup(file.language);
  const NodeSyntax syntax = markup ? NodeSyntax::markup
                            : file.language == Language::javascript ||
                                    file.language == Language::typescript
                                ? NodeSyntax::script
                                : NodeSyntax::style;
  for (const comments::Comment& comment : file.extraction.comments) {
    std::optional<std::vector<std::string>> attributes;
    if (util::trim(comment.text) != "prettier-ignore") {
      if (!markup) continue;
      attributes = ignored_attributes(comment.text);
      if (!attributes) continue;
    }
    model::Suppression s = suppression_from(tool_id("prettier"), file, comment);
    s.scope = model::Scope::next_line;
    if (file.language == Language::yaml) {
      s.suppressed = next_line(comment.end_line);
    } else {
      s.suppressed = node_range(file, comment, syntax);
    }
    if (attributes) s.rules = std::move(*attributes);
    found.push_back(std::move(s));
  }
  return {std::move(found), {}};
}

}  // namespace hushtally::tools
