// What the JavaScript and TypeScript tools read of a file beyond its
// comments: where their lines break and where the first token stands.
// They break lines at LF, CR LF, a lone CR, U+2028 and U+2029, while the
// report numbers lines by line feeds alone, as git and the code hosts do:
// a line of theirs can share its number with the one before it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "comments/lexer.h"
#include "tools/scanner.h"

namespace hushtally::tools::script {

// Whitespace as ECMAScript reads it: its WhiteSpace (U+FEFF included,
// U+0085 not) and its line terminators.
bool is_whitespace(char32_t c);

// The length of the line terminator that starts at byte `at` (2 for CR LF),
// or 0 when none does.
std::size_t terminator_at(std::string_view text, std::size_t at);

// Where the first token of `text` starts, past a byte-order mark, a `#!`
// line, whitespace and comments; text.size() when there is none. The
// comments that start before it are the file's leading comments.
std::size_t first_token(std::string_view text);

// first_token of the file's code (its part, in a component), as an offset
// into its whole text.
std::size_t first_token_in(const SourceFile& file);

// Whether `text` holds a line terminator.
bool holds_line_break(std::string_view text);

// Where `comment` (a view into file.text) starts and ends in file.text.
std::size_t start_of(const SourceFile& file, const comments::Comment& comment);
std::size_t end_of(const SourceFile& file, const comments::Comment& comment);

// The start of a line as the tools break them, and its number in the
// report's counting.
struct LineStart {
  std::size_t offset = 0;
  std::uint32_t line = 1;
};

// The lines of one text, read forward. Each question remembers how far it
// read, so asking about growing offsets reads the text once in all.
class Lines {
 public:
  explicit Lines(std::string_view text) : text_(text) {}

  // The line after the one that holds byte `offset`, which lies on `line`;
  // absent when the text ends first.
  std::optional<LineStart> after(std::size_t offset, std::uint32_t line);

  // The number of the first line from `from` on that is neither blank nor
  // only a `//` comment, as the TypeScript compiler finds the line a
  // @ts-ignore above it silences; absent when none is left.
  std::optional<std::uint32_t> first_code_line(LineStart from);

 private:
  std::string_view text_;
  // after(): from `break_from_` up to the terminator at `break_at_`, lines
  // continue with `break_next_`.
  std::size_t break_from_ = 1;
  std::size_t break_at_ = 0;
  std::optional<LineStart> break_next_;
  // first_code_line(): every line from `code_from_` up to `code_at_` is
  // blank or a comment, and the one at `code_at_` is `code_line_`.
  std::size_t code_from_ = 1;
  std::size_t code_at_ = 0;
  std::optional<std::uint32_t> code_line_;
};

// The range of a directive for the line after `comment`: the line that
// starts at the first line break after it (the comment's own line number
// when that break is not a line feed). Past the end of the text, the line
// after its last.
model::SuppressedRange next_line_after(Lines& lines, const SourceFile& file,
                                       const comments::Comment& comment);

}  // namespace hushtally::tools::script
