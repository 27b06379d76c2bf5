// The comments of shell scripts: `#` at the start of a word, outside
// quotes, here-document bodies and `${...}`; the code inside `$(...)`,
// also within a "..." string, has comments of its own.
#pragma once

#include <string_view>

#include "comments/lexer.h"

namespace hushtally::comments {

void lex_shell(std::string_view text, Extraction& out,
               const CommentFilter* filter);

}  // namespace hushtally::comments
