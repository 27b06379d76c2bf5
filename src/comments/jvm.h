// The lexers of the JVM languages: Java, Kotlin and Scala. All three have
// `//` and `/* */` comments (Kotlin's and Scala's nest, Java's do not),
// strings, multi-line `"""` strings and character literals. Java and Kotlin
// also give their annotations (`@Name` and its parenthesised arguments,
// Kotlin's `@file:Name(...)` with its use-site target) as attributes, and
// the punctuation a declaration's end is found from: ( ) [ ] { } ; , and a
// bare `=`, and in Kotlin, whose statements end at line breaks, the line
// feeds of code too.
//
// Java translates unicode escapes before it lexes, so `\u000a` would end a
// `//` comment and `\u002a\u002f` close a block one. They are read as the
// six characters they are written with: real code writes its quotes, line
// breaks and comment markers plainly, and an escape that hides code in a
// comment (or a comment in code) is a trick to read the source by, never
// where a directive is written.
#pragma once

#include <string_view>

#include "comments/lexer.h"

namespace hushtally::comments {

void lex_java(std::string_view text, Extraction& out,
              const CommentFilter* filter);
void lex_kotlin(std::string_view text, Extraction& out,
                const CommentFilter* filter);
void lex_scala(std::string_view text, Extraction& out,
               const CommentFilter* filter);

}  // namespace hushtally::comments
