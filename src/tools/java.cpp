#include "tools/java.h"

#include <string>
#include <utility>

#include "tools/annotations.h"
#include "tools/registry.h"

namespace hushtally::tools {
namespace {

constexpr std::string_view k_java_lang = "java.lang.SuppressWarnings";

bool is_java_suppression(std::string_view name) {
  return name == "SuppressWarnings" || name == k_java_lang;
}

// SpotBugs matches the class name's end, so look-alikes in other packages
// count; java.lang's never reaches a class file.
bool is_spotbugs_suppression(std::string_view name) {
  return simple_name(name).ends_with("SuppressFBWarnings") ||
         (name != k_java_lang && name.find('.') != std::string_view::npos &&
          simple_name(name) == "SuppressWarnings");
}

// Calls `take` with each annotation of the file that `wanted` names, and
// its arguments.
template <typename Wanted, typename Take>
void for_each_annotation(const SourceFile& file, Wanted wanted, Take take) {
  std::string buffer;
  for (const comments::Attribute& attribute : file.extraction.attributes) {
    const std::optional<Annotation> annotation =
        parse_annotation(annotation_text(file, attribute, buffer));
    if (!annotation || !wanted(annotation->name)) continue;
    take(attribute, annotation_arguments(annotation->arguments.value_or("")));
  }
}

}  // namespace

ScanResult JavaScanner::scan(const SourceFile& file) const {
  std::vector<model::Suppression> found;
  std::optional<Declarations> declarations;
  for_each_annotation(
      file, is_java_suppression,
      [&](const comments::Attribute& attribute,
          const std::vector<AnnotationArgument>& arguments) {
        std::vector<std::string> rules = argument_values(arguments, {"", "value"});
        // `@SuppressWarnings({})` silences nothing.
        if (rules.empty()) return;
        if (!declarations) declarations.emplace(file.text, file.extraction,
                                                DeclarationSyntax{});
        model::Suppression s = annotation_suppression(
            tool_id("java"), file, attribute, *declarations);
        s.rules = std::move(rules);
        s.reason = annotation_comment_reason(file, attribute);
        found.push_back(std::move(s));
      });
  return {std::move(found), {}};
}

ScanResult SpotbugsScanner::scan(const SourceFile& file) const {
  std::vector<model::Suppression> found;
  std::optional<Declarations> declarations;
  for_each_annotation(
      file, is_spotbugs_suppression,
      [&](const comments::Attribute& attribute,
          const std::vector<AnnotationArgument>& arguments) {
        if (!declarations) declarations.emplace(file.text, file.extraction,
                                                DeclarationSyntax{});
        model::Suppression s = annotation_suppression(
            tool_id("spotbugs"), file, attribute, *declarations);
        s.rules = argument_values(arguments, {"", "value"});
        std::string justification;
        for (const std::string& part :
             argument_values(arguments, {"justification"})) {
          justification += part;
          justification += ' ';
        }
        s.reason = normalize_reason(justification);
        if (!s.reason) s.reason = annotation_comment_reason(file, attribute);
        found.push_back(std::move(s));
      });
  return {std::move(found), {}};
}

}  // namespace hushtally::tools
