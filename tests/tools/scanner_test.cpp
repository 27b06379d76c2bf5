#include "tools/scanner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/registry.h"
#include "util/text.h"

namespace hushtally::tools {
namespace {

using model::Language;
using model::Tool;

TEST(NormalizeReason, JoinsTheWordsWithSingleSpaces) {
  struct Row {
    std::string_view text;
    std::optional<std::string> reason;
  };
  const Row rows[] = {
      {"  too\tslow \n here ", "too slow here"},
      {"", std::nullopt},
      {" \t\r\n", std::nullopt},
      // Unicode whitespace separates words; everything else stays.
      {"\xE3\x80\x80"
       "a\xC2\xA0"
       "b\xE2\x80\xA8",
       "a b"},
      // Invisible characters are kept beside visible ones, but alone they
      // are no reason: a BOM, a zero-width space and word joiner, a Braille
      // blank between Hangul fillers.
      {"\xEF\xBB\xBF"
       "ok",
       "\xEF\xBB\xBFok"},
      {"\xEF\xBB\xBF", std::nullopt},
      {" \xE2\x80\x8B \xE2\x81\xA0 ", std::nullopt},
      {"\xE3\x85\xA4\xE2\xA0\x80\xE3\x85\xA4", std::nullopt},
      {" Keep: \"CASE\", punctuation!  ", "Keep: \"CASE\", punctuation!"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::PrintToString(row.text));
    EXPECT_EQ(normalize_reason(row.text), row.reason);
  }
}

TEST(StripKeyword, MatchesOnlyAtAWordBoundary) {
  struct Row {
    std::string_view text;
    std::optional<std::string_view> rest;
  };
  // The remainder comes back untrimmed, so "ignore" yields an empty view while "ignored" yields no
  // match. A hyphen or underscore continues the word, which keeps ignore-errors from being read as
  // ignore.
  const Row rows[] = {
      {"ignore[x]", "[x]"},
      {"ignore", ""},
      {"ignore: x", ": x"},
      {"ignore  y", "  y"},
      {"ignore.x", ".x"},
      {"ignore\xE3\x80\x80x", "\xE3\x80\x80x"},
      {"ignored", std::nullopt},
      {"ignore-me", std::nullopt},
      {"ignore-errors", std::nullopt},
      {"ignore_all", std::nullopt},
      {"ignore9", std::nullopt},
      {"ignore\xC3\xA9", std::nullopt},  // a letter beyond ASCII
      {"ignore\xD9\xA3", std::nullopt},  // an Arabic-Indic digit
      {"Ignore", std::nullopt},
      {" ignore", std::nullopt},
      {"ign", std::nullopt},
      {"", std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::PrintToString(row.text));
    EXPECT_EQ(strip_keyword(row.text, "ignore"), row.rest);
  }
}

TEST(SuppressionFrom, CopiesThePlaceOfTheComment) {
  const std::string text = "x\n  /* eslint-disable\n  a */ y";
  SourceFile file;
  file.path = "src/a.js";
  file.text = text;
  file.language = Language::javascript;
  file.extraction = comments::extract(text, file.language);
  ASSERT_EQ(file.extraction.comments.size(), 1u);

  const model::Suppression s = suppression_from(tools::tool_id("eslint"), file,
                                                file.extraction.comments[0]);
  EXPECT_EQ(s.tool, tools::tool_id("eslint"));
  EXPECT_EQ(s.path, "src/a.js");
  EXPECT_EQ(s.line, 2u);
  EXPECT_EQ(s.end_line, 3u);
  EXPECT_EQ(s.column, 3u);
  EXPECT_EQ(s.raw, "/* eslint-disable\n  a */");
  EXPECT_TRUE(s.rules.empty());
  EXPECT_EQ(s.reason, std::nullopt);
  EXPECT_EQ(s.change, std::nullopt);
}

TEST(RangeShapes, SaturateInsteadOfWrapping) {
  EXPECT_EQ(this_line(7), (model::SuppressedRange{7, 7}));
  EXPECT_EQ(next_line(7), (model::SuppressedRange{8, 8}));
  // Adding one to the largest value would wrap to 0, so the range stays on the last representable
  // line.
  EXPECT_EQ(next_line(util::k_u32_max),
            (model::SuppressedRange{util::k_u32_max, util::k_u32_max}));
  EXPECT_EQ(whole_file(), (model::SuppressedRange{1, std::nullopt}));
  EXPECT_EQ(open_region(4), (model::SuppressedRange{4, std::nullopt}));
}

}  // namespace
}  // namespace hushtally::tools
