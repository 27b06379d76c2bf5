// The comments of JavaScript and TypeScript: `//` and `/* */`, with
// '...' and "..." strings that end at a line feed, template literals
// whose `${...}` substitutions are code, and regex literals told from
// divisions by the code before them.
#pragma once

#include <string_view>

#include "comments/lexer.h"

namespace hushtally::comments {

void lex_javascript(std::string_view text, Extraction& out,
                    const CommentFilter* filter);

}  // namespace hushtally::comments
