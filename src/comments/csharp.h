// The lexer of C#. Comments are `//` and `/* */`, which do not nest. Strings
// are "..." (with escapes, ending at a line feed), verbatim `@"..."` (no
// escapes, `""` a quote, over any lines), raw `"""..."""` (three quotes or
// more, closed by as many; one that opens with text on its line ends at
// the line feed), and their interpolated forms `$"...{x}..."`, `$@"..."`,
// `@$"..."` and `$$"""...{{x}}..."""`, whose holes hold code: nested strings,
// and since C# 11 line breaks and comments. A hole's format (`{x:N2}`,
// after a `:` outside its brackets) is text up to its `}`. Character
// literals are `'x'`, `'"'` and `'\''`.
//
// Preprocessor directives are told apart where a `#` starts a line (after
// blanks only): the message of `#region`, `#endregion`, `#error` and
// `#warning`, and the lines `#!` and `#:` that file-based apps begin with,
// hold no comment; other directive lines hold "..." strings (no escapes)
// and end in a `//` comment. The lines an `#if false` leaves out, up to its
// own `#else`, `#elif` or `#endif`, are not lexed at all: the compiler reads
// nothing there but directives, so no comment, pragma or attribute counts.
// Other conditions may hold in some build, and their sections are lexed.
//
// Attributes: each `#pragma` line from its `#` to its end (trailing '\r's
// not), its text what follows the word `pragma`, with every comment on it
// recorded whatever the filter says; and each attribute section
// `[...]` (`[Name(...)]`, `[assembly: Name(...)]`, `[A, B]`), its text what
// the brackets hold. A `[` opens a section where a declaration, a parameter
// or a type parameter may begin (at the start, after `;` `{` `}` `(` `,`
// `<` or another section, with comments and directive lines between) and a
// name follows it, and it is one when a name, another `[` or the end of the
// text follows its `]`: `a[i]`, `{ [key] = 1 }` and `F([x])` are code.
// Every comment in a section is recorded whatever the filter says, and the
// comments after it on its last line.
// Puncts: ( ) [ ] { } ; , and a bare `=`, outside comments, strings,
// directive lines and sections.
#pragma once

#include <string_view>

#include "comments/lexer.h"

namespace hushtally::comments {

void lex_csharp(std::string_view text, Extraction& out,
                const CommentFilter* filter);

}  // namespace hushtally::comments
