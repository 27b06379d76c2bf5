// Where the declaration an annotation stands on ends, read from the
// punctuation a lexer records (( ) [ ] { } ; , and a bare `=`, and where
// statements end at line breaks the line feeds of code), not from a parser
// of the language: Java's and Kotlin's annotations, and in the same shape
// any language whose declarations end at a `;`, a body's `}` or their own
// `,` in a list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "comments/lexer.h"
#include "tools/brackets.h"

namespace hushtally::tools {

struct DeclarationSyntax {
  // A line break ends a declaration (Kotlin), unless the next line of code
  // is indented deeper than its first or goes on from it (`.`, `?:`, `=`
  // ...), or the line ends in an operator.
  bool line_breaks_end = false;
};

class Declarations {
 public:
  // `text` and `extraction` (its lexing) must outlive this object. Built in
  // one pass over the punctuation.
  Declarations(std::string_view text, const comments::Extraction& extraction,
               DeclarationSyntax syntax);

  // The last line of what the annotation `annotation` stands on, after it
  // and any annotations stacked with it: in a type's `<...>`, its type
  // argument or parameter; in a parameter list, an argument list or an
  // enum's constants, the element, up to its `,` (commas inside a type's
  // `<...>` passed over) or the list's end; otherwise the declaration or
  // statement, up to its `;`, or the `}` of a body that no `=` comes before
  // (a class's, a method's, an enum constant's, a trailing lambda's) and
  // that no `else`, `catch`, `finally`, `.`, `?:` ... goes on from,
  // passing over the brackets of an initializer. Absent when the text ends
  // first.
  std::optional<std::uint32_t> end_of(
      const comments::Attribute& annotation) const;

 private:
  static constexpr std::size_t k_none = BracketPairs::k_none;

  std::size_t offset_of(std::string_view view) const;
  std::size_t first_punct_at(std::size_t offset) const;
  bool in_enum_constants(std::size_t opener, std::size_t at) const;
  bool angles_closed(std::size_t from, std::size_t to) const;
  std::uint32_t last_code_line(const comments::Punct& punct) const;
  std::size_t skip_trivia(std::size_t from, bool annotations) const;
  std::size_t indentation(std::size_t offset) const;
  bool line_break_ends(const comments::Punct& feed, std::size_t start) const;
  bool goes_on_after(std::size_t offset) const;
  std::optional<std::uint32_t> type_argument_end(std::size_t start,
                                                 std::size_t after,
                                                 std::uint32_t line) const;

  std::string_view text_;
  const std::vector<comments::Punct>& puncts_;
  const std::vector<comments::Attribute>& attributes_;
  DeclarationSyntax syntax_;
  BracketPairs pairs_;
  const std::vector<std::size_t>& match_;      // the other bracket of a pair
  const std::vector<std::size_t>& enclosing_;  // innermost open one before each
};

}  // namespace hushtally::tools
