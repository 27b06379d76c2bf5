#include "tools/checkov.h"

#include <algorithm>
#include <optional>
#include <string>

#include "tools/blocks.h"
#include "tools/raw_text.h"
#include "tools/registry.h"
#include "util/text.h"

namespace hushtally::tools {
namespace {

constexpr std::string_view k_markers[] = {
    "checkov:skip=", "bridgecrew:skip=", "cortex:skip="};

bool is_id_char(char c) {
  return c == '_' || c == '-' || (c >= 'a' && c <= 'z') ||
         (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// The first marker on `line`: its offset, or npos.
std::size_t first_marker(std::string_view line, std::string_view& marker) {
  std::size_t best = std::string_view::npos;
  for (const std::string_view each : k_markers) {
    const std::size_t at = line.find(each);
    if (at < best) {
      best = at;
      marker = each;
    }
  }
  return best;
}

model::SuppressedRange reach(const SourceFile& file,
                             const std::optional<BraceBlocks>& braces,
                             std::uint32_t line, model::Scope& scope) {
  switch (file.language) {
    case model::Language::dockerfile:
      scope = model::Scope::file;
      return whole_file();
    case model::Language::hcl:
      if (const auto block = braces->around(line)) {
        scope = model::Scope::block;
        return *block;
      }
      break;
    case model::Language::yaml:
      scope = model::Scope::block;
      return yaml_document(file.text, line);
    default:
      break;
  }
  scope = model::Scope::line;
  return {std::max<std::uint32_t>(line, 2) - 1, util::saturating_add(line, 1)};
}

}  // namespace

ScanResult CheckovScanner::scan(const SourceFile& file) const {
  ScanResult result;
  std::optional<BraceBlocks> braces;
  if (file.language == model::Language::hcl) {
    braces.emplace(file.extraction.puncts);
  }
  MarkedLines lines = marked_lines(file, tool_id("checkov"));
  RawLine line;
  while (lines.next(line)) {
    std::string_view marker;
    const std::size_t at = first_marker(line.text, marker);
    if (at == std::string_view::npos) continue;
    std::size_t p = at + marker.size();
    while (p < line.text.size() && line.text[p] == ' ') ++p;
    // ids := id (',' id)*, each of letters, digits, `_` and `-`.
    const std::size_t ids = p;
    std::size_t end = p;
    for (;;) {
      std::size_t q = end;
      while (q < line.text.size() && is_id_char(line.text[q])) ++q;
      if (q == end) break;
      end = q;
      if (end + 1 < line.text.size() && line.text[end] == ',' &&
          is_id_char(line.text[end + 1])) {
        ++end;
        continue;
      }
      break;
    }
    if (end == ids) continue;
    model::Suppression s = raw_suppression(tool_id("checkov"), file, line, at,
                                           std::string_view::npos);
    std::string_view list = line.text.substr(ids, end - ids);
    for (;;) {
      const std::size_t comma = list.find(',');
      s.rules.emplace_back(list.substr(0, comma));
      if (comma == std::string_view::npos) break;
      list.remove_prefix(comma + 1);
    }
    if (end < line.text.size() && line.text[end] == ':') {
      s.reason =
          normalize_reason(strip_comment_closer(line.text.substr(end + 1)));
    }
    s.suppressed = reach(file, braces, line.number, s.scope);
    result.suppressions.push_back(std::move(s));
  }
  return result;
}

}  // namespace hushtally::tools
