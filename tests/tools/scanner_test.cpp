#include "tools/scanner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "util/text.h"

namespace hushtally::tools {
namespace {

using scan::Language;
using scan::Tool;

std::vector<Tool> ids(const std::vector<const ToolScanner*>& scanners) {
  std::vector<Tool> out;
  for (const ToolScanner* scanner : scanners) out.push_back(scanner->id());
  return out;
}

TEST(BuildScanners, KeepsToolOrderWhateverTheFilterOrder) {
  EXPECT_EQ(
      ids(build_scanners({})),
      (std::vector<Tool>{Tool::eslint, Tool::biome, Tool::ruff,
                         Tool::typescript, Tool::mypy, Tool::pyright, Tool::ty,
                         Tool::rust, Tool::shellcheck, Tool::wordwarden}));
  EXPECT_EQ(ids(build_scanners({Tool::shellcheck, Tool::eslint, Tool::eslint})),
            (std::vector<Tool>{Tool::eslint, Tool::shellcheck}));
  for (std::size_t i = 0; i < scan::k_tool_count; ++i) {
    const auto tool = static_cast<Tool>(i);
    EXPECT_EQ(ids(build_scanners({tool})), std::vector<Tool>{tool});
  }
}

TEST(BuildScanners, SharesTheStatelessScanners) {
  EXPECT_EQ(build_scanners({}), build_scanners({}));
  EXPECT_EQ(build_scanners({Tool::ty}).front(), build_scanners({})[6]);
}

TEST(Applies, FollowsTheLanguage) {
  struct Row {
    Language language;
    std::vector<Tool> tools;
  };
  const Row rows[] = {
      {Language::JavaScript,
       {Tool::eslint, Tool::biome, Tool::typescript, Tool::wordwarden}},
      {Language::TypeScript,
       {Tool::eslint, Tool::biome, Tool::typescript, Tool::wordwarden}},
      {Language::Python,
       {Tool::ruff, Tool::mypy, Tool::pyright, Tool::ty, Tool::wordwarden}},
      {Language::Rust, {Tool::rust, Tool::wordwarden}},
      {Language::Shell, {Tool::shellcheck, Tool::wordwarden}},
      {Language::Yaml, {Tool::wordwarden}},
      {Language::Toml, {Tool::wordwarden}},
      {Language::Other, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(static_cast<int>(row.language));
    SourceFile file;
    file.language = row.language;
    std::vector<Tool> applying;
    for (const ToolScanner* scanner : build_scanners({})) {
      if (scanner->applies(file)) applying.push_back(scanner->id());
    }
    EXPECT_EQ(applying, row.tools);
  }
}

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
      {"\xEF\xBB\xBF", "\xEF\xBB\xBF"},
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
  file.language = Language::JavaScript;
  file.extraction = comments::extract(text, file.language);
  ASSERT_EQ(file.extraction.comments.size(), 1u);

  const scan::Suppression s =
      suppression_from(Tool::eslint, file, file.extraction.comments[0]);
  EXPECT_EQ(s.tool, Tool::eslint);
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
  EXPECT_EQ(this_line(7), (scan::SuppressedRange{7, 7}));
  EXPECT_EQ(next_line(7), (scan::SuppressedRange{8, 8}));
  EXPECT_EQ(next_line(util::k_u32_max),
            (scan::SuppressedRange{util::k_u32_max, util::k_u32_max}));
  EXPECT_EQ(whole_file(), (scan::SuppressedRange{1, std::nullopt}));
  EXPECT_EQ(open_region(4), (scan::SuppressedRange{4, std::nullopt}));
}

}  // namespace
}  // namespace hushtally::tools
