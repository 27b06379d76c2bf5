// The extent of the code a directive leads, for the tools whose directive
// covers the next node (istanbul, Prettier, Svelte): found from the
// punctuation of the text after the directive, without a parser. In
// script the node ends at a `;` or `,` outside brackets, at a bracket that
// closes one opened before it, after a `}` that closes its last bracket
// unless `else`, `catch`, `finally` or an operator goes on from there, or
// at a line break after a line that does not go on (an operator or the
// head of an `if`, `for`, `while` or `with` leaves it open); strings,
// template literals and comments are passed over. In a style sheet only
// `;` and the closing brackets end it. In markup the node is the element
// that starts there (to its closing tag, matched by name), a Svelte block
// `{#...}` to its `{/...}`, an expression `{...}`, or a line of text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "model/suppression.h"
#include "tools/scanner.h"

namespace hushtally::tools {

enum class NodeSyntax : std::uint8_t { script, style, markup };

// The lines of the node that starts at or after byte `from` of file.text
// (on line `line`), within the file's code; absent when only whitespace and
// comments follow.
std::optional<model::SuppressedRange> node_after(const SourceFile& file,
                                                 std::size_t from,
                                                 std::uint32_t line,
                                                 NodeSyntax syntax);

// The range of a directive that covers the node after `comment`: that
// node's lines, or the line after the comment when none follows.
model::SuppressedRange node_range(const SourceFile& file,
                                  const comments::Comment& comment,
                                  NodeSyntax syntax);

}  // namespace hushtally::tools
