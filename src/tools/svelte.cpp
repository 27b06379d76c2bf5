#include "tools/svelte.h"

#include <optional>

#include "tools/nodes.h"
#include "tools/registry.h"
#include "util/text.h"

namespace hushtally::tools {
namespace {

bool is_code_byte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
         (c >= '0' && c <= '9') || c == '_' || c == '$' || c == '-';
}

// The text after `svelte-ignore` and the whitespace that must follow it.
std::optional<std::string_view> codes_text(std::string_view text) {
  const std::string_view body = util::trim_start(text);
  constexpr std::string_view k_word = "svelte-ignore";
  if (!body.starts_with(k_word) || body.size() == k_word.size() ||
      !is_space_byte(body[k_word.size()])) {
    return std::nullopt;
  }
  return body.substr(k_word.size());
}

// Whether the component uses runes: a rune called, or the option set.
bool uses_runes(std::string_view text) {
  if (text.find("<svelte:options runes") != std::string_view::npos) {
    return true;
  }
  for (const std::string_view rune : {"$state", "$derived", "$props", "$effect",
                                      "$bindable", "$inspect", "$host"}) {
    for (std::size_t at = text.find(rune); at != std::string_view::npos;
         at = text.find(rune, at + 1)) {
      const std::size_t after = at + rune.size();
      if (after < text.size() && (text[after] == '(' || text[after] == '.') &&
          (at == 0 || !is_code_byte(text[at - 1]))) {
        return true;
      }
    }
  }
  return false;
}

struct Codes {
  std::vector<std::string> codes;
  std::optional<std::string> prose;
};

Codes codes_of(std::string_view text, bool runes) {
  Codes found;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && !is_code_byte(text[i])) ++i;
    const std::size_t start = i;
    while (i < text.size() && is_code_byte(text[i])) ++i;
    if (i == start) break;
    found.codes.emplace_back(text.substr(start, i - start));
    if (runes) {
      if (i < text.size() && text[i] == ',') {
        ++i;
        continue;
      }
      std::string_view prose = util::trim(text.substr(i));
      if (prose.size() >= 2 && prose.front() == '(' && prose.back() == ')') {
        prose = prose.substr(1, prose.size() - 2);
      }
      found.prose = normalize_reason(prose);
      break;
    }
  }
  return found;
}

}  // namespace

bool is_svelte_directive(std::string_view text) {
  return codes_text(text).has_value();
}

ScanResult SvelteScanner::scan(const SourceFile& file) const {
  std::vector<model::Suppression> found;
  const bool markup = file.language == model::Language::svelte;
  std::optional<bool> runes;
  for (const comments::Comment& comment : file.extraction.comments) {
    const std::optional<std::string_view> text = codes_text(comment.text);
    if (!text) continue;
    if (!runes) runes = uses_runes(file.text);
    Codes codes = codes_of(*text, *runes);
    if (codes.codes.empty()) continue;
    model::Suppression s = suppression_from(tool_id("svelte"), file, comment);
    s.scope = model::Scope::next_line;
    s.suppressed = node_range(file, comment,
                              markup ? NodeSyntax::markup : NodeSyntax::script);
    s.rules = std::move(codes.codes);
    s.reason = std::move(codes.prose);
    found.push_back(std::move(s));
  }
  return {std::move(found), {}};
}

}  // namespace hushtally::tools
