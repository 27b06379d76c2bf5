// The comments of YAML: `#` to the line's end, outside quoted scalars.
#pragma once

#include <string_view>

#include "comments/lexer.h"

namespace hushtally::comments {

// A `#` starts a comment only at the start of a word, and a quote opens a
// string only where a quoted scalar can begin. A "..." scalar takes
// backslash escapes, a '...' scalar none but `''` for a quote.
void lex_yaml(std::string_view text, Extraction& out,
              const CommentFilter* filter);

}  // namespace hushtally::comments
