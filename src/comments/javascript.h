// The comments of JavaScript and TypeScript: `//` to the next line break
// (LF, CR, U+2028 or U+2029) and `/* */`, with '...' and "..." strings that
// end at a line feed, template literals whose `${...}` substitutions are
// code, regex literals told from divisions by the code before them, and
// JSX elements, whose text between tags is no code.
//
// A '<' opens an element where an operand may begin (as for a regex
// literal; not right after a name, unless it ends as a keyword that takes
// an operand may: `return<a/>`) and a tag name or the `>` of a fragment
// follows (and after the name, past spaces, no character a tag cannot hold
// there, such as the `,` of `<T,>`), when the text reads as a whole element: an
// opening tag of names, `=`, quoted values (no escapes, over lines too),
// `{...}`, comments and whitespace, ending in `>` or `/>`; children of text
// without `>` or
// `}`, `{...}` and elements; a closing tag `</name>` that names the
// element. What does not read so (a TypeScript cast or type parameter
// list, a comparison) is code from its '<' on, and no '<' before the point
// where the reading failed opens an element. The same rule holds in every
// JavaScript and TypeScript file: a .ts file never holds a whole element.
#pragma once

#include <string_view>

#include "comments/lexer.h"

namespace hushtally::comments {

void lex_javascript(std::string_view text, Extraction& out,
                    const CommentFilter* filter);

}  // namespace hushtally::comments
