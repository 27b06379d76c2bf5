#include "comments/lexer.h"

#include "comments/javascript.h"
#include "comments/python.h"
#include "comments/rust.h"
#include "comments/shell.h"
#include "comments/yaml_toml.h"

namespace hushtally::comments {

void extract_into(std::string_view text, model::Language language,
                  Extraction& out, const CommentFilter* filter) {
  out.comments.clear();
  out.attributes.clear();
  out.puncts.clear();
  // Most files hold no keyword at all; one search finds that far sooner
  // than lexing does.
  if (filter != nullptr && filter->passes_over(text)) return;
  using model::Language;
  switch (language) {
    case Language::python:
      lex_python(text, out, filter);
      break;
    case Language::toml:
      lex_toml(text, out, filter);
      break;
    case Language::shell:
      lex_shell(text, out, filter);
      break;
    case Language::yaml:
      lex_yaml(text, out, filter);
      break;
    case Language::javascript:
    case Language::typescript:
      lex_javascript(text, out, filter);
      break;
    case Language::rust:
      lex_rust(text, out, filter);
      break;
    case Language::other:
      break;
  }
}

CommentFilter::CommentFilter(
    std::span<const std::string_view> keywords,
    std::optional<std::span<const std::string_view>> signs)
    : search_(keywords) {
  if (signs) signs_.emplace(*signs);
}

bool CommentFilter::wants(std::string_view raw) const {
  return search_.found_in(raw);
}

Extraction extract(std::string_view text, model::Language language) {
  Extraction out;
  extract_into(text, language, out);
  return out;
}

}  // namespace hushtally::comments
