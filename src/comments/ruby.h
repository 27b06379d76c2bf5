// The comments of Ruby: `#` to the line's end and `=begin` ... `=end`
// documents at column 0, outside the literals that can hold a `#`: "...",
// '...' and `...` strings, here-documents (`<<ID`, `<<-ID`, `<<~ID`,
// quoted or not, several on a line, each body from the next line on),
// percent literals (`%q{...}`, `%w[...]`, `%r!...!`, brackets nesting),
// regex literals told from a division as Ruby's lexer tells them, and
// character literals (`?#`). The code of a `#{...}` interpolation has
// comments and strings of its own. Nothing after an `__END__` line is code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "comments/lexer.h"

namespace hushtally::comments {

void lex_ruby(std::string_view text, Extraction& out,
              const CommentFilter* filter);

// The last line of the Ruby statement that begins at `start`, the first
// code of line `line` (a line the lexer starts in code, as the line after
// an own-line comment is): through the `end`, `}` or `)` that closes
// what it opens, over lines an operator, a comma or a backslash leaves
// open and lines that begin with a method call's `.`. Absent when the
// text ends first.
std::optional<std::uint32_t> ruby_statement_end(std::string_view text,
                                                std::size_t start,
                                                std::uint32_t line);

}  // namespace hushtally::comments
