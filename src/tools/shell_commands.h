// The extent of the shell command that follows a comment, as ShellCheck
// attaches a directive to it: the whole and-or list that begins next, over
// continuation lines, `&&`/`||` lists and pipelines, compound commands and
// function definitions whole, and the here-document bodies it opens.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "comments/lexer.h"
#include "model/suppression.h"

namespace hushtally::tools {

// For each line of `lines` (ascending) that a line comment of `text` ends,
// whose command breaks (lexed as shell) are `breaks`: the lines of the
// command after it, from its first line, blank lines and other comment
// lines before it passed, to its last. Absent when no command follows, or
// a keyword or operator that closes a compound command or a case branch
// comes first (ShellCheck rejects a directive there), or the comment
// stands inside a multi-line construct. One pass over the text serves all.
std::vector<std::optional<model::SuppressedRange>> commands_after(
    std::string_view text, const std::vector<comments::CommandBreak>& breaks,
    std::span<const std::uint32_t> lines);

}  // namespace hushtally::tools
