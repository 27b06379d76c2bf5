// Where the node a Rust attribute stands on begins and ends, as the parser
// sees it, read from a file's punctuation and the words around it: an item
// or statement, a field, variant, match arm, struct-literal field or
// parameter, or for an inner attribute the item or block that holds it.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "comments/lexer.h"
#include "model/suppression.h"
#include "tools/brackets.h"

namespace hushtally::tools {

class RustItems {
 public:
  // `text` and `extraction` (its lexing as Rust) must outlive this object.
  // Built in one pass over the punctuation.
  RustItems(std::string_view text, const comments::Extraction& extraction);

  // The lines an outer attribute covers: from its own line to the end of
  // what it stands on. An element of a list (a parameter, field, variant,
  // arm or struct-literal field) ends before its ',' or at the end of the
  // list; an item with a body at the body's '}', any other item or
  // statement at its ';' (passing over the blocks inside it), a tail
  // expression at its last token, and a block-like expression (`if` with
  // its `else` branches, `match`, loops, blocks) at its last '}'. No end
  // when the text ends first.
  model::SuppressedRange outer(const comments::Attribute& attribute) const;

  // The lines an inner attribute covers: the item or block it stands in,
  // from the item's first token (its outer attributes and doc comments
  // included) to its closing '}'. Absent at the top of the file, where it
  // covers the whole file.
  std::optional<model::SuppressedRange> inner(
      const comments::Attribute& attribute) const;

 private:
  enum class Kind { body_item, block_like, if_chain, plain };

  std::size_t first_at_or_after(std::size_t offset) const;
  std::size_t header_start(std::size_t opener) const;
  struct Header {
    std::string_view first;  // its first word but a visibility
    bool match = false;      // it holds `match`
    bool function = false;   // it holds `fn`
    bool block = false;      // it holds a word that opens a block
    bool path_last = false;  // a path ends it, as before a struct literal
  };
  Header header_of(std::size_t opener) const;
  bool is_list_brace(std::size_t opener) const;
  bool is_type_list(std::size_t opener) const;
  // Where a list's element has been read to: offset, line there, and the
  // line of the last code seen.
  struct Gap {
    std::size_t at = 0;
    std::uint32_t line = 1;
    std::uint32_t code_line = 1;
  };
  bool follows_arrow(std::size_t opener) const;
  std::optional<std::uint32_t> list_end(std::size_t from, std::size_t start,
                                        std::uint32_t line, bool types) const;
  std::optional<std::uint32_t> comma_in(Gap& gap, std::size_t to,
                                        std::ptrdiff_t* angles) const;
  std::size_t literal_end(std::size_t at, std::size_t to) const;
  std::optional<std::uint32_t> statement_end(std::size_t from,
                                             std::size_t start) const;
  std::optional<std::uint32_t> block_like_end(std::size_t from,
                                              bool chain) const;
  std::size_t first_brace(std::size_t from) const;
  Kind kind_at(std::size_t at) const;
  std::size_t skip_metavariable(std::size_t at) const;
  std::size_t skip_trivia(std::size_t from, bool keep_docs = false) const;
  std::size_t skip_token_trivia(std::size_t from) const;
  const comments::Attribute* attribute_at(std::size_t at) const;
  std::uint32_t last_code_line_before(std::size_t punct) const;
  std::uint32_t line_of(std::size_t offset, std::size_t punct_before) const;

  std::string_view text_;
  const std::vector<comments::Punct>& puncts_;
  const std::vector<comments::Attribute>& attributes_;
  BracketPairs pairs_;
  const std::vector<std::size_t>& match_;      // the other bracket of a pair
  const std::vector<std::size_t>& enclosing_;  // innermost open one before each
};

}  // namespace hushtally::tools
