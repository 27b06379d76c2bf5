// The comments of PHP: only between an opening tag (`<?php`, `<?=`) and
// `?>`, since the rest is inline HTML; `//` and `#` comments end at the
// line's end or at a `?>`, `/* */` and `/** */` ones at their `*/`; a `#[`
// opens an attribute, which is code. Strings '...', "..." and `...`, and
// heredocs and nowdocs (`<<<ID`, `<<<"ID"`, `<<<'ID'`, closed by the
// identifier on a line of its own, indented or not, with code after it)
// hide comment markers; the code of a "{$...}" or "${...}" interpolation
// has comments of its own. From the first recorded comment on, the
// punctuation of code outside strings (`( ) [ ] { } ;`) is recorded, from
// which a scanner finds the statement or declaration a doc comment
// stands before.
#pragma once

#include <string_view>

#include "comments/lexer.h"

namespace hushtally::comments {

void lex_php(std::string_view text, Extraction& out,
             const CommentFilter* filter);

}  // namespace hushtally::comments
