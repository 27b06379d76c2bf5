// The comments of CSS and of the languages that compile to it: `/* */`
// everywhere (never nested), and `//` to the line's end in SCSS, Less and
// Sass. A '...' or "..." string (backslash escapes) ends at its quote or,
// unterminated, at a line feed, and an unquoted `url(...)` runs to its `)`
// or the line's end: neither holds a comment (`url(http://x//y)`). In SCSS
// and Sass a string's `#{...}` is code, whose own strings may hold a quote
// of the outer one. In Sass's indented syntax a `/*` comment that no `*/`
// closes ends with the lines indented below it.
#pragma once

#include <string_view>

#include "comments/lexer.h"

namespace hushtally::comments {

void lex_css(std::string_view text, Extraction& out,
             const CommentFilter* filter);
void lex_scss(std::string_view text, Extraction& out,
              const CommentFilter* filter);
void lex_less(std::string_view text, Extraction& out,
              const CommentFilter* filter);
void lex_sass(std::string_view text, Extraction& out,
              const CommentFilter* filter);

}  // namespace hushtally::comments
