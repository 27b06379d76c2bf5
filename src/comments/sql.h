// The comments of SQL, as PostgreSQL (and the SQL standard) writes them:
// `--` to the line's end and `/* */`, which nest; and MySQL's `#` to the
// line's end, which SQLFluff's default dialect reads too, but for
// PostgreSQL's operators `#>`, `#-` and `##`.
#pragma once

#include <string_view>

#include "comments/lexer.h"

namespace hushtally::comments {

// Outside '...' strings (a doubled quote is one quote; an E'...' string takes
// backslash escapes), "..." and `...` quoted names, and dollar-quoted bodies
// (`$$ ... $$`, `$fn$ ... $fn$`, the tag a name or nothing; `$1` is a
// parameter, and in `a$b$` the dollars belong to the name).
void lex_sql(std::string_view text, Extraction& out,
             const CommentFilter* filter);

}  // namespace hushtally::comments
