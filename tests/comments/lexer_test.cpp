#include "comments/lexer.h"

#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "reference_lexer.h"
#include "support/lexing.h"
#include "support/random_text.h"

namespace hushtally::comments {
namespace {

using model::Language;
// The opener decides the kind, whether or not anything closes the comment: two slashes or a hash
// give a line, a slash and a star give a block. The block in UnterminatedBlock is still B and runs
// to the end of the text.
constexpr CommentKind L = CommentKind::line;
constexpr CommentKind B = CommentKind::block;

using Expected = testing::ExpectedComment;
using ExpectedAttribute = fuzz::LexedAttribute;
using testing::comments_of;
using testing::LanguageLexCase;

class Comments : public ::testing::TestWithParam<LanguageLexCase> {};

// Compares whole lists, so a missing comment, an extra one and a wrong order fail alike. An empty
// list is a claim as well: the markers in that text are code or string content.
// HashInsideWordIsCode expects nothing because in Shell the hash of "a#b" stands inside a word,
// whereas PythonHashAnywhere expects a comment at column 2 of the same three characters.
TEST_P(Comments, AreFoundWithTheirPositions) {
  EXPECT_EQ(comments_of(GetParam().text, GetParam().language),
            GetParam().comments);
}

constexpr auto case_name = testing::lex_case_name;

// The slash lexer as JavaScript and TypeScript use it.
INSTANTIATE_TEST_SUITE_P(
    Script, Comments,
    ::testing::Values(
        LanguageLexCase{"MarkerInsideString",
                        Language::javascript,
                        R"(x = "// not a comment" // real)",
                        {{"// real", " real", 1, 24, 1, 31, L, false}}},
        LanguageLexCase{"OwnLineAfterIndentOnly",
                        Language::typescript,
                        "  // a\nx // b\n\t\v\f\r// c",
                        {{"// a", " a", 1, 3, 1, 7, L, true},
                         {"// b", " b", 2, 3, 2, 7, L, false},
                         {"// c", " c", 3, 5, 3, 9, L, true}}},
        // A `//` comment ends at every line break JavaScript knows, and
        // only line feeds count lines.
        LanguageLexCase{"CommentsEndAtEveryLineBreak",
                        Language::javascript,
                        "// a\r\r\nb; // c\rd // e\u2028// f\u2029g\n// h\r\n",
                        {{"// a", " a", 1, 1, 1, 5, L, true},
                         {"// c", " c", 2, 4, 2, 8, L, false},
                         {"// e", " e", 2, 11, 2, 15, L, false},
                         {"// f", " f", 2, 16, 2, 20, L, false},
                         {"// h", " h", 3, 1, 3, 5, L, true}}},
        // JSX text is no code; the code in an element's braces is.
        LanguageLexCase{"JsxTextIsText",
                        Language::javascript,
                        "x = <p><a>see http://x</a> {/* a */}</p>; // b",
                        {{"/* a */", " a ", 1, 29, 1, 36, B, false},
                         {"// b", " b", 1, 43, 1, 47, L, false}}},
        LanguageLexCase{
            "JsxAttributesAndFragments",
            Language::typescript,
            "f(<>\n  <a b=\"//\" c='/*' d={/* c */ e} g /* d */\n"
            "    h={`${\"}\"}`}>\n  // text\n  {y && <b>it's</b>}</a>\n"
            "</>); // e",
            {{"/* c */", " c ", 2, 23, 2, 30, B, false},
             {"/* d */", " d ", 2, 36, 2, 43, B, false},
             {"// e", " e", 6, 7, 6, 11, L, false}}},
        LanguageLexCase{"JsxOverLinesAndSelfClosing",
                        Language::javascript,
                        "return (\n  <a\n    // c\n    b />\n); // d",
                        {{"// c", " c", 3, 5, 3, 9, L, true},
                         {"// d", " d", 5, 4, 5, 8, L, false}}},
        // What reads as no whole element is code from its '<' on.
        LanguageLexCase{"LessThanOpensNoElement",
                        Language::javascript,
                        "if (a <b) c; // d",
                        {{"// d", " d", 1, 14, 1, 18, L, false}}},
        LanguageLexCase{
            "TypeScriptTypeParametersAndCasts",
            Language::typescript,
            "const f = <T,>(x: T) => x; // a\nconst g = <T>(y: T) => y;\n"
            "const h = <string>z; // b",
            {{"// a", " a", 1, 28, 1, 32, L, false},
             {"// b", " b", 3, 22, 3, 26, L, false}}},
        // A '<' right after a name is less-than, but for a keyword that
        // takes an operand; far enough in for the vector search to see it.
        LanguageLexCase{"LessThanAfterANameOrAKeyword",
                        Language::javascript,
                        "const value = Foo<a>it's</a>; // a\n"
                        "function f() { return<a>it's</a>; } // b",
                        {{"// b", " b", 2, 37, 2, 41, L, false}}},
        // A type parameter list is less-than, not an element that fails:
        // the element around it stays.
        LanguageLexCase{"TypeParametersInAJsxExpression",
                        Language::typescript,
                        "x = <a>it's {f(<T,>(y: T) => y)} http://z</a>; // b",
                        {{"// b", " b", 1, 48, 1, 52, L, false}}},
        LanguageLexCase{"ElementNeverClosed",
                        Language::javascript,
                        "x = <a>\n// b",
                        {{"// b", " b", 2, 1, 2, 5, L, true}}},
        LanguageLexCase{"ClosingTagOfAnotherName",
                        Language::javascript,
                        "x = <a>text</b>; // c",
                        {{"// c", " c", 1, 18, 1, 22, L, false}}},
        LanguageLexCase{"GreaterThanInText",
                        Language::javascript,
                        "x = <a>b > c</a>; // d",
                        {{"// d", " d", 1, 19, 1, 23, L, false}}},
        LanguageLexCase{"EmptyBlock",
                        Language::javascript,
                        "/**/",
                        {{"/**/", "", 1, 1, 1, 5, B, true}}},
        LanguageLexCase{"UnterminatedBlock",
                        Language::javascript,
                        "x /* abc",
                        {{"/* abc", " abc", 1, 3, 1, 9, B, false}}},
        LanguageLexCase{"SlashStarSlashIsUnterminated",
                        Language::javascript,
                        "/*/",
                        {{"/*/", "/", 1, 1, 1, 4, B, true}}},
        LanguageLexCase{
            "BlockSpanningLines",
            Language::javascript,
            "/* a\n \xC3\xA9 */ // c\n/* a */ /* b */",
            {{"/* a\n \xC3\xA9 */", " a\n \xC3\xA9 ", 1, 1, 2, 6, B, true},
             {"// c", " c", 2, 7, 2, 11, L, false},
             {"/* a */", " a ", 3, 1, 3, 8, B, true},
             {"/* b */", " b ", 3, 9, 3, 16, B, false}}},
        LanguageLexCase{"BlocksDoNotNest",
                        Language::javascript,
                        "/* a /* b */ c; // d",
                        {{"/* a /* b */", " a /* b ", 1, 1, 1, 13, B, true},
                         {"// d", " d", 1, 17, 1, 21, L, false}}},
        LanguageLexCase{"QuotesInsideCommentsArePlain",
                        Language::javascript,
                        "// it's\n/* \" */ // x",
                        {{"// it's", " it's", 1, 1, 1, 8, L, true},
                         {"/* \" */", " \" ", 2, 1, 2, 8, B, true},
                         {"// x", " x", 2, 9, 2, 13, L, false}}},
        LanguageLexCase{
            "StringsOfEveryQuote",
            Language::javascript,
            "a('it\\'s // no', \"\\\" // no\", `${b} // no`) // yes",
            {{"// yes", " yes", 1, 44, 1, 50, L, false}}},
        LanguageLexCase{"LineFeedInStringKeepsCodeSeen",
                        Language::javascript,
                        "x = `a\nb` // c\ny = 'a\\\nb' // d",
                        {{"// c", " c", 2, 4, 2, 8, L, false},
                         {"// d", " d", 4, 4, 4, 8, L, false}}},
        LanguageLexCase{
            "RegexLiteralsHoldQuotes",
            Language::javascript,
            "const re = /\"/g; // a\nx = /[/()[\\]{}\"']/ // b\n// c",
            {{"// a", " a", 1, 18, 1, 22, L, false},
             {"// b", " b", 2, 20, 2, 24, L, false},
             {"// c", " c", 3, 1, 3, 5, L, true}}},
        LanguageLexCase{"CommentMarkersInsideRegexAreText",
                        Language::typescript,
                        "x = /\\/\\/ eslint-disable-line/; y = /a\\/*b/; // c",
                        {{"// c", " c", 1, 46, 1, 50, L, false}}},
        // A slash after an operand divides; taken for a regex, `/ 2 /`
        // would swallow the first slash of the comment.
        LanguageLexCase{"SlashAfterAnOperandDivides",
                        Language::javascript,
                        "a / b / c // 1\n"
                        "f(x) / 2 // 2\n"
                        "a[0] / 2 // 3\n"
                        "1.5 / 2 // 4\n"
                        "'s' / 2 // 5\n"
                        "/re/g / 2 // 6\n"
                        "i++ / 2 // 7\n"
                        "o.return / 2 // 8\n"
                        "y\n/ 2 // 9\n"
                        "<a>{x}</a>; // 10\n"
                        "{} / 2 // 11\n"
                        "a /* c */ / 2 // 12",
                        {{"// 1", " 1", 1, 11, 1, 15, L, false},
                         {"// 2", " 2", 2, 10, 2, 14, L, false},
                         {"// 3", " 3", 3, 10, 3, 14, L, false},
                         {"// 4", " 4", 4, 9, 4, 13, L, false},
                         {"// 5", " 5", 5, 9, 5, 13, L, false},
                         {"// 6", " 6", 6, 11, 6, 15, L, false},
                         {"// 7", " 7", 7, 9, 7, 13, L, false},
                         {"// 8", " 8", 8, 14, 8, 18, L, false},
                         {"// 9", " 9", 10, 5, 10, 9, L, false},
                         {"// 10", " 10", 11, 13, 11, 18, L, false},
                         {"// 11", " 11", 12, 8, 12, 13, L, false},
                         {"/* c */", " c ", 13, 3, 13, 10, B, false},
                         {"// 12", " 12", 13, 15, 13, 20, L, false}}},
        // A slash where an operand may begin opens a regex; taken for a
        // division, the quote in it would hide the comment.
        LanguageLexCase{"SlashWhereAnOperandBeginsOpensARegex",
                        Language::javascript,
                        "/'/ // 0\n"
                        "return /'/.test(s) // 1\n"
                        "x = a ? /'/ : /\"/ // 2\n"
                        "f(/'/, [/\"/]) // 3\n"
                        "!/'/.test(x) && typeof /'/ // 4\n"
                        "y\n  || /'/ // 5\n"
                        "s => /'/ // 6\n"
                        "x = /* c */ /'/ // 7\n"
                        "} else /'/ // 8",
                        {{"// 0", " 0", 1, 5, 1, 9, L, false},
                         {"// 1", " 1", 2, 20, 2, 24, L, false},
                         {"// 2", " 2", 3, 19, 3, 23, L, false},
                         {"// 3", " 3", 4, 15, 4, 19, L, false},
                         {"// 4", " 4", 5, 28, 5, 32, L, false},
                         {"// 5", " 5", 7, 10, 7, 14, L, false},
                         {"// 6", " 6", 8, 10, 8, 14, L, false},
                         {"/* c */", " c ", 9, 5, 9, 12, B, false},
                         {"// 7", " 7", 9, 17, 9, 21, L, false},
                         {"// 8", " 8", 10, 12, 10, 16, L, false}}},
        // No regex literal holds a line break: one that meets it first was
        // a division, and so is every other slash before that break.
        LanguageLexCase{"RegexUnterminatedOnItsLineIsADivision",
                        Language::javascript,
                        "a = /[ // b\nc = /x\\\n// d\ne = /[ /'/ // f",
                        {{"// b", " b", 1, 8, 1, 12, L, false},
                         {"// d", " d", 3, 1, 3, 5, L, true}}},
        // Substitutions are code: their strings, templates and comments
        // nest, and their `}` takes the template text up again.
        LanguageLexCase{"TemplateSubstitutionsNest",
                        Language::typescript,
                        "x = `a ${b ? ` // no` : `c`} // no` // 1\n"
                        "y = `${'`'} // no` // 2\n"
                        "z = `${ {a: 1}.a /* 3 */ } ${`${`// no`}`}` // 4\n"
                        "w = `\\${ // no` // 5",
                        {{"// 1", " 1", 1, 37, 1, 41, L, false},
                         {"// 2", " 2", 2, 20, 2, 24, L, false},
                         {"/* 3 */", " 3 ", 3, 18, 3, 25, B, false},
                         {"// 4", " 4", 3, 45, 3, 49, L, false},
                         {"// 5", " 5", 4, 17, 4, 21, L, false}}},
        LanguageLexCase{"QuotedStringsEndAtALineFeed",
                        Language::javascript,
                        "x = 'it\n// a\ny = \"a\\\n// b\" // c\n`\n// d\n`",
                        {{"// a", " a", 2, 1, 2, 5, L, true},
                         {"// c", " c", 4, 7, 4, 11, L, false}}},
        LanguageLexCase{"LoneSlashIsCode",
                        Language::javascript,
                        "a / b //",
                        {{"//", "", 1, 7, 1, 9, L, false}}},
        LanguageLexCase{"MultiByteCharactersAreOneColumn",
                        Language::javascript,
                        "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80 // \xC3\xA9",
                        {{"// \xC3\xA9", " \xC3\xA9", 1, 5, 1, 9, L, false}}},
        LanguageLexCase{"UnicodeWhitespaceKeepsLineBlank",
                        Language::javascript,
                        "\xE3\x80\x80\xC2\xA0\xC2\x85\xE2\x80\xAF// c",
                        {{"// c", " c", 1, 5, 1, 9, L, true}}},
        LanguageLexCase{"ByteOrderMarkIsCode",
                        Language::javascript,
                        "\xEF\xBB\xBF// c",
                        {{"// c", " c", 1, 2, 1, 6, L, false}}}),
    case_name);

INSTANTIATE_TEST_SUITE_P(
    Rust, Comments,
    ::testing::Values(
        LanguageLexCase{
            "BlocksNest",
            Language::rust,
            "/* a /* b */ c */ x // d",
            {{"/* a /* b */ c */", " a /* b */ c ", 1, 1, 1, 18, B, true},
             {"// d", " d", 1, 21, 1, 25, L, false}}},
        LanguageLexCase{"UnterminatedNestedBlock",
                        Language::rust,
                        "/* a /* b */",
                        {{"/* a /* b */", " a /* b ", 1, 1, 1, 13, B, true}}},
        LanguageLexCase{"RawStringHidesMarkers",
                        Language::rust,
                        R"##(let s = r#"he said "// hi""#; // c)##",
                        {{"// c", " c", 1, 31, 1, 35, L, false}}},
        LanguageLexCase{"RawStringIgnoresBackslash",
                        Language::rust,
                        R"(r"\" // c)",
                        {{"// c", " c", 1, 6, 1, 10, L, false}}},
        LanguageLexCase{"RawStringNeedsItsHashes",
                        Language::rust,
                        R"###(r##"a"#"## // c)###",
                        {{"// c", " c", 1, 12, 1, 16, L, false}}},
        LanguageLexCase{
            "UnterminatedRawString", Language::rust, R"(r#"a" // c)", {}},
        LanguageLexCase{
            "RAfterLetterIsNoRawString", Language::rust, R"(xr"\" // c)", {}},
        LanguageLexCase{"RAfterUnderscoreIsNoRawString",
                        Language::rust,
                        R"(_r"\" // c)",
                        {}},
        LanguageLexCase{"RAfterNonAsciiLetterIsNoRawString",
                        Language::rust,
                        "\xC3\xA9r\"\\\" // c",
                        {}},
        LanguageLexCase{"RAfterPunctuationOpensRawString",
                        Language::rust,
                        R"(f(r"\") // c)",
                        {{"// c", " c", 1, 9, 1, 13, L, false}}},
        LanguageLexCase{"RawIdentifier",
                        Language::rust,
                        "r#type // c",
                        {{"// c", " c", 1, 8, 1, 12, L, false}}},
        LanguageLexCase{"VariableNamedR",
                        Language::rust,
                        "let r = 1; // x",
                        {{"// x", " x", 1, 12, 1, 16, L, false}}},
        LanguageLexCase{"ByteRawString",
                        Language::rust,
                        "let b = br\"//\"; // c\nbr\"\\\" // d\nbreak; // e",
                        {{"// c", " c", 1, 17, 1, 21, L, false},
                         {"// d", " d", 2, 7, 2, 11, L, false},
                         {"// e", " e", 3, 8, 3, 12, L, false}}},
        LanguageLexCase{"ByteRawStringAfterIdentifier",
                        Language::rust,
                        "xbr\"\\\" // c",
                        {}},
        LanguageLexCase{"LifetimesOpenNoString",
                        Language::rust,
                        "fn f<'a>(x: &'a str) // c",
                        {{"// c", " c", 1, 22, 1, 26, L, false}}},
        LanguageLexCase{"CharacterLiterals",
                        Language::rust,
                        "('\"', '\\'', '\xC3\xA9', '\\u{1F600}') // c",
                        {{"// c", " c", 1, 31, 1, 35, L, false}}},
        LanguageLexCase{"CharacterLiteralHoldingLineFeed",
                        Language::rust,
                        "x('\n') // c",
                        {{"// c", " c", 2, 4, 2, 8, L, false}}},
        LanguageLexCase{"CommentsInsideAttributes",
                        Language::rust,
                        "#[a // b ] \"\n  /* ] */ c] // d\n# /* e */ [f] x",
                        {{"// b ] \"", " b ] \"", 1, 5, 1, 13, L, false},
                         {"/* ] */", " ] ", 2, 3, 2, 10, B, true},
                         {"// d", " d", 2, 14, 2, 18, L, false},
                         {"/* e */", " e ", 3, 3, 3, 10, B, false}}},
        LanguageLexCase{"HashBangIsNoAttribute",
                        Language::rust,
                        "#!/usr/bin/env run // c",
                        {{"// c", " c", 1, 20, 1, 24, L, false}}}),
    case_name);

// The hash lexer: Python and TOML with triple quotes and escapes in single
// quotes; Shell and YAML with `#` only at a word boundary.
INSTANTIATE_TEST_SUITE_P(
    Hash, Comments,
    ::testing::Values(
        LanguageLexCase{"TripleQuotesHideMarkers",
                        Language::python,
                        R"(s = """ # not a comment """  # yes)",
                        {{"# yes", " yes", 1, 30, 1, 35, L, false}}},
        LanguageLexCase{"TripleQuotedLinesKeepCodeSeen",
                        Language::python,
                        "x = '''a\n# no\n''' # yes\n  # own",
                        {{"# yes", " yes", 3, 5, 3, 10, L, false},
                         {"# own", " own", 4, 3, 4, 8, L, true}}},
        LanguageLexCase{"PythonEscapesSingleQuotes",
                        Language::python,
                        R"(x = 'a\' # c)",
                        {}},
        // A Python line ends at CR too; U+2028 is no line break there.
        LanguageLexCase{"PythonCommentsEndAtCarriageReturns",
                        Language::python,
                        "x = 1  # a\ry = 2  # b\r\n# c\u2028d\n",
                        {{"# a", " a", 1, 8, 1, 11, L, false},
                         {"# b", " b", 1, 19, 1, 22, L, false},
                         {"# c\u2028d", " c\u2028d", 2, 1, 2, 6, L, true}}},
        LanguageLexCase{"TomlCommentsEndAtLineFeeds",
                        Language::toml,
                        "k = 1 # a\rb\n",
                        {{"# a\rb", " a\rb", 1, 7, 1, 12, L, false}}},
        LanguageLexCase{"PythonHashAnywhere",
                        Language::python,
                        "a#b\n#c",
                        {{"#b", "b", 1, 2, 1, 4, L, false},
                         {"#c", "c", 2, 1, 2, 3, L, true}}},
        LanguageLexCase{"BackslashJoinsLines",
                        Language::python,
                        "x = \\\n    # c",
                        {{"# c", " c", 2, 5, 2, 8, L, false}}},
        // A literal string takes no escapes: its backslash is text.
        LanguageLexCase{
            "TomlStrings",
            Language::toml,
            "k = '''#no''' # a\nv = 'C:\\' # b\nw = \"x\\\"#no\" # c\n"
            "m = \"\"\"\n#no\\\"\"\"\" # d",
            {{"# a", " a", 1, 15, 1, 18, L, false},
             {"# b", " b", 2, 11, 2, 14, L, false},
             {"# c", " c", 3, 14, 3, 17, L, false},
             {"# d", " d", 5, 10, 5, 13, L, false}}},
        LanguageLexCase{"HashCountIsCode",
                        Language::shell,
                        "echo $# # count",
                        {{"# count", " count", 1, 9, 1, 16, L, false}}},
        LanguageLexCase{"HashInsideWordIsCode",
                        Language::shell,
                        "echo a#b ${#x} a=b#c",
                        {}},
        LanguageLexCase{"HashAfterOperators",
                        Language::shell,
                        "x=1;# a\nb|#b\nc&#c\n(#d\ne>#e\nf<#f\n)#g",
                        {{"# a", " a", 1, 5, 1, 8, L, false},
                         {"#b", "b", 2, 3, 2, 5, L, false},
                         {"#c", "c", 3, 3, 3, 5, L, false},
                         {"#d", "d", 4, 2, 4, 4, L, false},
                         {"#e", "e", 5, 3, 5, 5, L, false},
                         {"#f", "f", 6, 3, 6, 5, L, false},
                         {"#g", "g", 7, 2, 7, 4, L, false}}},
        LanguageLexCase{"HashAtStartOfText",
                        Language::shell,
                        "#!/bin/sh",
                        {{"#!/bin/sh", "!/bin/sh", 1, 1, 1, 10, L, true}}},
        LanguageLexCase{"SingleQuotesHaveNoEscapes",
                        Language::shell,
                        R"(echo 'a\' # c)",
                        {{"# c", " c", 1, 11, 1, 14, L, false}}},
        LanguageLexCase{"DoubleQuotesHaveEscapes",
                        Language::shell,
                        R"(echo "a\" # b" # c)",
                        {{"# c", " c", 1, 16, 1, 19, L, false}}},
        LanguageLexCase{"HashRightAfterStringIsCode",
                        Language::shell,
                        "echo \"a\"#b 'c'#d",
                        {}},
        LanguageLexCase{"HashAfterBackslashPairIsCode",
                        Language::shell,
                        "echo \\ #a \\\n#b \\\\ #c",
                        {{"#c", "c", 2, 7, 2, 9, L, false}}},
        LanguageLexCase{"BackslashLineFeedKeepsCodeSeen",
                        Language::shell,
                        "echo \\\n  # c",
                        {{"# c", " c", 2, 3, 2, 6, L, false}}},
        LanguageLexCase{"HashAfterMultiByteCharacter",
                        Language::shell,
                        "echo \xC3\xA9#a\necho x\xE3\x80\x80#b\n\xC2\xA0#c",
                        {{"#b", "b", 2, 8, 2, 10, L, false},
                         {"#c", "c", 3, 2, 3, 4, L, true}}},
        // A here-document's body is text up to its delimiter line, so
        // its apostrophes open nothing; `<<` in arithmetic is a shift.
        LanguageLexCase{"ShellHereDocuments",
                        Language::shell,
                        "cat <<EOF\n"
                        "it's # no\n"
                        "EOF\n"
                        "echo # a\n"
                        "cat <<-'END' <<\"B\" # b\n"
                        "\tdon't\n"
                        "\tEND\n"
                        "b'\n"
                        "B\n"
                        "# c\n"
                        "x=$((1<<2)) # d\n"
                        "(( y <<z )) # e\n"
                        "cat <<<'it' # f\n"
                        "cat <<EOF\r\n"
                        "'\r\n"
                        "EOF\r\n"
                        "cat <<EOF # g\n"
                        "# no",
                        {{"# a", " a", 4, 6, 4, 9, L, false},
                         {"# b", " b", 5, 20, 5, 23, L, false},
                         {"# c", " c", 10, 1, 10, 4, L, true},
                         {"# d", " d", 11, 13, 11, 16, L, false},
                         {"# e", " e", 12, 13, 12, 16, L, false},
                         {"# f", " f", 13, 13, 13, 16, L, false},
                         {"# g", " g", 17, 11, 17, 14, L, false}}},
        // As bash reads them: any word is a delimiter, quotes removed as
        // bash removes them (empty quotes end at the first empty line), and
        // `((` is arithmetic up to its `))`, on whatever line.
        LanguageLexCase{"ShellHereDocumentDelimitersAsBashReadsThem",
                        Language::shell,
                        "cat <<2 # a\nit's # no\n2\n"
                        "let x=1<<2 # b\nit's # no\n2\n"
                        "cat <<'' # c\nit's # no\n\n"
                        "cat <<$'EOF' # d\nit's # no\nEOF\n"
                        "cat <<\"E\\\"F\" # e\nit's # no\nE\"F\n"
                        "(( x =\n  1 << y )) # f\n"
                        "echo # g\n",
                        {{"# a", " a", 1, 9, 1, 12, L, false},
                         {"# b", " b", 4, 12, 4, 15, L, false},
                         {"# c", " c", 7, 10, 7, 13, L, false},
                         {"# d", " d", 10, 14, 10, 17, L, false},
                         {"# e", " e", 13, 14, 13, 17, L, false},
                         {"# f", " f", 17, 13, 17, 16, L, false},
                         {"# g", " g", 18, 6, 18, 9, L, false}}},
        // A backquoted command runs inside `${...}` and "..." too; its
        // comments end at its closing backquote.
        LanguageLexCase{"ShellCommentsInBackquotedCommands",
                        Language::shell,
                        "echo ${x:-`a # b`} # c\necho \"`\n  # d\n  e`\" # f\n",
                        {{"# b", " b", 1, 14, 1, 17, L, false},
                         {"# c", " c", 1, 20, 1, 23, L, false},
                         {"# d", " d", 3, 3, 3, 6, L, true},
                         {"# f", " f", 4, 7, 4, 10, L, false}}},
        // Inside "..." a `$(...)` lexes as code afresh, so its quotes are
        // its own and do not end the string around it.
        LanguageLexCase{
            "ShellQuotesInsideSubstitutionInString",
            Language::shell,
            R"sh(filter="$(printf 's/.*\[%s\][[:space:]]*"\([^"]*\)"/\\1/p' "$(json_path "${1:-}" "${2:-}")")"
sed -n "${filter}" # a
# shellcheck disable=SC2068)sh",
            {{"# a", " a", 2, 20, 2, 23, L, false},
             {"# shellcheck disable=SC2068", " shellcheck disable=SC2068", 3, 1,
              3, 28, L, true}}},
        LanguageLexCase{"ShellCommentsInsideSubstitutionInString",
                        Language::shell,
                        "x=\"$(\n"
                        "  # a\n"
                        "  echo \"b # no\" 'c # no' # d\n"
                        ")\" # e",
                        {{"# a", " a", 2, 3, 2, 6, L, true},
                         {"# d", " d", 3, 26, 3, 29, L, false},
                         {"# e", " e", 4, 4, 4, 7, L, false}}},
        // A `#` right after `$(` starts a word; one inside a word or a
        // `${...}` does not.
        LanguageLexCase{"ShellHashInsideSubstitutionAtWordStartOnly",
                        Language::shell,
                        "y=\"$(# a\n"
                        "echo a#b $# ${#x} ${x# *})\" # b",
                        {{"# a", " a", 1, 6, 1, 9, L, false},
                         {"# b", " b", 2, 29, 2, 32, L, false}}},
        LanguageLexCase{"ShellNestedSubstitutions",
                        Language::shell,
                        R"sh(echo "$(a "$(b 'x # y' "c")'s")" # d)sh",
                        {{"# d", " d", 1, 34, 1, 37, L, false}}},
        // A backquoted command inside "..." runs to the next unescaped
        // backquote, whatever quotes it holds.
        LanguageLexCase{"ShellBackquotesInString",
                        Language::shell,
                        R"sh(echo "`echo "a # b"`" "\`" # c)sh",
                        {{"# c", " c", 1, 28, 1, 31, L, false}}},
        LanguageLexCase{
            "ShellParameterExpansionsHoldQuotes",
            Language::shell,
            R"sh(echo "${x:-"a # b"}" "${x//'"'/b}" ${y:-c #d} ${#} # e)sh",
            {{"# e", " e", 1, 52, 1, 55, L, false}}},
        // `$((` whose first `)` stands alone was `$(` and a subshell.
        LanguageLexCase{
            "ShellArithmeticInString",
            Language::shell,
            R"sh(echo "$(( (1 + 2) * 16#ff ))" "$((echo ")") | tr -d "'")" # f)sh",
            {{"# f", " f", 1, 59, 1, 62, L, false}}},
        LanguageLexCase{"ShellHereDocumentsAndStringsInSubstitution",
                        Language::shell,
                        "x=\"$(cat <<'EOF'\n"
                        "it's # no\n"
                        "EOF\n"
                        ")\" # a\n"
                        "y=\"$(tr a b <<<\"it's\")\" # b",
                        {{"# a", " a", 4, 4, 4, 7, L, false},
                         {"# b", " b", 5, 25, 5, 28, L, false}}},
        // `$$` is one parameter: the `(` after it opens nothing.
        LanguageLexCase{"ShellDoubleDollarOpensNothing",
                        Language::shell,
                        R"sh(echo "$$(" # a)sh",
                        {{"# a", " a", 1, 12, 1, 15, L, false}}},
        // Outside a string `${` opens an expansion after a `$` that is
        // neither escaped nor the second of a `$$`.
        LanguageLexCase{"ShellParameterAfterDollarsAndBackslashes",
                        Language::shell,
                        "echo $${x #a}\n"
                        "echo \\${y #b}\n"
                        "echo $$${z #no} \\$${w #no} # c",
                        {{"#a}", "a}", 1, 11, 1, 14, L, false},
                         {"#b}", "b}", 2, 11, 2, 14, L, false},
                         {"# c", " c", 3, 28, 3, 31, L, false}}},
        LanguageLexCase{"ShellUnterminatedNestsRunToTheEnd",
                        Language::shell,
                        "echo \"$(f # a\n"
                        "\"${x # b\n"
                        "\"$(( # c",
                        {{"# a", " a", 1, 11, 1, 14, L, false}}},
        LanguageLexCase{"YamlApostropheInPlainScalarIsText",
                        Language::yaml,
                        "a: it's # x\nb: don't, won't # y\nc: b 'd # z'",
                        {{"# x", " x", 1, 9, 1, 12, L, false},
                         {"# y", " y", 2, 17, 2, 20, L, false},
                         {"# z'", " z'", 3, 9, 3, 13, L, false}}},
        // A quoted scalar begins at the start of a node, where the
        // comment marker inside it is text.
        LanguageLexCase{"YamlQuotedScalars",
                        Language::yaml,
                        "'k #': 'v #' # 1\n"
                        "- \"a #\" # 2\n"
                        "? 'k #' # 3\n"
                        "x: ['a #','b #', {\"c #\":\"d #\"}] # 4\n"
                        "  - - 'e #' # 5\n"
                        "m: 'multi\n"
                        "  # line' # 6\n"
                        "n: 'it''s # no' # 7",
                        {{"# 1", " 1", 1, 14, 1, 17, L, false},
                         {"# 2", " 2", 2, 9, 2, 12, L, false},
                         {"# 3", " 3", 3, 9, 3, 12, L, false},
                         {"# 4", " 4", 4, 33, 4, 36, L, false},
                         {"# 5", " 5", 5, 13, 5, 16, L, false},
                         {"# 6", " 6", 7, 11, 7, 14, L, false},
                         {"# 7", " 7", 8, 17, 8, 20, L, false}}},
        LanguageLexCase{"YamlComment",
                        Language::yaml,
                        "a: 1 # x\r\n# y\r\n",
                        {{"# x", " x", 1, 6, 1, 9, L, false},
                         {"# y", " y", 2, 1, 2, 4, L, true}}}),
    case_name);

TEST(Extract, EmptyTextAndOtherFilesYieldNothing) {
  for (const Language language :
       {Language::python, Language::rust, Language::javascript,
        Language::typescript, Language::shell, Language::yaml, Language::toml,
        Language::go, Language::other}) {
    const Extraction empty = extract("", language);
    EXPECT_TRUE(empty.comments.empty());
    EXPECT_TRUE(empty.attributes.empty());
    EXPECT_TRUE(empty.puncts.empty());
  }
  const Extraction other =
      extract("// a\n# b\n/* c */ #[d] ;", Language::other);
  EXPECT_TRUE(other.comments.empty());
  EXPECT_TRUE(other.attributes.empty());
  EXPECT_TRUE(other.puncts.empty());
}

// However deeply shell strings and expansions nest, the lexer keeps count
// of them without using up the call stack, and so do the rules read literally.
TEST(Extract, DeepShellNestingKeepsCount) {
  // Deep enough that one call frame per level would overflow a usual stack, so a recursive rewrite
  // of the nesting would crash here rather than pass unnoticed.
  constexpr int k_depth = 100000;
  std::string substitutions;
  // One round opens a string and then a command substitution inside it. The innermost level is
  // therefore code, where a hash at a word start begins a comment. The closing loop undoes a round
  // in reverse order, parenthesis first and then the quote.
  for (int i = 0; i < k_depth; ++i) substitutions += "\"$(";
  substitutions += "\n  # a\n";
  for (int i = 0; i < k_depth; ++i) substitutions += ")\"";
  substitutions += " # b";
  const std::vector<Expected> expected = {
      {"# a", " a", 2, 3, 2, 6, L, true},
      {"# b", " b", 3, 2 * k_depth + 2, 3, 2 * k_depth + 5, L, false}};
  // The lexer and the reference are both held to the handwritten list, not just to each other, so
  // an error they share would still show.
  EXPECT_EQ(comments_of(substitutions, Language::shell), expected);
  EXPECT_EQ(fuzz::reference_lex(substitutions, Language::shell).comments,
            expected);

  std::string expansions;
  for (int i = 0; i < k_depth; ++i) expansions += "${x:-\"$((";
  expansions += "\n# no\n";
  for (int i = 0; i < k_depth; ++i) expansions += "))\"}";
  expansions += "\n# c";
  EXPECT_EQ(comments_of(expansions, Language::shell),
            (std::vector<Expected>{{"# c", " c", 4, 1, 4, 4, L, true}}));
}

TEST(Extract, CountsColumnsOnVeryLongLines) {
  // Each of the 5000 characters takes two bytes but one column. They fill columns 1 to 5000, the
  // blank is at 5001, and the four-character comment runs from 5002 to 5006. Counting bytes would
  // put its start at 10002.
  std::string text;
  for (int i = 0; i < 5000; ++i) text += "\xC3\xA9";
  text += " // c";
  const Extraction out = extract(text, Language::javascript);
  // A fatal check, since the lines after it index the first element and would read out of range if
  // nothing had been found.
  ASSERT_EQ(out.comments.size(), 1u);
  EXPECT_EQ(out.comments[0].column, 5002u);
  EXPECT_EQ(out.comments[0].end_column, 5006u);
}

// The views borrow from the text instead of copying it, so whoever calls the lexer has to keep the
// text alive and unchanged while using the result. That is why the text is a named variable here
// and not a temporary in the call.
TEST(Extract, ViewsPointIntoTheText) {
  const std::string text = "x = 1 # c\n";
  const Extraction out = extract(text, Language::python);
  ASSERT_EQ(out.comments.size(), 1u);
  // The hash is at byte offset 6, after "x = 1 " with its closing blank. The raw view begins on
  // the hash itself and the text view one byte later, on the blank that follows it.
  EXPECT_EQ(out.comments[0].raw.data(), text.data() + 6);
  EXPECT_EQ(out.comments[0].text.data(), text.data() + 7);
}

TEST(Extract, IntoClearsWhatWasThere) {
  Extraction out;
  // The first text fills the result with an attribute, a comment and structural characters. The
  // second has none of these, so whatever is found afterwards was left over from the first call.
  // Checking the attribute count in between shows that there really was something to clear.
  extract_into("#[a] fn f() {} // c", Language::rust, out);
  ASSERT_EQ(out.attributes.size(), 1u);
  extract_into("x = 1", Language::python, out);
  EXPECT_TRUE(out.comments.empty());
  EXPECT_TRUE(out.attributes.empty());
  EXPECT_TRUE(out.puncts.empty());
}

// The attribute counterpart of comments_of, fixed to Rust. The last value is the inner flag, true
// for the form with an exclamation mark. The text is what stands between the outer brackets, so an
// attribute cut off by the end of input still has one: "#[allow(x)" yields "allow(x)" and ends at
// column 11.
std::vector<ExpectedAttribute> attributes_of(std::string_view text) {
  std::vector<ExpectedAttribute> out;
  for (const Attribute& a : extract(text, Language::rust).attributes) {
    out.push_back({std::string(a.raw), std::string(a.text), a.line, a.column,
                   a.end_line, a.end_column, a.inner});
  }
  return out;
}

TEST(Attributes, AreFoundWithTheirPositions) {
  struct Row {
    std::string_view text;
    std::vector<ExpectedAttribute> attributes;
  };
  // An attribute ends at the bracket that matches its opener, not at the first closing one. In the
  // cfg_attr row the inner pair around 0 is passed over, so the attribute ends at column 28.
  // Brackets in strings do not count either: in the row with the escaped quote the closing bracket
  // is string content, so the attribute is still open when the slashes come and takes in the rest
  // of the text, up to column 19.
  const Row rows[] = {
      {"#![allow(dead_code)]",
       {{"#![allow(dead_code)]", "allow(dead_code)", 1, 1, 1, 21, true}}},
      {"  #[doc = \"]\"] fn",
       {{"#[doc = \"]\"]", "doc = \"]\"", 1, 3, 1, 15, false}}},
      {"#[cfg_attr(x, allow(a[0]))]\n#[allow(\n  b, // c\n)] x",
       {{"#[cfg_attr(x, allow(a[0]))]", "cfg_attr(x, allow(a[0]))", 1, 1, 1, 28,
         false},
        {"#[allow(\n  b, // c\n)]", "allow(\n  b, // c\n)", 2, 1, 4, 3,
         false}}},
      {"#[]", {{"#[]", "", 1, 1, 1, 4, false}}},
      {"#[allow(x)", {{"#[allow(x)", "allow(x)", 1, 1, 1, 11, false}}},
      {"#![", {{"#![", "", 1, 1, 1, 4, true}}},
      {"#[doc = \"\\\"]\" // x",
       {{"#[doc = \"\\\"]\" // x", "doc = \"\\\"]\" // x", 1, 1, 1, 19,
         false}}},
      {"#!/usr/bin/env run\n#x [y] \"#[no]\" // #[no]", {}},
      // The compiler reads `#`, `!` and `[` as tokens of their own.
      {"# [a]\n#! [b]\n# !\n  [c]",
       {{"# [a]", "a", 1, 1, 1, 6, false},
        {"#! [b]", "b", 2, 1, 2, 7, true},
        {"# !\n  [c]", "c", 3, 1, 4, 6, true}}},
      {"# /* [ */ // ]\n[a] #! //\n[b]",
       {{"# /* [ */ // ]\n[a]", "a", 1, 1, 2, 4, false},
        {"#! //\n[b]", "b", 2, 5, 3, 4, true}}},
      // Comments, raw strings and character literals inside pass whole.
      {"#[a(/* ] */ b, // ]\n c)] #[doc = r\"\\\"] #[d('\"', '[')]",
       {{"#[a(/* ] */ b, // ]\n c)]", "a(/* ] */ b, // ]\n c)", 1, 1, 2, 5,
         false},
        {"#[doc = r\"\\\"]", "doc = r\"\\\"", 2, 6, 2, 19, false},
        {"#[d('\"', '[')]", "d('\"', '[')", 2, 20, 2, 34, false}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(attributes_of(row.text), row.attributes);
  }
}

std::string puncts_of(std::string_view text) {
  std::string out;
  for (const Punct& p : extract(text, Language::rust).puncts) {
    out += p.ch;
    out += std::to_string(p.line) + ':' + std::to_string(p.column) + ' ';
  }
  return out;
}

TEST(Puncts, AreTheStructuralCharactersOfCode) {
  EXPECT_EQ(puncts_of("fn f(a: [u8; 2]) {\n  g(\"(;)\");\n}"),
            "(1:5 [1:9 ;1:12 ]1:15 )1:16 {1:18 (2:4 )2:10 ;2:11 }3:1 ");
  // Nothing from comments, strings, raw strings, character literals or
  // attributes; lifetimes are code.
  EXPECT_EQ(puncts_of("#[a(b)] x('(', r\"{\", \"[\") /* ; */ // }\n'a: {"),
            "(1:10 )1:25 {2:5 ");
  // Each at its offset in the text.
  const Extraction found = extract("f(a,\n  \xC3\xA9);", Language::rust);
  for (const Punct& p : found.puncts) {
    EXPECT_EQ(std::string_view("f(a,\n  \xC3\xA9);")[p.offset], p.ch);
  }
  EXPECT_EQ(found.puncts.size(), 3u);
  EXPECT_EQ(puncts_of("\xC3\xA9\xC3\xA9;"), ";1:3 ");
  EXPECT_EQ(puncts_of(";"), ";1:1 ");
  EXPECT_EQ(extract("f(); // x", Language::javascript).puncts.size(), 0u);
}

// From the first recorded comment on.
TEST(CommandBreaks, EndLinesOfShellCommandsOnly) {
  const std::string text =
      "ls\n# c\na &&\n  b\nx=\"$(\n  c)\"\ncat <<E\nbody\nE\nx=\"1\n2\" "
      "\\\ny";
  std::vector<std::pair<std::uint32_t, bool>> got;
  for (const CommandBreak& b : extract(text, Language::shell).breaks) {
    EXPECT_EQ(text[b.offset], '\n');
    got.emplace_back(b.line, b.after_body);
  }
  EXPECT_EQ(got, (std::vector<std::pair<std::uint32_t, bool>>{{2, false},
                                                              {3, false},
                                                              {4, false},
                                                              {6, false},
                                                              {7, false},
                                                              {9, true}}));
  EXPECT_TRUE(extract("a\nb\n", Language::python).breaks.empty());
}

// Texts made of the pieces every rule reacts to, in random order.
std::string random_text(std::mt19937& random, int pieces) {
  static constexpr std::string_view k_pieces[] = {"/",
                                                  "*",
                                                  "//",
                                                  "/*",
                                                  "*/",
                                                  "\"",
                                                  "'",
                                                  "`",
                                                  "'''",
                                                  "\"\"\"",
                                                  "#",
                                                  "#[",
                                                  "#![",
                                                  "[",
                                                  "]",
                                                  "!",
                                                  "r",
                                                  "b",
                                                  "br",
                                                  "r#\"",
                                                  "\"#",
                                                  "x",
                                                  "_",
                                                  "\\",
                                                  "\n",
                                                  "\r\n",
                                                  " ",
                                                  "\t",
                                                  "(",
                                                  ")",
                                                  "{",
                                                  "}",
                                                  ";",
                                                  "&",
                                                  "|",
                                                  "<",
                                                  ">",
                                                  "$",
                                                  "a'",
                                                  "return",
                                                  "in",
                                                  ".",
                                                  "+",
                                                  "-",
                                                  ":",
                                                  "?",
                                                  ",",
                                                  "=",
                                                  "\r",
                                                  "0",
                                                  "${",
                                                  std::string_view("\0", 1),
                                                  "<<",
                                                  "<<-",
                                                  "EOF",
                                                  "\nEOF\n",
                                                  "((",
                                                  "))",
                                                  "$(",
                                                  "\"$(",
                                                  "$((",
                                                  "$$",
                                                  "$${",
                                                  "\\$",
                                                  "\xC3\xA9",
                                                  "\xE3\x80\x80",
                                                  "\xC2\xA0",
                                                  "\xEF\xBB\xBF",
                                                  "\xF0\x9F\x98\x80",
                                                  "<a",
                                                  "</a>",
                                                  "<>",
                                                  "</>",
                                                  "/>",
                                                  "\xE2\x80\xA8",
                                                  "\xE2\x80\xA9",
                                                  "R\"(",
                                                  ")\"",
                                                  "u8R\"x(",
                                                  ")x\"",
                                                  "1'",
                                                  "#pragma ",
                                                  "#include <",
                                                  "#error ",
                                                  "#define ",
                                                  "_Pragma(\"",
                                                  "__pragma(",
                                                  "\\\n",
                                                  "_"};
  return testing::random_pieces(random, pieces, k_pieces);
}

TEST(Extract, AgreesWithALiteralReadingOfTheRules) {
  std::mt19937 random(20240611);
  for (const Language language :
       {Language::python, Language::rust, Language::javascript, Language::shell,
        Language::yaml, Language::toml, Language::cpp}) {
    // Mostly short texts, and some long enough for every wide scan.
    for (int round = 0; round < 3000; ++round) {
      const std::string text = random_text(random, round % 10 == 0 ? 400 : 40);
      const fuzz::Lexed lexed = fuzz::lexed_from(extract(text, language));
      const fuzz::Lexed reference = fuzz::reference_lex(text, language);
      SCOPED_TRACE(::testing::PrintToString(text));
      ASSERT_EQ(lexed.comments, reference.comments);
      ASSERT_EQ(lexed.attributes, reference.attributes);
      ASSERT_EQ(lexed.puncts, reference.puncts);
      ASSERT_EQ(lexed.hashes, reference.hashes);
    }
  }
}

// Matching ignores letter case and word boundaries, but the keyword has to be there unbroken: "#
// noq a" has a blank inside it and "# no" stops halfway, so both are refused. The filter looks at
// the raw comment, including its opener.
TEST(CommentFilter, MatchesKeywordsInEitherCaseAnywhere) {
  constexpr std::string_view keywords[] = {"noqa", "@ts-"};
  const CommentFilter filter(keywords);
  EXPECT_TRUE(filter.wants("# NoQA: E501"));
  EXPECT_TRUE(filter.wants("x  # x noqa"));
  EXPECT_TRUE(filter.wants("// @TS-nocheck"));
  EXPECT_FALSE(filter.wants("# noq a"));
  EXPECT_FALSE(filter.wants("# no"));
  EXPECT_FALSE(filter.wants(""));
}

TEST(CommentFilter, KeepsTheLineAfterAKeptComment) {
  constexpr std::string_view keywords[] = {"keep"};
  const CommentFilter filter(keywords);
  const std::string text =
      "x = 1  # plain\n"
      "# keep this\n"
      "# and the line after\n"
      "# and the next\n"
      "\n"
      "# but not after a gap\n"
      "s = '# keep inside a string'\n"
      "y = 2  # KEEP\n";
  Extraction filtered;
  extract_into(text, Language::python, filtered, &filter);
  std::vector<std::uint32_t> lines;
  for (const Comment& c : filtered.comments) lines.push_back(c.line);
  EXPECT_EQ(lines, (std::vector<std::uint32_t>{2, 3, 4, 8}));
  EXPECT_EQ(filtered.comments.back().column, 8u);
  EXPECT_FALSE(filtered.comments.back().own_line);
}

// A filtered extraction is the full one without the comments the filter
// leaves out: the same records, positions included, for what it keeps.
TEST(CommentFilter, KeepsExactlyWhatItSaysFromTheFullExtraction) {
  constexpr std::string_view keywords[] = {"*/", "x", "\xC3\xA9"};
  const CommentFilter filter(keywords);
  std::mt19937 random(31);
  for (const Language language :
       {Language::python, Language::rust, Language::javascript, Language::shell,
        Language::yaml, Language::cpp}) {
    for (int round = 0; round < 2000; ++round) {
      const std::string text = random_text(random, round % 10 == 0 ? 400 : 40);
      SCOPED_TRACE(::testing::PrintToString(text));
      const Extraction full = extract(text, language);
      std::vector<Expected> expected;
      std::uint32_t after_kept = 0;
      // Inside an attribute every comment is kept: the attribute's reading
      // needs them.
      const auto in_attribute = [&full](const Comment& c) {
        for (const auto& a : full.attributes) {
          if (c.raw.data() >= a.raw.data() &&
              c.raw.data() + c.raw.size() <= a.raw.data() + a.raw.size()) {
            return true;
          }
        }
        return false;
      };
      for (const Comment& c : full.comments) {
        // Kept too: what starts on the line a kept comment ends on, or on
        // the next.
        const bool near_kept = c.line == after_kept || c.line + 1 == after_kept;
        if (!near_kept && !filter.wants(c.raw) && !in_attribute(c)) continue;
        expected.push_back({std::string(c.raw), std::string(c.text), c.line,
                            c.column, c.end_line, c.end_column, c.kind,
                            c.own_line});
        after_kept = c.end_line + 1;
      }
      Extraction filtered;
      extract_into(text, language, filtered, &filter);
      std::vector<Expected> got;
      for (const Comment& c : filtered.comments) {
        got.push_back({std::string(c.raw), std::string(c.text), c.line,
                       c.column, c.end_line, c.end_column, c.kind, c.own_line});
      }
      ASSERT_EQ(got, expected);
      EXPECT_EQ(filtered.attributes.size(), full.attributes.size());
      EXPECT_EQ(filtered.puncts.size(), full.puncts.size());
    }
  }
}

}  // namespace
}  // namespace hushtally::comments
