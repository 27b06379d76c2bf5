// The comments of Go: `//` and `/* */` (which do not nest), interpreted
// strings and runes (`'\''`, `'"'`), which end at a line feed as Go's
// scanner ends them, and raw strings in backquotes, which may span lines.
// Its structural punctuation too, for the Go scanners to find the node a
// directive is attached to: ( ) [ ] { } , ; and a `:` that is no `:=`; a
// '\n' where Go inserts a semicolon of its own (at a line end, or at a
// block comment that spans lines, after a name, a literal, `break`,
// `continue`, `fallthrough`, `return`, `++`, `--`, `)`, `]` or `}`), placed
// at that line feed, at the end of the text, or at the `/*` of that
// comment; and a 'c' at the `case` or `default` that begins a line.
#pragma once

#include <string_view>

#include "comments/lexer.h"

namespace hushtally::comments {

void lex_go(std::string_view text, Extraction& out,
            const CommentFilter* filter);

}  // namespace hushtally::comments
