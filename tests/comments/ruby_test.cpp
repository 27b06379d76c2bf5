#include "comments/ruby.h"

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

class RubyComments : public ::testing::TestWithParam<LexCase> {};

// Each text was checked against what Ruby's own lexer (Ripper) finds.
TEST_P(RubyComments, AreFoundWithTheirPositions) {
  EXPECT_EQ(testing::comments_of(GetParam().text, Language::ruby),
            GetParam().comments);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RubyComments,
    ::testing::Values(
        LexCase{"Strings",
                "a = \"# no #{b} # no\" # 1\nc = 'it\\'s # no' # 2\n"
                "d = `ls # no` # 3",
                {{"# 1", " 1", 1, 22, 1, 25, L, false},
                 {"# 2", " 2", 2, 18, 2, 21, L, false},
                 {"# 3", " 3", 3, 15, 3, 18, L, false}}},
        // The code of an interpolation has comments and strings of its own.
        LexCase{"Interpolations",
                "a = \"#{\"b #{c} # no\"} # no\" # 1\n"
                "d = \"#{e # 2\n}\" # 3",
                {{"# 1", " 1", 1, 29, 1, 32, L, false},
                 {"# 2", " 2", 2, 10, 2, 13, L, false},
                 {"# 3", " 3", 3, 4, 3, 7, L, false}}},
        // Bodies start on the next line, in the order the line opens them.
        LexCase{"HereDocuments",
                "f(<<-A, <<~\"B\") # 1\n  # no\n  A\n  # no #{x # 2\n  }\n"
                "  B\n# 3\nx = <<'E' # 4\n#{ # no\nE\n",
                {{"# 1", " 1", 1, 17, 1, 20, L, false},
                 {"# 2", " 2", 4, 12, 4, 15, L, false},
                 {"# 3", " 3", 7, 1, 7, 4, L, true},
                 {"# 4", " 4", 8, 11, 8, 14, L, false}}},
        // A terminator with blanks after it, or indented after a plain
        // `<<`, ends nothing.
        LexCase{"HereDocumentTerminators",
                "x = <<~EOS\n  EOS  \n  # no\nEOS\ny = <<Z\n Z\n# no\nZ\n# 1",
                {{"# 1", " 1", 9, 1, 9, 4, L, true}}},
        LexCase{"ShiftIsNoHereDocument",
                "a << b # 1\nx = 1 <<B # 2\nclass <<self # 3\nend\n"
                "y = z <<C # 4\n# no\nC\n",
                {{"# 1", " 1", 1, 8, 1, 11, L, false},
                 {"# 2", " 2", 2, 11, 2, 14, L, false},
                 {"# 3", " 3", 3, 14, 3, 17, L, false},
                 {"# 4", " 4", 5, 11, 5, 14, L, false}}},
        LexCase{"PercentLiterals",
                "a = %q{x {# no} y} # 1\nb = %w[# no] # 2\nc = %r!# no!i # 3\n"
                "d = %(#{e # 4\n}) # 5\nf = %I<# no> # 6",
                {{"# 1", " 1", 1, 20, 1, 23, L, false},
                 {"# 2", " 2", 2, 14, 2, 17, L, false},
                 {"# 3", " 3", 3, 15, 3, 18, L, false},
                 {"# 4", " 4", 4, 11, 4, 14, L, false},
                 {"# 5", " 5", 5, 4, 5, 7, L, false},
                 {"# 6", " 6", 6, 14, 6, 17, L, false}}},
        LexCase{"ModuloIsNoLiteral",
                "a = b % c # 1\nd = 10 %3 # 2\ne = f %w # 3\n",
                {{"# 1", " 1", 1, 11, 1, 14, L, false},
                 {"# 2", " 2", 2, 11, 2, 14, L, false}}},
        LexCase{"CharacterLiterals",
                "a = ?# # 1\nb = ?\" # 2\nc = x ? y : z # 3\nd = ?\\# # 4\n"
                "e = f?(1) # 5",
                {{"# 1", " 1", 1, 8, 1, 11, L, false},
                 {"# 2", " 2", 2, 8, 2, 11, L, false},
                 {"# 3", " 3", 3, 15, 3, 18, L, false},
                 {"# 4", " 4", 4, 9, 4, 12, L, false},
                 {"# 5", " 5", 5, 11, 5, 14, L, false}}},
        // A slash opens a regex where an operand begins, or after a name
        // with a blank before it and none after; after an operand, or
        // after a method call's dot, it divides.
        LexCase{"RegexOrDivision",
                "a = b / c # 1\nd = /# no/ # 2\nputs /#{x # 3\n}/ # 4\n"
                "e = f(/x/) / 2 # 5\ng = Sequel./(a, b) # 6\nh = [:/, :%] # 7",
                {{"# 1", " 1", 1, 11, 1, 14, L, false},
                 {"# 2", " 2", 2, 12, 2, 15, L, false},
                 {"# 3", " 3", 3, 11, 3, 14, L, false},
                 {"# 4", " 4", 4, 4, 4, 7, L, false},
                 {"# 5", " 5", 5, 16, 5, 19, L, false},
                 {"# 6", " 6", 6, 20, 6, 23, L, false},
                 {"# 7", " 7", 7, 14, 7, 17, L, false}}},
        LexCase{"Globals",
                "a = $\" # 1\nb = $/ # 2\nc = $` # 3\nd = $' # 4\ne = $# # 5",
                {{"# 1", " 1", 1, 8, 1, 11, L, false},
                 {"# 2", " 2", 2, 8, 2, 11, L, false},
                 {"# 3", " 3", 3, 8, 3, 11, L, false},
                 {"# 4", " 4", 4, 8, 4, 11, L, false},
                 {"# # 5", " # 5", 5, 6, 5, 11, L, false}}},
        LexCase{"OperatorMethodNames",
                "def /(o) # 1\nend\ndef `(c) # 2\nend\ndef %(x) # 3\nend",
                {{"# 1", " 1", 1, 10, 1, 13, L, false},
                 {"# 2", " 2", 3, 10, 3, 13, L, false},
                 {"# 3", " 3", 5, 10, 5, 13, L, false}}},
        // Only at column 0; the rest of the `=end` line belongs to it.
        LexCase{
            "Documents",
            "=begin\n# in\n=end # tail\r\n# 1\n=beginning = 1 # 2\n"
            "=begin x\n=end",
            {{"=begin\n# in\n=end # tail", "\n# in\n", 1, 1, 3, 12, B, true},
             {"# 1", " 1", 4, 1, 4, 4, L, true},
             {"# 2", " 2", 5, 16, 5, 19, L, false},
             {"=begin x\n=end", " x\n", 6, 1, 7, 5, B, true}}},
        LexCase{"EndOfProgram",
                "x = 1 # 1\n__END__\n# no\n",
                {{"# 1", " 1", 1, 7, 1, 10, L, false}}},
        // The joined line is one line of code.
        LexCase{"BackslashContinuesTheLine",
                "x = 1 \\\n  # 1\ny = \"\\\" # no\" # 2",
                {{"# 1", " 1", 2, 3, 2, 6, L, false},
                 {"# 2", " 2", 3, 15, 3, 18, L, false}}}),
    [](const auto& test) { return std::string(test.param.name); });

