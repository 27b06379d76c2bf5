// What the PHP scanners read of a comment and the code around it: the
// pieces PHP_CodeSniffer reads a comment as, where the next token of code
// begins, and where the statement or declaration that begins there ends,
// from the PHP lexer's punctuation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "comments/lexer.h"
#include "model/suppression.h"
#include "tools/scanner.h"

namespace hushtally::tools {

// One comment token as PHP_CodeSniffer reads a comment: a `//` or `#`
// comment whole, each line of a block or doc comment apart.
struct PhpPiece {
  std::string_view text;  // without a line feed and final carriage returns
  std::uint32_t line = 1;
  std::uint32_t column = 1;  // of its first character but blanks
  std::size_t start = 0;     // that character's offset in the comment's raw
  // Some token on its line before it but blanks, an opening `<?php` and a
  // doc comment's `*` (a doc comment's `/**` counts); and after it, but
  // blanks and a closing `?>` (its `*/` counts).
  bool content_before = false;
  bool content_after = false;
  // Any token but blanks before it on its line, `<?php` and `*` too.
  bool token_before = false;
};

// The pieces of `comment`, a comment of `text` lexed as PHP, in order.
std::vector<PhpPiece> php_comment_pieces(std::string_view text,
                                         const comments::Comment& comment);

// A suppression from a directive in `piece`: placed as its comment when
// that is one line, else at the piece, whose text is then its raw.
model::Suppression piece_suppression(model::Tool tool, const SourceFile& file,
                                     const comments::Comment& comment,
                                     const PhpPiece& piece);

// The offset of the first character at or after `from` (a place between
// tokens of PHP code) that is neither whitespace nor in a comment; the
// text's size when there is none.
std::size_t next_php_code(std::string_view text, std::size_t from);

// The line on which the statement or declaration whose first token is at
// `start` ends: its `;`, or the `}` matching the first `{` outside its
// brackets (a function's, a class's, a block's; an `else`, `elseif`,
// `catch` or `finally` after it goes on), or a bracket that closes what
// holds it. Absent when the punctuation ends first.
std::optional<std::uint32_t> php_statement_end(
    std::string_view text, const std::vector<comments::Punct>& puncts,
    std::size_t start);

}  // namespace hushtally::tools
