#include "tools/java.h"

#include <string>
#include <utility>

#include "tools/annotations.h"
#include "tools/registry.h"
#include "util/text.h"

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

// Whether the word right before the annotation is `word`.
bool follows_word(const SourceFile& file, const comments::Attribute& attribute,
                  std::string_view word) {
  const std::string_view before = util::trim_end(file.text.substr(
      0, static_cast<std::size_t>(attribute.raw.data() - file.text.data())));
  if (!before.ends_with(word)) return false;
  const std::size_t at = before.size() - word.size();
  return at == 0 ||
         !util::is_alphanumeric(static_cast<unsigned char>(before[at - 1]));
}

// An annotation element's default value (`default @SuppressWarnings("x")`)
// annotates nothing.
bool is_default_value(const SourceFile& file,
                      const comments::Attribute& attribute) {
  return follows_word(file, attribute, "default");
}

// Calls `take` with each annotation of the file that `wanted` names, and
// its arguments.
template <typename Wanted, typename Take>
void for_each_annotation(const SourceFile& file, Wanted wanted, Take take) {
  std::string buffer;
  for (const comments::Attribute& attribute : file.extraction.attributes) {
    if (is_default_value(file, attribute)) continue;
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
  for_each_annotation(file, is_java_suppression,
                      [&](const comments::Attribute& attribute,
                          const std::vector<AnnotationArgument>& arguments) {
                        std::vector<std::string> rules =
                            argument_values(arguments, {"", "value"});
                        // `@SuppressWarnings({})` silences nothing.
                        if (rules.empty()) return;
                        if (!declarations)
                          declarations.emplace(file.text, file.extraction,
                                               DeclarationSyntax{});
                        model::Suppression s = annotation_suppression(
                            tool_id("java"), file, attribute, *declarations);
                        // A pattern's variable (`o instanceof
                        // @SuppressWarnings("x") T t`) ends with its name, on
                        // the annotation's line.
                        if (follows_word(file, attribute, "instanceof")) {
                          s.suppressed.end_line = attribute.end_line;
                        }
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
        if (!declarations)
          declarations.emplace(file.text, file.extraction, DeclarationSyntax{});
        model::Suppression s = annotation_suppression(tool_id("spotbugs"), file,
                                                      attribute, *declarations);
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
