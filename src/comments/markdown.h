// The comments of Markdown: HTML comments `<!-- ... -->`, where CommonMark
// reads them as HTML, and not inside code.
#pragma once

#include <cstdint>
#include <string_view>

#include "comments/lexer.h"

namespace hushtally::comments {

// A comment that starts a line (after up to three spaces, a list marker or
// a block quote's `>`) is an HTML block, which runs to the first `-->`
// however many lines later; one inside a paragraph must close before the
// paragraph ends (a blank line), or it is text. `<!-->` and `<!--->` are
// empty comments. Nothing is a comment inside a fenced code block
// (```` ``` ```` or `~~~`, closed by a fence of the same character at least
// as long), an indented code block (four columns in from the current list
// item's content, not continuing a paragraph), a code span (a run of
// backticks up to the next run of as many in the paragraph), after a
// backslash escaping `<`, or in the front matter (a `---` or `+++` first
// line up to its closing line). Block structure is followed only as far as
// that needs: list items by their markers, block quotes by their `>`.
void lex_markdown(std::string_view text, Extraction& out,
                  const CommentFilter* filter);

// The lines of the front matter at the start of `text`, its two fence lines
// included: `---` up to a line of `---`, or `+++` up to `+++` or `...`
// (blanks may follow each); 0 when there is none.
std::uint32_t markdown_front_matter_lines(std::string_view text);

}  // namespace hushtally::comments
