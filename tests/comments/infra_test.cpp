// The lexers of Dockerfiles, HCL, Markdown and SQL: every form that hides a
// comment marker or fakes one, and agreement with their reference rules.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "comments/dockerfile.h"
#include "comments/lexer.h"
#include "comments/markdown.h"
#include "reference_lexer.h"
#include "support/lexing.h"

namespace hushtally::comments {
namespace {

using model::Language;
constexpr CommentKind L = CommentKind::line;
constexpr CommentKind B = CommentKind::block;
using Expected = testing::ExpectedComment;
using testing::comments_of;
using testing::LanguageLexCase;

class InfraComments : public ::testing::TestWithParam<LanguageLexCase> {};

TEST_P(InfraComments, AreFoundWithTheirPositions) {
  EXPECT_EQ(comments_of(GetParam().text, GetParam().language),
            GetParam().comments);
}

constexpr auto case_name = testing::lex_case_name;

INSTANTIATE_TEST_SUITE_P(
    Dockerfile, InfraComments,
    ::testing::Values(
        LanguageLexCase{"CommentLinesOnly",
                        Language::dockerfile,
                        "# a\nRUN echo hi # not a comment\n  # b\r\n",
                        {{"# a", " a", 1, 1, 1, 4, L, true},
                         {"# b", " b", 3, 3, 3, 6, L, true}}},
        LanguageLexCase{"CommentBetweenContinuationLines",
                        Language::dockerfile,
                        "RUN apt-get update \\\n# hadolint ignore=DL3009\n"
                        "  && apt-get install -y curl\n# after\n",
                        {{"# hadolint ignore=DL3009", " hadolint ignore=DL3009",
                          2, 1, 2, 25, L, true},
                         {"# after", " after", 4, 1, 4, 8, L, true}}},
        LanguageLexCase{"HeredocBodyIsText",
                        Language::dockerfile,
                        "RUN <<EOF\n# shell text\nEOF\n# real\n",
                        {{"# real", " real", 4, 1, 4, 7, L, true}}},
        LanguageLexCase{
            "SeveralHeredocsQuotedAndChomped",
            Language::dockerfile,
            "COPY <<-\"A\" <<B /dst/\n\t# in a\n\tA\n# in b\nB\n# out\n",
            {{"# out", " out", 6, 1, 6, 6, L, true}}},
        LanguageLexCase{"HeredocAfterContinuation",
                        Language::dockerfile,
                        "RUN <<EOF \\\n  --network=none\n# body\nEOF\n#x\n",
                        {{"#x", "x", 5, 1, 5, 3, L, true}}},
        LanguageLexCase{
            "HeredocOnlyInRunCopyAdd",
            Language::dockerfile,
            "ENV A=<<EOF\n# comment\nEOF\nONBUILD RUN <<X\n# text\nX\n",
            {{"# comment", " comment", 2, 1, 2, 10, L, true}}},
        LanguageLexCase{"QuotedHeredocWordIsNone",
                        Language::dockerfile,
                        "RUN echo \"<<EOF\"\n# comment\n",
                        {{"# comment", " comment", 2, 1, 2, 10, L, true}}},
        LanguageLexCase{"EscapeDirectiveSetsTheContinuation",
                        Language::dockerfile,
                        "# escape=`\nRUN dir c:\\ `\n# inside\n  /b\n# top\n",
                        {{"# escape=`", " escape=`", 1, 1, 1, 11, L, true},
                         {"# inside", " inside", 3, 1, 3, 9, L, true},
                         {"# top", " top", 5, 1, 5, 6, L, true}}},
        LanguageLexCase{"EscapeDirectiveOnlyAtTheTop",
                        Language::dockerfile,
                        "FROM x\n# escape=`\nRUN <<A `\n# body\nA\n",
                        {{"# escape=`", " escape=`", 2, 1, 2, 11, L, true}}},
        LanguageLexCase{"UnterminatedHeredocRunsToTheEnd",
                        Language::dockerfile,
                        "RUN <<EOF\n# a\n",
                        {}}),
    case_name);

INSTANTIATE_TEST_SUITE_P(
    Hcl, InfraComments,
    ::testing::Values(
        LanguageLexCase{"AllThreeForms",
                        Language::hcl,
                        "a = 1 # x\n// y\n/* z\n*/ b = 2\n",
                        {{"# x", " x", 1, 7, 1, 10, L, false},
                         {"// y", " y", 2, 1, 2, 5, L, true},
                         {"/* z\n*/", " z\n", 3, 1, 4, 3, B, true}}},
        LanguageLexCase{"MarkersInStrings",
                        Language::hcl,
                        R"(a = "# no // no /* no" # yes)"
                        "\n"
                        R"(b = "\"# no")",
                        {{"# yes", " yes", 1, 24, 1, 29, L, false}}},
        LanguageLexCase{"InterpolationHoldsCode",
                        Language::hcl,
                        "a = \"${ x /* c */ }# s\" # d\n",
                        {{"/* c */", " c ", 1, 11, 1, 18, B, false},
                         {"# d", " d", 1, 25, 1, 28, L, false}}},
        LanguageLexCase{"EscapedInterpolationIsText",
                        Language::hcl,
                        "a = \"$${ # s } %%{ # t }\" # u\n",
                        {{"# u", " u", 1, 27, 1, 30, L, false}}},
        LanguageLexCase{"NestedStringsInInterpolations",
                        Language::hcl,
                        "a = \"${f(\"}\", {b = \"# s\"})} # t\" # u\n",
                        {{"# u", " u", 1, 34, 1, 37, L, false}}},
        LanguageLexCase{"QuotedTemplateEndsAtLineFeed",
                        Language::hcl,
                        "a = \"open\n# b\n",
                        {{"# b", " b", 2, 1, 2, 4, L, true}}},
        LanguageLexCase{"HeredocBodyIsText",
                        Language::hcl,
                        "p = <<EOT\n# not\n  EOT\n# yes\n",
                        {{"# yes", " yes", 4, 1, 4, 6, L, true}}},
        LanguageLexCase{
            "IndentedHeredocAndInterpolation",
            Language::hcl,
            "p = <<-EOT\n  ${x # c\n  } # not\n  EOT # not\n  EOT\n# is\n",
            {{"# c", " c", 2, 7, 2, 10, L, false},
             {"# is", " is", 6, 1, 6, 5, L, true}}},
        LanguageLexCase{"MarkerNeedsItsOwnLine",
                        Language::hcl,
                        "p = <<EOT\nEOTX\nEOT # no\nEOT\n# yes\n",
                        {{"# yes", " yes", 5, 1, 5, 6, L, true}}},
        LanguageLexCase{"NoHeredocWithoutLineFeed",
                        Language::hcl,
                        "p = <<EOT # c\n",
                        {{"# c", " c", 1, 11, 1, 14, L, false}}},
        LanguageLexCase{"BlockCommentsDoNotNest",
                        Language::hcl,
                        "/* a /* b */ # c */\n",
                        {{"/* a /* b */", " a /* b ", 1, 1, 1, 13, B, true},
                         {"# c */", " c */", 1, 14, 1, 20, L, false}}}),
    case_name);

INSTANTIATE_TEST_SUITE_P(
    Markdown, InfraComments,
    ::testing::Values(
        LanguageLexCase{"BlockAndInline",
                        Language::markdown,
                        "<!-- a -->\nText <!-- b --> more\n",
                        {{"<!-- a -->", " a ", 1, 1, 1, 11, B, true},
                         {"<!-- b -->", " b ", 2, 6, 2, 16, B, false}}},
        LanguageLexCase{"BlockRunsOverBlankLines",
                        Language::markdown,
                        "<!--\n\nx -->\n",
                        {{"<!--\n\nx -->", "\n\nx ", 1, 1, 3, 6, B, true}}},
        LanguageLexCase{"InlineMustCloseInItsParagraph",
                        Language::markdown,
                        "Text <!-- open\n\nrest -->\n",
                        {}},
        LanguageLexCase{"EmptyForms",
                        Language::markdown,
                        "<!--> <!---> x\n",
                        {{"<!-->", "", 1, 1, 1, 6, B, true},
                         {"<!--->", "", 1, 7, 1, 13, B, false}}},
        LanguageLexCase{
            "FencedCodeHides",
            Language::markdown,
            "```html\n<!-- no -->\n```\n~~~~\n<!-- no -->\n~~~\n~~~~\n"
            "<!-- yes -->\n",
            {{"<!-- yes -->", " yes ", 8, 1, 8, 13, B, true}}},
        LanguageLexCase{"BacktickFenceInfoHasNoBacktick",
                        Language::markdown,
                        "``` a`b\n<!-- yes -->\n",
                        {{"<!-- yes -->", " yes ", 2, 1, 2, 13, B, true}}},
        LanguageLexCase{"IndentedCodeHides",
                        Language::markdown,
                        "Para\n    <!-- continues the paragraph -->\n\n"
                        "    <!-- code -->\n",
                        {{"<!-- continues the paragraph -->",
                          " continues the paragraph ", 2, 5, 2, 37, B, true}}},
        LanguageLexCase{
            "ListItemContentIsNoCode",
            Language::markdown,
            "- item\n\n    <!-- in the item -->\n  ```\n  <!-- fenced -->\n"
            "  ```\n",
            {{"<!-- in the item -->", " in the item ", 3, 5, 3, 25, B, true}}},
        LanguageLexCase{
            "CodeSpansHide",
            Language::markdown,
            "`<!-- no -->` and ``a ` <!-- no --> ``\n`<!-- yes -->\n",
            {{"<!-- yes -->", " yes ", 2, 2, 2, 14, B, false}}},
        LanguageLexCase{"CodeSpanOverLines",
                        Language::markdown,
                        "a `b\n<!-- no --> c` <!-- d -->\n",
                        {{"<!-- d -->", " d ", 2, 16, 2, 26, B, false}}},
        LanguageLexCase{"EscapedOpener",
                        Language::markdown,
                        "\\<!-- no --> \\`<!-- yes -->`\n",
                        {{"<!-- yes -->", " yes ", 1, 16, 1, 28, B, false}}},
        LanguageLexCase{"BlockQuote",
                        Language::markdown,
                        "> <!-- q -->\n> ```\n> <!-- no -->\n> ```\n",
                        {{"<!-- q -->", " q ", 1, 3, 1, 13, B, false}}},
        LanguageLexCase{"FrontMatter",
                        Language::markdown,
                        "---\ntitle: <!-- no -->\n---\n<!-- yes -->\n",
                        {{"<!-- yes -->", " yes ", 4, 1, 4, 13, B, true}}},
        LanguageLexCase{"UnclosedFrontMatterIsText",
                        Language::markdown,
                        "---\n<!-- yes -->\n",
                        {{"<!-- yes -->", " yes ", 2, 1, 2, 13, B, true}}},
        LanguageLexCase{"UnterminatedBlockRunsToTheEnd",
                        Language::markdown,
                        "<!-- a\nb",
                        {{"<!-- a\nb", " a\nb", 1, 1, 2, 2, B, true}}}),
    case_name);

INSTANTIATE_TEST_SUITE_P(
    Sql, InfraComments,
    ::testing::Values(
        LanguageLexCase{"LineAndBlock",
                        Language::sql,
                        "SELECT 1 -- noqa\n/* a */ SELECT 2;\n",
                        {{"-- noqa", " noqa", 1, 10, 1, 17, L, false},
                         {"/* a */", " a ", 2, 1, 2, 8, B, true}}},
        LanguageLexCase{
            "BlockCommentsNest",
            Language::sql,
            "/* a /* b */ -- c */ -- d\n",
            {{"/* a /* b */ -- c */", " a /* b */ -- c ", 1, 1, 1, 21, B, true},
             {"-- d", " d", 1, 22, 1, 26, L, false}}},
        LanguageLexCase{"StringsAndNames",
                        Language::sql,
                        "SELECT '--', 'it''s -- x', \"a\"\"--\", `--` -- y\n",
                        {{"-- y", " y", 1, 42, 1, 46, L, false}}},
        LanguageLexCase{"BackslashEndsNoStandardString",
                        Language::sql,
                        "SELECT 'C:\\' -- y\n",
                        {{"-- y", " y", 1, 14, 1, 18, L, false}}},
        LanguageLexCase{"EscapeStrings",
                        Language::sql,
                        "SELECT E'\\' -- no', e'\\\\' -- y\n",
                        {{"-- y", " y", 1, 27, 1, 31, L, false}}},
        LanguageLexCase{"NameEndingInEIsNoEscapeString",
                        Language::sql,
                        "SELECT name'\\' -- y\n",
                        {{"-- y", " y", 1, 16, 1, 20, L, false}}},
        LanguageLexCase{
            "DollarQuotes",
            Language::sql,
            "CREATE FUNCTION f() AS $fn$\n-- body\n$$ $x$ $fn$; -- y\n"
            "SELECT $$ /* $$; -- z\n",
            {{"-- y", " y", 3, 14, 3, 18, L, false},
             {"-- z", " z", 4, 18, 4, 22, L, false}}},
        LanguageLexCase{
            "MysqlHashComments",
            Language::sql,
            "SELECT 1; # noqa\nSELECT data #> '{a}', x #- 'b', p ## q # c\n",
            {{"# noqa", " noqa", 1, 11, 1, 17, L, false},
             {"# c", " c", 2, 40, 2, 43, L, false}}},
        LanguageLexCase{"ParametersAndNamesHoldNoDollarQuote",
                        Language::sql,
                        "SELECT $1, a$b$ -- y\n$2$ -- z\n",
                        {{"-- y", " y", 1, 17, 1, 21, L, false},
                         {"-- z", " z", 2, 5, 2, 9, L, false}}}),
    case_name);

constexpr std::string_view k_infra_pieces[] = {
    "a",        " ",        "\t",      "\n",   "\r\n",  "#",     "//",
    "/*",       "*/",       "--",      "'",    "\"",    "`",     "```",
    "~~~",      "\\",       "<!--",    "-->",  ">",     "-",     "<<",
    "<<-",      "EOT",      "\nEOT\n", "EOF",  "RUN ",  "COPY ", "${",
    "%{",       "}",        "{",       "$$",   "$",     "$x$",   "E'",
    "    ",     "- ",       "1. ",     "\n\n", "---\n", "=",     "escape=`",
    "\xC2\xA0", "\xC3\xA9", "0"};

TEST(InfraLexers, AgreeWithALiteralReadingOfTheRules) {
  std::mt19937 random(20270102);
  for (const Language language : {Language::dockerfile, Language::hcl,
                                  Language::markdown, Language::sql}) {
    testing::expect_agrees_with_reference(language, k_infra_pieces, random,
                                          3000, 30, 300, /*attributes=*/false);
  }
}

TEST(InfraLexers, HclRecordsTheBracesOfBlocksOnly) {
  const Extraction found = extract(
      "resource \"a\" \"b\" {\n  x = \"${ {c = 1} }\"\n}\n", Language::hcl);
  EXPECT_EQ(fuzz::lexed_from(found).puncts, "{1:18 }3:1 ");
}

TEST(DockerfileInstructions, SpanTheirContinuationsAndBodies) {
  const auto found = dockerfile_instructions(
      "FROM a AS b\nRUN x \\\n# c\n\n  y\nCOPY <<EOF /f\nbody\nEOF\n"
      "from c\n");
  ASSERT_EQ(found.size(), 4u);
  EXPECT_EQ(found[0].line, 1u);
  EXPECT_TRUE(found[0].from);
  EXPECT_EQ(found[1].line, 2u);
  EXPECT_EQ(found[1].end_line, 5u);
  EXPECT_EQ(found[2].line, 6u);
  EXPECT_EQ(found[2].end_line, 8u);
  EXPECT_TRUE(found[3].from);
}

TEST(MarkdownFrontMatter, CountsItsLines) {
  EXPECT_EQ(markdown_front_matter_lines("---\na: 1\n---\ntext\n"), 3u);
  EXPECT_EQ(markdown_front_matter_lines("+++\na = 1\n...\n"), 3u);
  EXPECT_EQ(markdown_front_matter_lines("--- \n--- \n"), 2u);
  EXPECT_EQ(markdown_front_matter_lines("----\na\n----\n"), 0u);
  EXPECT_EQ(markdown_front_matter_lines("---\nnever closed\n"), 0u);
  EXPECT_EQ(markdown_front_matter_lines("text\n---\n"), 0u);
}

}  // namespace
}  // namespace hushtally::comments
