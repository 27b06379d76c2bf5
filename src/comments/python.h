// The comments of Python: `#` to the line's end, outside '...', "..." and
// their triple-quoted forms, all of which take backslash escapes.
#pragma once

#include <string_view>

#include "comments/lexer.h"

namespace hushtally::comments {

void lex_python(std::string_view text, Extraction& out,
                const CommentFilter* filter);

}  // namespace hushtally::comments
