// The comments of HCL, the language of Terraform and other HashiCorp
// configuration: `#` and `//` to the line's end, `/* */` unnested, outside
// quoted templates and heredocs.
#pragma once

#include <string_view>

#include "comments/lexer.h"

namespace hushtally::comments {

// A "..." template takes backslash escapes and ends at a line feed, unclosed
// (a quoted template cannot span lines); `${ ... }` and `%{ ... }` inside it
// hold code, comments included, while `$${` and `%%{` are text. A heredoc
// `<<EOT` or `<<-EOT` (the marker right before a line feed) is a template
// from the next line to a line holding only the marker and blanks, with the
// same interpolations. The braces of code outside every interpolation are
// recorded as puncts, for the blocks they open and close.
void lex_hcl(std::string_view text, Extraction& out,
             const CommentFilter* filter);

}  // namespace hushtally::comments
