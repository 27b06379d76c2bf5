#include "comments/php.h"

#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "comments/lexer.h"
#include "support/lexing.h"

namespace hushtally::comments {
namespace {

using model::Language;
constexpr CommentKind L = CommentKind::line;
constexpr CommentKind B = CommentKind::block;

using testing::LexCase;

class PhpComments : public ::testing::TestWithParam<LexCase> {};

// Each text was checked against what PHP's own tokenizer (token_get_all)
// finds.
TEST_P(PhpComments, AreFoundWithTheirPositions) {
  EXPECT_EQ(testing::comments_of(GetParam().text, Language::php),
            GetParam().comments);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PhpComments,
    ::testing::Values(
        // Outside the tags is inline HTML; `//` and `#` end at a `?>`.
        LexCase{"OnlyBetweenTags",
                "a // no\n<?php // 1\n?>\n# no <?PHP # 2\n?>x<?= 1 /* 3 */ ?>"
                "# no\n<? // no ?>\n<?php\n# 4 ?> # no",
                {{"// 1", " 1", 2, 7, 2, 11, L, false},
                 {"# 2", " 2", 4, 12, 4, 15, L, false},
                 {"/* 3 */", " 3 ", 5, 10, 5, 17, B, false},
                 {"# 4 ", " 4 ", 8, 1, 8, 5, L, true}}},
        LexCase{"Strings",
                "<?php\n$a = \"// no {$b[\"x // no\"]} ${c} // no\"; // 1\n"
                "$d = '# no \\' # no'; # 2\n$e = `ls # no`; // 3",
                {{"// 1", " 1", 2, 42, 2, 46, L, false},
                 {"# 2", " 2", 3, 22, 3, 25, L, false},
                 {"// 3", " 3", 4, 17, 4, 21, L, false}}},
        LexCase{"InterpolationsHoldCode",
                "<?php $a = \"{$b->c(\"// no {$d}\")} {$e /* 1 */}\"; // 2",
                {{"/* 1 */", " 1 ", 1, 39, 1, 46, B, false},
                 {"// 2", " 2", 1, 50, 1, 54, L, false}}},
        // The closing identifier may be indented and have code after it; a
        // longer word is no closing one.
        LexCase{"Heredocs",
                "<?php\n$a = <<<EOT\n  // no {$x /* 1 */}\nEOTX // no\n  EOT; "
                "// 2\n"
                "$b = <<<'N'\n# no {$x /* no */}\nN\n. \"x\"; # 3\n"
                "$c = <<< \"Q\"\nQ // 4\n;",
                {{"/* 1 */", " 1 ", 3, 13, 3, 20, B, false},
                 {"// 2", " 2", 5, 8, 5, 12, L, false},
                 {"# 3", " 3", 9, 8, 9, 11, L, false},
                 {"// 4", " 4", 11, 3, 11, 7, L, false}}},
        LexCase{"AttributesAreCode",
                "<?php\n#[Attr(\"# no\")] # 1\n#[\nA, // 2\n] function f() {}",
                {{"# 1", " 1", 2, 17, 2, 20, L, false},
                 {"// 2", " 2", 4, 4, 4, 8, L, false}}},
        LexCase{"BlockCommentsHoldClosingTags",
                "<?php /* ?> */ // 1\n/** doc\n */ /**/",
                {{"/* ?> */", " ?> ", 1, 7, 1, 15, B, false},
                 {"// 1", " 1", 1, 16, 1, 20, L, false},
                 {"/** doc\n */", "* doc\n ", 2, 1, 3, 4, B, true},
                 {"/**/", "", 3, 5, 3, 9, B, false}}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(PhpLexer, RecordsPunctuationFromTheFirstRecordedComment) {
  const std::string text =
      "<?php f(1);\n/** @x */\nfunction g() { return \"{$a[1]}\"; }";
  std::string puncts;
  for (const Punct& p : extract(text, Language::php).puncts) {
    puncts += p.ch;
  }
  EXPECT_EQ(puncts, "(){;}");
}

// The pieces PHP's rules react to.
constexpr std::string_view k_php_pieces[] = {"<?php ",
                                             "<?php\n",
                                             "<?=",
                                             "<?",
                                             "?>",
                                             "?>\n",
                                             "//",
                                             "#",
                                             "#[",
                                             "/*",
                                             "*/",
                                             "/**",
                                             "\"",
                                             "'",
                                             "`",
                                             "{$",
                                             "${",
                                             "{",
                                             "}",
                                             "$",
                                             "\\",
                                             "<<<",
                                             "<<<EOT\n",
                                             "<<<'EOT'\n",
                                             "<<< \"EOT\"\n",
                                             "EOT",
                                             "\nEOT",
                                             "\n  EOT;",
                                             "(",
                                             ")",
                                             "[",
                                             "]",
                                             ";",
                                             "\n",
                                             "\r\n",
                                             " ",
                                             "\t",
                                             "x",
                                             "<",
                                             "?",
                                             "\xC3\xA9",
                                             "\xE3\x80\x80",
                                             std::string_view("\0", 1)};

TEST(PhpLexer, AgreesWithALiteralReadingOfTheRules) {
  std::mt19937 random(20270102);
  testing::expect_agrees_with_reference(Language::php, k_php_pieces, random,
                                        6000, 30, 300, /*attributes=*/false);
}

}  // namespace
}  // namespace hushtally::comments
