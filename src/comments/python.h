// The comments of Python and TOML: `#` to the line's end, outside strings
// that one quote or three open. A Python line ends at LF, CR LF or CR, a
// TOML line at LF or CR LF.
#pragma once

#include <string_view>

#include "comments/lexer.h"

namespace hushtally::comments {

// Every string form takes backslash escapes.
void lex_python(std::string_view text, Extraction& out,
                const CommentFilter* filter);

// Strings "..." and """...""" take backslash escapes, literal strings
// '...' and '''...''' none.
void lex_toml(std::string_view text, Extraction& out,
              const CommentFilter* filter);

}  // namespace hushtally::comments
