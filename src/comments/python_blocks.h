// The statements of a Python text as its tokenizer groups lines into
// logical lines, and the blocks their indentation makes: what the tools
// that scope a directive to a statement or a block (pylint, coverage.py,
// bandit) know of the code around it. A text that does not tokenize
// (an unclosed bracket or string) still gives statements: what is open
// runs to the end of the text. A line ends at LF, CR LF or a lone CR, as a
// comment does, but lines are numbered by line feeds, so what follows a
// lone CR shares the number of the line before it.
//
// The text is read only as far as a question needs: most directives stand
// near the top of a file or of a small block, and a file's later code then
// costs nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

namespace hushtally::comments {

// The keyword a statement starts with, for the ones that open clauses.
enum class Clause : std::uint8_t {
  other,
  decorator,  // `@name`
  def,        // `def`, `async def`
  class_def,
  if_clause,
  elif_clause,
  else_clause,
  try_clause,
  except_clause,
  finally_clause,
  for_loop,  // `for`, `async for`
  while_loop,
  with_block,  // `with`, `async with`
  match_block,
  case_clause,
};

struct Statement {
  std::uint32_t first = 1;  // the line of its first token
  std::uint32_t last = 1;   // the line its NEWLINE ends
  std::size_t begin = 0;    // the offset of its first token
  std::size_t end = 0;      // of the line break that ends it, or the text's end
  // The indentation of its first line, a tab to the next multiple of 8
  // and a form feed back to 0, as the tokenizer measures it.
  std::uint32_t indent = 0;
  // The line of its first ':' outside brackets; 0 for none.
  std::uint32_t colon_line = 0;
  // Its last token is such a ':': a clause header whose body is the
  // statements below it that are indented deeper.
  bool opens_body = false;
  // Its first token is a string literal: a docstring, where it is a
  // body's first statement.
  bool starts_with_string = false;
  Clause clause = Clause::other;
};

class PythonBlocks {
 public:
  // Reads nothing yet; `text` must outlive the record.
  explicit PythonBlocks(std::string_view text);
  ~PythonBlocks();
  PythonBlocks(PythonBlocks&&) noexcept;
  PythonBlocks& operator=(PythonBlocks&&) noexcept;

  // Statements are numbered from 0 in text order. Whether statement
  // `index` exists.
  bool has(std::size_t index) const;
  // Statement `index`, which must exist.
  Statement statement(std::size_t index) const;

  // The statement whose lines hold `line`; nothing for a blank line or a
  // comment between statements.
  std::optional<std::size_t> statement_at(std::uint32_t line) const;
  // The statement whose text, up to the line break that ends it, holds
  // byte `offset`: the same as statement_at for the offset's line, but
  // exact where a lone CR ends a statement within a line.
  std::optional<std::size_t> statement_holding(std::size_t offset) const;
  // The first statement that starts after `line`; one that does not exist
  // when none does.
  std::size_t first_after(std::uint32_t line) const;
  // The last line of statement `index` and of the statements below it
  // indented deeper than it (its body, for a clause header).
  std::uint32_t body_end(std::size_t index) const;
  // The statement whose body holds statement `index`: the nearest one
  // before it indented less; npos at the top level.
  std::size_t parent(std::size_t index) const;
  // Whether the line break before `line` was no token's end: a backslash
  // continued the line before, or a string spanning lines ends on `line`.
  bool continues_line_before(std::uint32_t line) const;

 private:
  class Reader;
  // What has been read so far, and where the reading stands; a question
  // reads on, so the const questions change it.
  std::unique_ptr<Reader> reader_;
};

}  // namespace hushtally::comments
