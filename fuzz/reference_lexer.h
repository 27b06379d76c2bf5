// The comment lexer's rules read literally, over decoded code points and one
// step at a time, with none of the lexer's byte-level shortcuts and
// look-backs. The unit tests compare the two on random texts and the scan
// fuzz target on every input, so the fast lexer cannot drift from the rules.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "comments/lexer.h"
#include "model/language.h"

namespace hushtally::fuzz {

struct LexedComment {
  std::string raw;
  std::string text;
  std::uint32_t line = 1;
  std::uint32_t column = 1;
  std::uint32_t end_line = 1;
  std::uint32_t end_column = 1;
  comments::CommentKind kind = comments::CommentKind::line;
  bool own_line = false;

  friend bool operator==(const LexedComment&, const LexedComment&) = default;
  friend void PrintTo(const LexedComment& c, std::ostream* os);
};

struct LexedAttribute {
  std::string raw;
  std::string text;
  std::uint32_t line = 1;
  std::uint32_t column = 1;
  std::uint32_t end_line = 1;
  std::uint32_t end_column = 1;
  bool inner = false;

  friend bool operator==(const LexedAttribute&,
                         const LexedAttribute&) = default;
  friend void PrintTo(const LexedAttribute& a, std::ostream* os);
};

// An extraction as owned copies; puncts written "(1:5 ;2:3 ", command
// breaks "3 5b " (the line each ends, and "b" after here-document bodies),
// loose hashes "17:2 40:3 " (offset and line).
struct Lexed {
  std::vector<LexedComment> comments;
  std::vector<LexedAttribute> attributes;
  std::string puncts;
  std::string breaks;
  std::string parts;  // "ts@2:9+40 " for each part: language, place, bytes
  std::string hashes;

  friend bool operator==(const Lexed&, const Lexed&) = default;
};

// What the rules give for `text` (valid UTF-8) in `language`.
Lexed reference_lex(std::string_view text, model::Language language);

// The same for Ruby and PHP (reference_scripts.cpp).
Lexed reference_lex_ruby(std::string_view text);
Lexed reference_lex_php(std::string_view text);

// The lexer's own result in the same form.
Lexed lexed_from(const comments::Extraction& extraction);

}  // namespace hushtally::fuzz
