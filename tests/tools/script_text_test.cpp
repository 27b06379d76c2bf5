#include "tools/script_text.h"

#include <gtest/gtest.h>

#include <string>

namespace hushtally::tools::script {
namespace {

TEST(FirstToken, PassesOverWhatComesBeforeCode) {
  struct Row {
    std::string_view text;
    std::size_t expected;
  };
  const Row rows[] = {
      {"", 0},
      {"x", 0},
      {"  \t\n\r\nx", 6},
      {"// a\n/* b\n c */ x", 16},
      {"#!/usr/bin/env node\nx", 20},
      {"\xEF\xBB\xBF#!node\r\n// c\u2028x", 18},
      {"\u00a0\u3000\uFEFF\u2029x", 11},
      // Not whitespace to JavaScript: U+0085, and a '#' past the start.
      {"\u0085x", 0},
      {" #!x", 1},
      {"/ x", 0},
      {"/* unterminated", 15},
      {"// only a comment", 17},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(first_token(row.text), row.expected);
  }
}

TEST(Lines, TheNextLineStartsAfterAnyLineBreak) {
  struct Row {
    std::string_view text;
    std::optional<std::size_t> offset;  // of the line after byte 0's
    std::uint32_t line;
  };
  const Row rows[] = {
      {"a\nb", 2, 2},         {"a\r\nb", 3, 2},   {"a\rb", 2, 1},
      {"a\u2028b", 4, 1},     {"a\u2029b", 4, 1}, {"a\xE2\x80\xA7", {}, 1},
      {"a", std::nullopt, 1}, {"\n", 1, 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    Lines lines(row.text);
    const std::optional<LineStart> next = lines.after(0, 1);
    ASSERT_EQ(next.has_value(), row.offset.has_value());
    if (!next) continue;
    EXPECT_EQ(next->offset, *row.offset);
    EXPECT_EQ(next->line, row.line);
  }
}

TEST(Lines, FirstCodeLinePassesBlankAndCommentLines) {
  const std::string_view text =
      "// @ts-ignore\n"  // 1
      "  // more\r\n"    // 2
      "\t\u00a0\n"       // 3
      "//\u2028x;\n"     // 4: a comment, then code after U+2028
      "y;\n"             // 5
      "// tail\n";       // 6
  Lines lines(text);
  const auto from = [&](std::size_t offset, std::uint32_t line) {
    return lines.first_code_line({offset, line});
  };
  EXPECT_EQ(from(14, 2), 4u);
  // Asked again from a later line of the same run, and then past it.
  EXPECT_EQ(from(25, 3), 4u);
  EXPECT_EQ(text.substr(37), "y;\n// tail\n");
  EXPECT_EQ(from(37, 5), 5u);
  EXPECT_EQ(from(40, 6), std::nullopt);
}

TEST(HoldsLineBreak, SeesEveryTerminator) {
  EXPECT_FALSE(holds_line_break(" a b\t\u0085 "));
  for (const std::string_view text : {"a\nb", "a\rb", "\u2028", "\u2029"}) {
    EXPECT_TRUE(holds_line_break(text)) << text;
  }
}

}  // namespace
}  // namespace hushtally::tools::script
