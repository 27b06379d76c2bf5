#include "comments/components.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "comments/lexer.h"
#include "reference_lexer.h"

namespace hushtally::comments {
namespace {

using model::Language;
constexpr CommentKind B = CommentKind::block;
using Expected = fuzz::LexedComment;

struct ComponentCase {
  const char* name;
  Language language;
  std::string_view text;
  std::vector<Expected> comments;
  std::string parts;   // as fuzz::Lexed writes them
  std::string puncts;  // Vue's top-level ends
  friend void PrintTo(const ComponentCase& c, std::ostream* os) {
    *os << c.name;
  }
};

class ComponentComments : public ::testing::TestWithParam<ComponentCase> {};

TEST_P(ComponentComments, AreTheMarkupsAndThePartsAreFound) {
  const ComponentCase& c = GetParam();
  const fuzz::Lexed lexed = fuzz::lexed_from(extract(c.text, c.language));
  EXPECT_EQ(lexed.comments, c.comments);
  EXPECT_EQ(lexed.parts, c.parts);
  EXPECT_EQ(lexed.puncts, c.puncts);
  EXPECT_EQ(lexed, fuzz::reference_lex(c.text, c.language));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ComponentComments,
    ::testing::Values(
        ComponentCase{
            "VueBlocks",
            Language::vue,
            "<!-- top -->\n<template>\n  <template "
            "v-if=\"a\"><!--x--></template>\n"
            "</template>\n<script setup lang=\"ts\">\nlet a = '</scrip';\n"
            "</script>\n<style scoped lang=\"scss\">a{}</style>\n"
            "<i18n><!-- raw --></i18n>\n",
            {{"<!-- top -->", " top ", 1, 1, 1, 13, B, true},
             {"<!--x-->", "x", 3, 22, 3, 30, B, false}},
            "ts@5:25+20 scss@8:27+3 ",
            ">4:11 >7:9 >8:37 >9:25 "},
        ComponentCase{"VueHidingPlaces",
                      Language::vue,
                      "<template><p :title=\"'<!-- a -->'\" x='<!--' y=<!--z>"
                      "{{ '<!-- b -->' }}<textarea><!-- c --></textarea>"
                      "<!-- d --></p></template>",
                      {{"<!-- d -->", " d ", 1, 102, 1, 112, B, false}},
                      "",
                      ">1:126 "},
        ComponentCase{
            "VueLangAndTypes",
            Language::vue,
            "<script>a</script><script lang=\"coffee\">b</script>"
            "<style lang=less>c</style><style lang=\"stylus\">d</style>"
            "<template lang=\"pug\"><!-- no --></template>",
            {},
            "js@1:9+1 less@1:68+1 ",
            ">1:18 >1:50 >1:76 >1:106 >1:149 "},
        ComponentCase{"EmptyAndOddComments",
                      Language::svelte,
                      "<!--> <!---> <!-- a --!> <!-- b",
                      {{"<!-->", "", 1, 1, 1, 6, B, true},
                       {"<!--->", "", 1, 7, 1, 13, B, false},
                       {"<!-- a --!>", " a ", 1, 14, 1, 25, B, false},
                       {"<!-- b", " b", 1, 26, 1, 32, B, false}},
                      "",
                      ""},
        ComponentCase{
            "SvelteExpressions",
            Language::svelte,
            "<script context=\"module\" lang=\"ts\">x</script>\n"
            "{@html '<!-- no -->'}{`${'}'}<!--`}<p a=\"{'\"'}<!--\">"
            "{/* <!-- */ b}<!-- yes --></p>\n<div><style>s</style>"
            "</div>\n<script type=\"application/ld+json\">{}</script>",
            {{"<!-- yes -->", " yes ", 2, 67, 2, 79, B, false}},
            "ts@1:36+1 css@3:13+1 ",
            ""},
        ComponentCase{"AstroFrontMatter",
                      Language::astro,
                      "\n---\nconst a = 1; // x\n---\n<!-- c -->\n"
                      "<script>y</script><script is:inline>z</script>"
                      "<div>{/* <!-- */}</div>",
                      {{"<!-- c -->", " c ", 5, 1, 5, 11, B, true}},
                      "ts@3:1+18 ts@6:9+1 js@6:37+1 ",
                      ""},
        ComponentCase{"AstroWithoutFrontMatter",
                      Language::astro,
                      "<p>---</p>\n---\n<!-- c -->",
                      {{"<!-- c -->", " c ", 3, 1, 3, 11, B, true}},
                      "",
                      ""}),
    [](const auto& test) { return std::string(test.param.name); });

// A part's records stand where they are in the file.
TEST(ExtractPart, PlacesThePartsRecordsInTheFile) {
  const std::string_view text =
      "<template></template>\n<script lang=\"ts\">// a\n  /* b\n */ x;\n"
      "</script>\n";
  const Extraction host = extract(text, Language::vue);
  ASSERT_EQ(host.parts.size(), 1u);
  Extraction part;
  extract_part(text, host.parts[0], part);
  ASSERT_EQ(part.comments.size(), 2u);
  EXPECT_EQ(part.comments[0].raw, "// a");
  EXPECT_EQ(part.comments[0].line, 2u);
  EXPECT_EQ(part.comments[0].column, 19u);
  // The tag before it on its line is code.
  EXPECT_FALSE(part.comments[0].own_line);
  EXPECT_EQ(part.comments[1].line, 3u);
  EXPECT_EQ(part.comments[1].column, 3u);
  EXPECT_EQ(part.comments[1].end_line, 4u);
  EXPECT_EQ(part.comments[1].end_column, 4u);
  EXPECT_TRUE(part.comments[1].own_line);
  EXPECT_EQ(part.comments[1].raw.data(), text.data() + text.find("/* b"));
}

}  // namespace
}  // namespace hushtally::comments
