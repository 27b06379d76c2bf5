#include "comments/lexer.h"

#include "comments/languages.h"

namespace hushtally::comments {

void extract_into(std::string_view text, model::Language language,
                  Extraction& out, const CommentFilter* filter) {
  out.comments.clear();
  out.attributes.clear();
  out.puncts.clear();
  out.breaks.clear();
  out.loose_hashes.clear();
  // Most files hold no keyword at all; one search finds that far sooner
  // than lexing does.
  if (filter != nullptr && filter->passes_over(text)) return;
  if (language == model::Language::other) return;
  info_of(language).lex(text, out, filter);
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
