#include "comments/lexer.h"

#include "comments/languages.h"
#include "util/text.h"

namespace hushtally::comments {

void extract_into(std::string_view text, model::Language language,
                  Extraction& out, const CommentFilter* filter) {
  out.comments.clear();
  out.attributes.clear();
  out.puncts.clear();
  out.breaks.clear();
  out.parts.clear();
  out.loose_hashes.clear();
  // Most files hold no keyword at all; one search finds that far sooner
  // than lexing does.
  out.passed_over = filter != nullptr && filter->passes_over(text);
  if (out.passed_over) return;
  if (language == model::Language::other) return;
  info_of(language).lex(text, out, filter);
}

namespace {

// Moves a position of a part's own text to the whole text's.
void place(std::uint32_t& line, std::uint32_t& column, const Part& part) {
  if (line == 1) column = util::saturating_add(column, part.column - 1);
  line = util::saturating_add(line, part.line - 1);
}

}  // namespace

void extract_part(std::string_view text, const Part& part, Extraction& out,
                  const CommentFilter* filter) {
  const std::string_view code = text.substr(part.offset, part.size);
  extract_into(code, part.language, out, filter);
  // What precedes the part on its first line (the tag that opens it) is
  // code of the file, so nothing there stands on its own line.
  const std::size_t line_start = text.rfind('\n', part.offset);
  const bool after_code =
      !util::trim(
           text.substr(
               line_start == std::string_view::npos ? 0 : line_start + 1,
               part.offset -
                   (line_start == std::string_view::npos ? 0 : line_start + 1)))
           .empty();
  for (Comment& comment : out.comments) {
    if (comment.line == 1 && after_code) comment.own_line = false;
    place(comment.end_line, comment.end_column, part);
    place(comment.line, comment.column, part);
  }
  for (Attribute& attribute : out.attributes) {
    place(attribute.end_line, attribute.end_column, part);
    place(attribute.line, attribute.column, part);
  }
  for (Punct& punct : out.puncts) {
    place(punct.line, punct.column, part);
    punct.offset += part.offset;
  }
  for (CommandBreak& end : out.breaks) {
    end.line = util::saturating_add(end.line, part.line - 1);
    end.offset += part.offset;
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
