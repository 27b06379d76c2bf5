#include "cli/markdown.h"

namespace hushtally::cli {

// Placeholder until the markdown report lands.
std::error_code render_markdown(const scan::Report&, const MarkdownOptions&,
                                util::Writer& out) {
  return out.flush();
}

}  // namespace hushtally::cli
