// The comments of the configuration languages YAML and TOML: `#` to the
// line's end, outside their quoted strings.
#pragma once

#include <string_view>

#include "comments/lexer.h"

namespace hushtally::comments {

// A `#` starts a comment only at the start of a word, and a quote opens a
// string only where a quoted scalar can begin. A "..." scalar takes
// backslash escapes, a '...' scalar none but `''` for a quote.
void lex_yaml(std::string_view text, Extraction& out,
              const CommentFilter* filter);

// Strings "..." and """...""" take backslash escapes, '...' and '''...'''
// none.
void lex_toml(std::string_view text, Extraction& out,
              const CommentFilter* filter);

}  // namespace hushtally::comments
