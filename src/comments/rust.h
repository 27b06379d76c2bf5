// The comments of Rust: `//` and nested `/* */`, strings, raw strings
// (`r#"..."#`, `br"..."`), character literals told from lifetimes; and its
// attributes (`#[...]`, `#![...]`) and structural punctuation, which the
// Rust scanner reads to find the item an attribute covers.
#pragma once

#include <string_view>

#include "comments/lexer.h"

namespace hushtally::comments {

void lex_rust(std::string_view text, Extraction& out,
              const CommentFilter* filter);

}  // namespace hushtally::comments
