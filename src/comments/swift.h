// The lexer of Swift. Comments are `//` and `/* */`, which nest; `///` and
// `/** */` doc comments are comments of the same kinds. Strings are
// "..." (ending at a line feed) and multi-line `"""..."""`, with escapes
// and interpolations `\( ... )` that hold code (nested strings, comments,
// parentheses), and their extended forms `#"..."#`, `##"""..."""##` ...,
// where only a backslash followed by as many `#` escapes (`\#(x)`
// interpolates) and only a quote followed by as many `#` closes. An
// interpolation in a one-line string ends with it at a line feed. Names in
// backquotes may hold `//` or a quote.
//
// Regular expression literals: the extended `#/.../#` (`##/.../##` ...),
// which no other code can be taken for, hold no comment and no string; one
// whose `#/` ends its line goes on over lines. A bare `/.../` is not told
// from a division: Swift 5 reads it only under a compiler flag, it may not
// span lines, and a quote in one can hide a comment only on its own line.
#pragma once

#include <string_view>

#include "comments/lexer.h"

namespace hushtally::comments {

void lex_swift(std::string_view text, Extraction& out,
               const CommentFilter* filter);

}  // namespace hushtally::comments
