#include "tools/tflint.h"

#include <algorithm>

#include "tools/registry.h"
#include "util/text.h"

namespace hushtally::tools {
namespace {

// The annotation after `keyword` ("tflint-ignore: ") in `comment`.
std::optional<TflintAnnotation> annotation_after(std::string_view comment,
                                                 std::string_view keyword) {
  const std::size_t at = comment.find(keyword);
  if (at == std::string_view::npos) return std::nullopt;
  const std::string_view rest = comment.substr(at + keyword.size());
  const std::size_t end = std::min(rest.find_first_of("\n*/#"), rest.size());
  if (end == 0) return std::nullopt;
  TflintAnnotation annotation;
  std::string_view list = rest.substr(0, end);
  for (;;) {
    const std::size_t comma = list.find(',');
    const std::string_view rule = util::trim(list.substr(0, comma));
    if (!rule.empty()) annotation.rules.emplace_back(rule);
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  // Blank names match no rule: such an annotation ignores nothing.
  if (annotation.rules.empty()) return std::nullopt;
  std::string_view after = rest.substr(end);
  after.remove_prefix(std::min(after.find_first_not_of("#/*"), after.size()));
  if (after.ends_with("*/")) after.remove_suffix(2);
  annotation.reason = normalize_reason(after);
  return annotation;
}

}  // namespace

std::optional<TflintAnnotation> parse_tflint(std::string_view comment) {
  if (auto line = annotation_after(comment, "tflint-ignore: ")) return line;
  auto file = annotation_after(comment, "tflint-ignore-file: ");
  if (file) file->file = true;
  return file;
}

bool is_tflint_directive(std::string_view text) {
  return parse_tflint(text).has_value();
}

ScanResult TflintScanner::scan(const SourceFile& file) const {
  ScanResult result;
  for (const comments::Comment& comment : file.extraction.comments) {
    std::optional<TflintAnnotation> annotation = parse_tflint(comment.raw);
    if (!annotation) continue;
    if (annotation->file && (comment.line != 1 || comment.column != 1)) {
      result.problems.push_back(
          {file.path, "tflint-ignore-file annotation at line " +
                          std::to_string(comment.line) +
                          ", which TFLint reads only at the top of the file"});
      continue;
    }
    model::Suppression s = suppression_from(tool_id("tflint"), file, comment);
    s.rules = std::move(annotation->rules);
    s.reason = std::move(annotation->reason);
    if (annotation->file) {
      s.scope = model::Scope::file;
      s.suppressed = whole_file();
    } else {
      s.scope = comment.own_line ? model::Scope::next_line : model::Scope::line;
      s.suppressed = {comment.line, util::saturating_add(comment.line, 1)};
    }
    result.suppressions.push_back(std::move(s));
  }
  return result;
}

}  // namespace hushtally::tools
