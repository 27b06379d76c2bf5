#include "tools/kotlin.h"

#include <string>
#include <utility>

#include "tools/annotations.h"
#include "tools/registry.h"

namespace hushtally::tools {
namespace {

bool is_kotlin_suppression(std::string_view name) {
  return name == "Suppress" || name == "SuppressWarnings" ||
         name == "kotlin.Suppress" || name == "kotlin.SuppressWarnings" ||
         name == "java.lang.SuppressWarnings";
}

}  // namespace

ScanResult KotlinScanner::scan(const SourceFile& file) const {
  std::vector<model::Suppression> found;
  std::optional<Declarations> declarations;
  std::string buffer;
  for (const comments::Attribute& attribute : file.extraction.attributes) {
    const std::optional<Annotation> annotation =
        parse_annotation(annotation_text(file, attribute, buffer));
    if (!annotation || !is_kotlin_suppression(annotation->name) ||
        !annotation->arguments) {
      continue;
    }
    std::vector<std::string> rules = argument_values(
        annotation_arguments(*annotation->arguments), {"", "names"});
    if (rules.empty()) continue;
    if (!declarations) {
      declarations.emplace(file.text, file.extraction,
                           DeclarationSyntax{.line_breaks_end = true});
    }
    model::Suppression s =
        annotation_suppression(tool_id("kotlin"), file, attribute,
                               *declarations, annotation->target == "file");
    s.rules = std::move(rules);
    s.reason = annotation_comment_reason(file, attribute);
    found.push_back(std::move(s));
  }
  return {std::move(found), {}};
}

}  // namespace hushtally::tools
