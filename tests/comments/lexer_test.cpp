#include "comments/lexer.h"

#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "util/text.h"

namespace hushtally::comments {
namespace {

using model::Language;
constexpr CommentKind L = CommentKind::line;
constexpr CommentKind B = CommentKind::block;

struct Expected {
  std::string raw;
  std::string text;
  std::uint32_t line = 1;
  std::uint32_t column = 1;
  std::uint32_t end_line = 1;
  std::uint32_t end_column = 1;
  CommentKind kind = CommentKind::line;
  bool own_line = false;

  friend bool operator==(const Expected&, const Expected&) = default;
  friend void PrintTo(const Expected& e, std::ostream* os) {
    *os << "{raw " << ::testing::PrintToString(e.raw) << ", text "
        << ::testing::PrintToString(e.text) << ", " << e.line << ':' << e.column
        << '-' << e.end_line << ':' << e.end_column << ", "
        << (e.kind == CommentKind::line ? "line" : "block")
        << (e.own_line ? ", own line}" : "}");
  }
};

std::vector<Expected> comments_of(std::string_view text, Language language) {
  std::vector<Expected> out;
  for (const Comment& c : extract(text, language).comments) {
    out.push_back({std::string(c.raw), std::string(c.text), c.line, c.column,
                   c.end_line, c.end_column, c.kind, c.own_line});
  }
  return out;
}

struct LexCase {
  const char* name;
  Language language;
  std::string_view text;
  std::vector<Expected> comments;
  friend void PrintTo(const LexCase& c, std::ostream* os) { *os << c.name; }
};

class Comments : public ::testing::TestWithParam<LexCase> {};

TEST_P(Comments, AreFoundWithTheirPositions) {
  EXPECT_EQ(comments_of(GetParam().text, GetParam().language),
            GetParam().comments);
}

std::string case_name(const ::testing::TestParamInfo<LexCase>& test) {
  return test.param.name;
}

// The slash lexer as JavaScript and TypeScript use it.
INSTANTIATE_TEST_SUITE_P(
    Script, Comments,
    ::testing::Values(
        LexCase{"MarkerInsideString",
                Language::javascript,
                R"(x = "// not a comment" // real)",
                {{"// real", " real", 1, 24, 1, 31, L, false}}},
        LexCase{"OwnLineAfterIndentOnly",
                Language::typescript,
                "  // a\nx // b\n\t\v\f\r// c",
                {{"// a", " a", 1, 3, 1, 7, L, true},
                 {"// b", " b", 2, 3, 2, 7, L, false},
                 {"// c", " c", 3, 5, 3, 9, L, true}}},
        LexCase{"TrailingCarriageReturnsDropped",
                Language::javascript,
                "// a\r\r\n// b\rc\r\n",
                {{"// a", " a", 1, 1, 1, 5, L, true},
                 {"// b\rc", " b\rc", 2, 1, 2, 7, L, true}}},
        LexCase{"EmptyBlock",
                Language::javascript,
                "/**/",
                {{"/**/", "", 1, 1, 1, 5, B, true}}},
        LexCase{"UnterminatedBlock",
                Language::javascript,
                "x /* abc",
                {{"/* abc", " abc", 1, 3, 1, 9, B, false}}},
        LexCase{"SlashStarSlashIsUnterminated",
                Language::javascript,
                "/*/",
                {{"/*/", "/", 1, 1, 1, 4, B, true}}},
        LexCase{"BlockSpanningLines",
                Language::javascript,
                "/* a\n \xC3\xA9 */ // c\n/* a */ /* b */",
                {{"/* a\n \xC3\xA9 */", " a\n \xC3\xA9 ", 1, 1, 2, 6, B, true},
                 {"// c", " c", 2, 7, 2, 11, L, false},
                 {"/* a */", " a ", 3, 1, 3, 8, B, true},
                 {"/* b */", " b ", 3, 9, 3, 16, B, false}}},
        LexCase{"BlocksDoNotNest",
                Language::javascript,
                "/* a /* b */ c */ // d",
                {{"/* a /* b */", " a /* b ", 1, 1, 1, 13, B, true},
                 {"// d", " d", 1, 19, 1, 23, L, false}}},
        LexCase{"QuotesInsideCommentsArePlain",
                Language::javascript,
                "// it's\n/* \" */ // x",
                {{"// it's", " it's", 1, 1, 1, 8, L, true},
                 {"/* \" */", " \" ", 2, 1, 2, 8, B, true},
                 {"// x", " x", 2, 9, 2, 13, L, false}}},
        LexCase{"StringsOfEveryQuote",
                Language::javascript,
                "a('it\\'s // no', \"\\\" // no\", `${b} // no`) // yes",
                {{"// yes", " yes", 1, 44, 1, 50, L, false}}},
        LexCase{"LineFeedInStringKeepsCodeSeen",
                Language::javascript,
                "x = `a\nb` // c\ny = 'a\\\nb' // d",
                {{"// c", " c", 2, 4, 2, 8, L, false},
                 {"// d", " d", 4, 4, 4, 8, L, false}}},
        LexCase{"StrayQuoteHidesTheRest",
                Language::javascript,
                "x = /'/; // hidden\n// hidden too",
                {}},
        LexCase{"LoneSlashIsCode",
                Language::javascript,
                "a / b //",
                {{"//", "", 1, 7, 1, 9, L, false}}},
        LexCase{"MultiByteCharactersAreOneColumn",
                Language::javascript,
                "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80 // \xC3\xA9",
                {{"// \xC3\xA9", " \xC3\xA9", 1, 5, 1, 9, L, false}}},
        LexCase{"UnicodeWhitespaceKeepsLineBlank",
                Language::javascript,
                "\xE3\x80\x80\xC2\xA0\xC2\x85\xE2\x80\xAF// c",
                {{"// c", " c", 1, 5, 1, 9, L, true}}},
        LexCase{"ByteOrderMarkIsCode",
                Language::javascript,
                "\xEF\xBB\xBF// c",
                {{"// c", " c", 1, 2, 1, 6, L, false}}}),
    case_name);

INSTANTIATE_TEST_SUITE_P(
    Rust, Comments,
    ::testing::Values(
        LexCase{"BlocksNest",
                Language::rust,
                "/* a /* b */ c */ x // d",
                {{"/* a /* b */ c */", " a /* b */ c ", 1, 1, 1, 18, B, true},
                 {"// d", " d", 1, 21, 1, 25, L, false}}},
        LexCase{"UnterminatedNestedBlock",
                Language::rust,
                "/* a /* b */",
                {{"/* a /* b */", " a /* b ", 1, 1, 1, 13, B, true}}},
        LexCase{"RawStringHidesMarkers",
                Language::rust,
                R"##(let s = r#"he said "// hi""#; // c)##",
                {{"// c", " c", 1, 31, 1, 35, L, false}}},
        LexCase{"RawStringIgnoresBackslash",
                Language::rust,
                R"(r"\" // c)",
                {{"// c", " c", 1, 6, 1, 10, L, false}}},
        LexCase{"RawStringNeedsItsHashes",
                Language::rust,
                R"###(r##"a"#"## // c)###",
                {{"// c", " c", 1, 12, 1, 16, L, false}}},
        LexCase{"UnterminatedRawString", Language::rust, R"(r#"a" // c)", {}},
        LexCase{
            "RAfterLetterIsNoRawString", Language::rust, R"(xr"\" // c)", {}},
        LexCase{"RAfterUnderscoreIsNoRawString",
                Language::rust,
                R"(_r"\" // c)",
                {}},
        LexCase{"RAfterNonAsciiLetterIsNoRawString",
                Language::rust,
                "\xC3\xA9r\"\\\" // c",
                {}},
        LexCase{"RAfterPunctuationOpensRawString",
                Language::rust,
                R"(f(r"\") // c)",
                {{"// c", " c", 1, 9, 1, 13, L, false}}},
        LexCase{"RawIdentifier",
                Language::rust,
                "r#type // c",
                {{"// c", " c", 1, 8, 1, 12, L, false}}},
        LexCase{"VariableNamedR",
                Language::rust,
                "let r = 1; // x",
                {{"// x", " x", 1, 12, 1, 16, L, false}}},
        LexCase{"ByteRawString",
                Language::rust,
                "let b = br\"//\"; // c\nbr\"\\\" // d\nbreak; // e",
                {{"// c", " c", 1, 17, 1, 21, L, false},
                 {"// d", " d", 2, 7, 2, 11, L, false},
                 {"// e", " e", 3, 8, 3, 12, L, false}}},
        LexCase{"ByteRawStringAfterIdentifier",
                Language::rust,
                "xbr\"\\\" // c",
                {}},
        LexCase{"LifetimesOpenNoString",
                Language::rust,
                "fn f<'a>(x: &'a str) // c",
                {{"// c", " c", 1, 22, 1, 26, L, false}}},
        LexCase{"CharacterLiterals",
                Language::rust,
                "('\"', '\\'', '\xC3\xA9', '\\u{1F600}') // c",
                {{"// c", " c", 1, 31, 1, 35, L, false}}},
        LexCase{"CharacterLiteralHoldingLineFeed",
                Language::rust,
                "x('\n') // c",
                {{"// c", " c", 2, 4, 2, 8, L, false}}},
        LexCase{"CommentsInsideAttributesAreText",
                Language::rust,
                "#[a // b\n] // c",
                {{"// c", " c", 2, 3, 2, 7, L, false}}},
        LexCase{"HashBangIsNoAttribute",
                Language::rust,
                "#!/usr/bin/env run // c",
                {{"// c", " c", 1, 20, 1, 24, L, false}}}),
    case_name);

// The hash lexer: Python and TOML with triple quotes and escapes in single
// quotes; Shell and YAML with `#` only at a word boundary.
INSTANTIATE_TEST_SUITE_P(
    Hash, Comments,
    ::testing::Values(
        LexCase{"TripleQuotesHideMarkers",
                Language::python,
                R"(s = """ # not a comment """  # yes)",
                {{"# yes", " yes", 1, 30, 1, 35, L, false}}},
        LexCase{"TripleQuotedLinesKeepCodeSeen",
                Language::python,
                "x = '''a\n# no\n''' # yes\n  # own",
                {{"# yes", " yes", 3, 5, 3, 10, L, false},
                 {"# own", " own", 4, 3, 4, 8, L, true}}},
        LexCase{"PythonEscapesSingleQuotes",
                Language::python,
                R"(x = 'a\' # c)",
                {}},
        LexCase{"PythonHashAnywhere",
                Language::python,
                "a#b\n#c",
                {{"#b", "b", 1, 2, 1, 4, L, false},
                 {"#c", "c", 2, 1, 2, 3, L, true}}},
        LexCase{"BackslashJoinsLines",
                Language::python,
                "x = \\\n    # c",
                {{"# c", " c", 2, 5, 2, 8, L, false}}},
        LexCase{"TomlLikePython",
                Language::toml,
                "k = '''#no''' # a\nv = 'x\\'#no' # b",
                {{"# a", " a", 1, 15, 1, 18, L, false},
                 {"# b", " b", 2, 14, 2, 17, L, false}}},
        LexCase{"HashCountIsCode",
                Language::shell,
                "echo $# # count",
                {{"# count", " count", 1, 9, 1, 16, L, false}}},
        LexCase{"HashInsideWordIsCode",
                Language::shell,
                "echo a#b ${#x} a=b#c",
                {}},
        LexCase{"HashAfterOperators",
                Language::shell,
                "x=1;# a\nb|#b\nc&#c\n(#d\ne>#e\nf<#f\n)#g",
                {{"# a", " a", 1, 5, 1, 8, L, false},
                 {"#b", "b", 2, 3, 2, 5, L, false},
                 {"#c", "c", 3, 3, 3, 5, L, false},
                 {"#d", "d", 4, 2, 4, 4, L, false},
                 {"#e", "e", 5, 3, 5, 5, L, false},
                 {"#f", "f", 6, 3, 6, 5, L, false},
                 {"#g", "g", 7, 2, 7, 4, L, false}}},
        LexCase{"HashAtStartOfText",
                Language::shell,
                "#!/bin/sh",
                {{"#!/bin/sh", "!/bin/sh", 1, 1, 1, 10, L, true}}},
        LexCase{"SingleQuotesHaveNoEscapes",
                Language::shell,
                R"(echo 'a\' # c)",
                {{"# c", " c", 1, 11, 1, 14, L, false}}},
        LexCase{"DoubleQuotesHaveEscapes",
                Language::shell,
                R"(echo "a\" # b" # c)",
                {{"# c", " c", 1, 16, 1, 19, L, false}}},
        LexCase{"HashRightAfterStringIsCode",
                Language::shell,
                "echo \"a\"#b 'c'#d",
                {}},
        LexCase{"HashAfterBackslashPairIsCode",
                Language::shell,
                "echo \\ #a \\\n#b \\\\ #c",
                {{"#c", "c", 2, 7, 2, 9, L, false}}},
        LexCase{"BackslashLineFeedKeepsCodeSeen",
                Language::shell,
                "echo \\\n  # c",
                {{"# c", " c", 2, 3, 2, 6, L, false}}},
        LexCase{"HashAfterMultiByteCharacter",
                Language::shell,
                "echo \xC3\xA9#a\necho x\xE3\x80\x80#b\n\xC2\xA0#c",
                {{"#b", "b", 2, 8, 2, 10, L, false},
                 {"#c", "c", 3, 2, 3, 4, L, true}}},
        LexCase{"YamlStrayApostropheHidesComments",
                Language::yaml,
                "a: it's # x\nb: c # y\n",
                {}},
        LexCase{"YamlComment",
                Language::yaml,
                "a: 1 # x\r\n# y\r\n",
                {{"# x", " x", 1, 6, 1, 9, L, false},
                 {"# y", " y", 2, 1, 2, 4, L, true}}}),
    case_name);

TEST(Extract, EmptyTextAndOtherFilesYieldNothing) {
  for (const Language language :
       {Language::python, Language::rust, Language::javascript,
        Language::typescript, Language::shell, Language::yaml, Language::toml,
        Language::other}) {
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

TEST(Extract, CountsColumnsOnVeryLongLines) {
  std::string text;
  for (int i = 0; i < 5000; ++i) text += "\xC3\xA9";
  text += " // c";
  const Extraction out = extract(text, Language::javascript);
  ASSERT_EQ(out.comments.size(), 1u);
  EXPECT_EQ(out.comments[0].column, 5002u);
  EXPECT_EQ(out.comments[0].end_column, 5006u);
}

TEST(Extract, ViewsPointIntoTheText) {
  const std::string text = "x = 1 # c\n";
  const Extraction out = extract(text, Language::python);
  ASSERT_EQ(out.comments.size(), 1u);
  EXPECT_EQ(out.comments[0].raw.data(), text.data() + 6);
  EXPECT_EQ(out.comments[0].text.data(), text.data() + 7);
}

TEST(Extract, IntoClearsWhatWasThere) {
  Extraction out;
  extract_into("#[a] fn f() {} // c", Language::rust, out);
  ASSERT_EQ(out.attributes.size(), 1u);
  extract_into("x = 1", Language::python, out);
  EXPECT_TRUE(out.comments.empty());
  EXPECT_TRUE(out.attributes.empty());
  EXPECT_TRUE(out.puncts.empty());
}

struct ExpectedAttribute {
  std::string raw;
  std::string text;
  std::uint32_t line = 1;
  std::uint32_t column = 1;
  std::uint32_t end_line = 1;
  std::uint32_t end_column = 1;
  bool inner = false;

  friend bool operator==(const ExpectedAttribute&,
                         const ExpectedAttribute&) = default;
  friend void PrintTo(const ExpectedAttribute& e, std::ostream* os) {
    *os << "{raw " << ::testing::PrintToString(e.raw) << ", text "
        << ::testing::PrintToString(e.text) << ", " << e.line << ':' << e.column
        << '-' << e.end_line << ':' << e.end_column
        << (e.inner ? ", inner}" : "}");
  }
};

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
      {"#!/usr/bin/env run\n# [x] \"#[no]\" // #[no]", {}},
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
  EXPECT_EQ(puncts_of("\xC3\xA9\xC3\xA9;"), ";1:3 ");
  EXPECT_EQ(puncts_of(";"), ";1:1 ");
  EXPECT_EQ(extract("f(); // x", Language::javascript).puncts.size(), 0u);
}

// The lexing rules read literally, over decoded code points and one step at
// a time, with none of the lexer's byte-level shortcuts; the two must agree
// on every text.
class ReferenceLexer {
 public:
  ReferenceLexer(std::string_view text, Language language) : text_(text) {
    std::size_t pos = 0;
    while (pos < text.size()) {
      offsets_.push_back(pos);
      chars_.push_back(util::decode_at(text, pos));
    }
    offsets_.push_back(text.size());
    switch (language) {
      case Language::python:
      case Language::toml:
        run_hash(true, true, false);
        break;
      case Language::shell:
      case Language::yaml:
        run_hash(false, false, true);
        break;
      case Language::javascript:
      case Language::typescript:
        run_slash(false);
        break;
      case Language::rust:
        run_slash(true);
        break;
      case Language::other:
        break;
    }
  }

  std::vector<Expected> comments;
  std::vector<ExpectedAttribute> attributes;
  std::string puncts;

 private:
  char32_t at(std::size_t k) const { return k < chars_.size() ? chars_[k] : 0; }
  bool follows(std::u32string_view s) const {
    for (std::size_t k = 0; k < s.size(); ++k) {
      if (at(i_ + k) != s[k]) return false;
    }
    return true;
  }
  void consume() {
    if (chars_[i_] == U'\n') {
      ++line_;
      column_ = 1;
    } else {
      ++column_;
    }
    ++i_;
  }
  std::string bytes(std::size_t from, std::size_t to) const {
    return std::string(
        text_.substr(offsets_[from], offsets_[to] - offsets_[from]));
  }
  void skip_string(std::u32string_view delimiter, bool escapes) {
    for (std::size_t k = 0; k < delimiter.size(); ++k) consume();
    while (i_ < chars_.size()) {
      if (escapes && at(i_) == U'\\') {
        consume();
        if (i_ < chars_.size()) consume();
      } else if (follows(delimiter)) {
        for (std::size_t k = 0; k < delimiter.size(); ++k) consume();
        return;
      } else {
        consume();
      }
    }
  }
  void line_comment(std::size_t marker) {
    const std::size_t begin = i_;
    Expected c{
        "", "", line_, column_, line_, column_, CommentKind::line, !code_seen_};
    while (i_ < chars_.size() && at(i_) != U'\n') consume();
    c.raw = bytes(begin, i_);
    while (!c.raw.empty() && c.raw.back() == '\r') c.raw.pop_back();
    c.text = c.raw.substr(marker);
    c.end_column = c.column + util::count_code_points(c.raw);
    comments.push_back(c);
  }
  void block_comment(bool nested) {
    const std::size_t begin = i_;
    Expected c{"", "", line_, column_, 0, 0, CommentKind::block, !code_seen_};
    consume();
    consume();
    int depth = 1;
    while (depth > 0 && i_ < chars_.size()) {
      if (nested && follows(U"/*")) {
        consume();
        consume();
        ++depth;
      } else if (follows(U"*/")) {
        consume();
        consume();
        --depth;
      } else {
        consume();
      }
    }
    c.raw = bytes(begin, i_);
    c.text = c.raw.substr(2);
    if (c.raw.size() >= 4 && c.raw.ends_with("*/")) {
      c.text.resize(c.text.size() - 2);
    }
    c.end_line = line_;
    c.end_column = column_;
    comments.push_back(c);
  }
  bool raw_string() {
    std::size_t k = i_ + 1;
    while (at(k) == U'#') ++k;
    if (at(k) != U'"') return false;
    const std::size_t hashes = k - i_ - 1;
    while (i_ <= k) consume();
    const std::u32string terminator = U"\"" + std::u32string(hashes, U'#');
    while (i_ < chars_.size()) {
      if (follows(terminator)) {
        for (std::size_t n = 0; n < terminator.size(); ++n) consume();
        return true;
      }
      consume();
    }
    return true;
  }
  void attribute() {
    const std::size_t begin = i_;
    ExpectedAttribute a{"", "", line_, column_, 0, 0, at(i_ + 1) == U'!'};
    consume();
    if (a.inner) consume();
    int depth = 0;
    while (i_ < chars_.size()) {
      if (at(i_) == U'"') {
        skip_string(U"\"", true);
        continue;
      }
      const char32_t c = at(i_);
      consume();
      if (c == U'[') ++depth;
      if (c == U']' && --depth == 0) break;
    }
    a.raw = bytes(begin, i_);
    a.text = a.raw.substr(a.inner ? 3 : 2);
    if (!a.text.empty() && a.text.back() == ']') a.text.pop_back();
    a.end_line = line_;
    a.end_column = column_;
    attributes.push_back(a);
  }
  bool may_open_raw() const {
    return prev_ == 0 || (!util::is_alphanumeric(prev_) && prev_ != U'_');
  }
  static bool is_one_of(char32_t c, std::u32string_view set) {
    return set.find(c) != std::u32string_view::npos;
  }
  void run_slash(bool rust) {
    while (i_ < chars_.size()) {
      const char32_t c = at(i_);
      if (c == U'/' && at(i_ + 1) == U'*') {
        block_comment(rust);
        prev_ = U'/';
        code_seen_ = true;
      } else if (c == U'/' && at(i_ + 1) == U'/') {
        line_comment(2);
        prev_ = U'/';
        code_seen_ = true;
      } else if (c == U'\n') {
        consume();
        code_seen_ = false;
        prev_ = c;
      } else if (rust && c == U'#' &&
                 (at(i_ + 1) == U'[' ||
                  (at(i_ + 1) == U'!' && at(i_ + 2) == U'['))) {
        attribute();
        prev_ = U']';
        code_seen_ = true;
      } else if (c == U'"') {
        skip_string(U"\"", true);
        prev_ = c;
        code_seen_ = true;
      } else if (rust && c == U'b' && at(i_ + 1) == U'r' && may_open_raw()) {
        consume();
        raw_string();
        prev_ = U'"';
        code_seen_ = true;
      } else if (rust && c == U'r' && may_open_raw() && raw_string()) {
        prev_ = U'"';
        code_seen_ = true;
      } else if (!rust && c == U'`') {
        skip_string(U"`", true);
        prev_ = c;
        code_seen_ = true;
      } else if (c == U' ') {
        consume();
        prev_ = c;
      } else if (c == U'\'') {
        if (!rust || at(i_ + 1) == U'\\') {
          skip_string(U"'", true);
        } else if (i_ + 2 < chars_.size() && at(i_ + 2) == U'\'') {
          consume();
          consume();
          consume();
        } else {
          consume();
        }
        prev_ = c;
        code_seen_ = true;
      } else {
        if (!util::is_whitespace(c)) code_seen_ = true;
        if (rust && is_one_of(c, U"()[]{};")) {
          puncts += static_cast<char>(c);
          puncts += std::to_string(line_) + ':' + std::to_string(column_) + ' ';
        }
        consume();
        prev_ = c;
      }
    }
  }
  void run_hash(bool triple, bool single_escapes, bool boundary) {
    while (i_ < chars_.size()) {
      const char32_t c = at(i_);
      if (c == U'\n') {
        consume();
        code_seen_ = false;
      } else if (c == U'"' || c == U'\'') {
        const std::u32string three(3, c);
        const std::u32string_view delimiter(three.data(),
                                            triple && follows(three) ? 3 : 1);
        skip_string(delimiter, c == U'"' || single_escapes);
        code_seen_ = true;
      } else if (c == U'#' &&
                 (!boundary || prev_ == 0 || util::is_whitespace(prev_) ||
                  is_one_of(prev_, U"&();<>|"))) {
        line_comment(1);
        code_seen_ = true;
      } else if (c == U'\\') {
        consume();
        if (i_ < chars_.size()) consume();
        code_seen_ = true;
      } else {
        if (!util::is_whitespace(c)) code_seen_ = true;
        consume();
      }
      prev_ = c;
    }
  }

  std::string_view text_;
  std::vector<char32_t> chars_;
  std::vector<std::size_t> offsets_;  // byte offset of each code point
  std::size_t i_ = 0;
  std::uint32_t line_ = 1;
  std::uint32_t column_ = 1;
  bool code_seen_ = false;
  char32_t prev_ = 0;  // none at the start
};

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
                                                  "\xC3\xA9",
                                                  "\xE3\x80\x80",
                                                  "\xC2\xA0",
                                                  "\xEF\xBB\xBF",
                                                  "\xF0\x9F\x98\x80"};
  std::uniform_int_distribution<std::size_t> piece(0, std::size(k_pieces) - 1);
  std::uniform_int_distribution<int> length(0, pieces);
  std::string text;
  for (int n = length(random); n > 0; --n) text += k_pieces[piece(random)];
  return text;
}

TEST(Extract, AgreesWithALiteralReadingOfTheRules) {
  std::mt19937 random(20240611);
  for (const Language language :
       {Language::python, Language::rust, Language::javascript, Language::shell,
        Language::yaml, Language::toml}) {
    // Mostly short texts, and some long enough for every wide scan.
    for (int round = 0; round < 3000; ++round) {
      const std::string text = random_text(random, round % 10 == 0 ? 400 : 40);
      const ReferenceLexer reference(text, language);
      SCOPED_TRACE(::testing::PrintToString(text));
      ASSERT_EQ(comments_of(text, language), reference.comments);
      if (language == Language::rust) {
        ASSERT_EQ(attributes_of(text), reference.attributes);
        ASSERT_EQ(puncts_of(text), reference.puncts);
      }
    }
  }
}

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
        Language::yaml}) {
    for (int round = 0; round < 2000; ++round) {
      const std::string text = random_text(random, round % 10 == 0 ? 400 : 40);
      SCOPED_TRACE(::testing::PrintToString(text));
      const Extraction full = extract(text, language);
      std::vector<Expected> expected;
      std::uint32_t after_kept = 0;
      for (const Comment& c : full.comments) {
        if (c.line != after_kept && !filter.wants(c.raw)) continue;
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