// The pieces Ruby's rules react to.
constexpr std::string_view k_ruby_pieces[] = {"#",
                                              "#{",
                                              "}",
                                              "{",
                                              "\"",
                                              "'",
                                              "`",
                                              "/",
                                              " /",
                                              "/ ",
                                              "%",
                                              "%q",
                                              "%w[",
                                              "%r{",
                                              "%(",
                                              ")",
                                              "]",
                                              "[",
                                              "<",
                                              "<<",
                                              "<<~",
                                              "<<-",
                                              "<<'",
                                              "EOS",
                                              "\nEOS",
                                              "\n  EOS\n",
                                              "?",
                                              "?#",
                                              "\\",
                                              "\n",
                                              "\r\n",
                                              " ",
                                              "\t",
                                              "=begin",
                                              "\n=begin\n",
                                              "\n=end",
                                              "__END__",
                                              "\n__END__\n",
                                              "$",
                                              ":",
                                              "::",
                                              ".",
                                              "def ",
                                              "class ",
                                              "puts",
                                              "x",
                                              "_",
                                              "0",
                                              "=",
                                              ",",
                                              "end",
                                              "if",
                                              "\xC3\xA9",
                                              "\xE3\x80\x80",
                                              "\xEF\xBB\xBF",
                                              std::string_view("\0", 1)};

TEST(RubyLexer, AgreesWithALiteralReadingOfTheRules) {
  std::mt19937 random(20270102);
  testing::expect_agrees_with_reference(Language::ruby, k_ruby_pieces, random,
                                        6000, 30, 300, /*attributes=*/false);
}

}  // namespace
}  // namespace hushtally::comments
