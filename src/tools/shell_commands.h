// The extent of the shell command that follows a comment, as ShellCheck
// attaches a directive to it: the whole and-or list that begins next, over
// continuation lines, `&&`/`||` lists and pipelines, compound commands and
// function definitions whole, and the here-document bodies it opens.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "comments/lexer.h"
#include "model/suppression.h"

namespace hushtally::tools {

// The lines of the command after the line comment that ends line `line` of
// `text`, whose command breaks (lexed as shell) are `breaks`: from the
// command's first line, blank lines and other comment lines before it
// passed, to its last. Absent when no command follows, or a keyword or
// operator that closes a compound command comes first (ShellCheck rejects a
// directive there), or the comment stands inside a multi-line construct.
std::optional<model::SuppressedRange> command_after(
    std::string_view text, const std::vector<comments::CommandBreak>& breaks,
    std::uint32_t line);

}  // namespace hushtally::tools
