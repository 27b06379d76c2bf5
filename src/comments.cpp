#include "comments.h"

namespace hushtally::comments {

// Placeholder until the lexer lands: finds nothing.
void extract_into(std::string_view, scan::Language, Extraction& out) {
  out.comments.clear();
  out.attributes.clear();
  out.puncts.clear();
}

Extraction extract(std::string_view text, scan::Language language) {
  Extraction out;
  extract_into(text, language, out);
  return out;
}

}  // namespace hushtally::comments
