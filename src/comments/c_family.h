// The comments of C, C++ and Objective-C, which one lexer reads: `//`
// (continued onto the next line by a backslash right before its line
// feed) and `/* */`, "..." strings and '...' character literals that end at
// a line feed, raw strings `R"tag(...)tag"` with their encoding prefixes,
// and digit separators (`1'000`), which open no literal. Preprocessor
// lines are told apart where a `#` starts a line (after whitespace and
// comments only): the header name of `#include <a//b>` and the text of
// `#error` and `#warning` hold no comment, and each `#pragma` line is
// recorded as an attribute, as are the pragma operators `_Pragma("...")`
// and `__pragma(...)`.
#pragma once

#include <string_view>

#include "comments/lexer.h"

namespace hushtally::comments {

// Attributes: a `#pragma` line from its `#` to its end (continued lines
// included, trailing '\r's not), its text what follows the word `pragma`;
// `_Pragma("...")`, its text the string's content as written; and
// `__pragma(...)`, its text what the outer parentheses hold. An operator
// is `inner` when it stands in a macro definition, where it does nothing
// until the macro is expanded. The comments on a `#pragma` line are all
// recorded, whatever the filter says.
void lex_c_family(std::string_view text, Extraction& out,
                  const CommentFilter* filter);

}  // namespace hushtally::comments
