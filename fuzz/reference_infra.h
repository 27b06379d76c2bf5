// The reference rules of the line-structured languages (Dockerfile, HCL,
// Markdown, SQL), read one code point at a time as reference_lexer.h's are.
#pragma once

#include <string_view>

#include "model/language.h"
#include "reference_lexer.h"

namespace hushtally::fuzz {

// What the rules give for `text` in one of those languages; nothing for
// any other.
Lexed reference_lex_infra(std::string_view text, model::Language language);

}  // namespace hushtally::fuzz
