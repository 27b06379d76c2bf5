#include "util/ini.h"

#include <gtest/gtest.h>

#include <string>

namespace hushtally::util {
namespace {

TEST(ParseIni, SectionsOptionsCommentsAndContinuations) {
  const auto parsed = parse_ini(
      "# top\n"
      "[mypy]\n"
      "  Disable_Error_Code = misc,\n"
      "      attr-defined\n"
      "  ; a comment inside the value\n"
      "\n"
      "      import\n"
      "follow_imports: silent  # not a comment\r\n"
      "[mypy-a.*]\n"
      "ignore_errors=True\n");
  ASSERT_TRUE(parsed.ok()) << parsed.error().message;
  const IniDocument& doc = parsed.value();
  ASSERT_EQ(doc.sections.size(), 2u);
  EXPECT_EQ(doc.sections[0].name, "mypy");
  EXPECT_EQ(doc.sections[1].name, "mypy-a.*");
  const auto& options = doc.sections[0].options;
  ASSERT_EQ(options.size(), 2u);
  EXPECT_EQ(options[0].name, "disable_error_code");
  EXPECT_EQ(options[0].key, "Disable_Error_Code");
  EXPECT_EQ(options[0].line, 3u);
  EXPECT_EQ(options[0].column, 3u);
  ASSERT_EQ(options[0].value.size(), 3u);
  EXPECT_EQ(options[0].value[0].text, "misc,");
  EXPECT_EQ(options[0].value[0].column, 24u);
  EXPECT_EQ(options[0].value[1].text, "attr-defined");
  EXPECT_EQ(options[0].value[1].line, 4u);
  EXPECT_EQ(options[0].value[1].column, 7u);
  EXPECT_EQ(options[0].value[2].line, 7u);
  EXPECT_EQ(options[0].end_line, 7u);
  // No inline comments, as configparser's default; the '\r' is dropped.
  EXPECT_EQ(options[1].value[0].text, "silent  # not a comment");
  ASSERT_EQ(doc.comments.size(), 2u);
  EXPECT_EQ(doc.comments[1].text, " a comment inside the value");
  EXPECT_EQ(doc.comments[1].line, 5u);
}

TEST(ParseIni, ColumnsCountCodePoints) {
  const auto parsed = parse_ini("[é]\nkéy = vàl\n");
  ASSERT_TRUE(parsed.ok());
  EXPECT_EQ(parsed.value().sections[0].options[0].value[0].column, 7u);
}

TEST(ParseIni, FailsWhereConfigparserRaises) {
  const struct {
    const char* text;
    std::uint32_t line;
    const char* says;
  } rows[] = {
      {"key = 1\n", 1, "before the first [section]"},
      {"[s]\njust words\n", 2, "neither"},
      {"[s]\n= 1\n", 2, "no name"},
      {"[s]\n[s]\n", 2, "appears twice"},
      {"[s]\nA = 1\na = 2\n", 3, "appears twice"},
      {"[s\n", 1, "before the first [section]"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    const auto parsed = parse_ini(row.text);
    ASSERT_FALSE(parsed.ok());
    EXPECT_EQ(parsed.error().line, row.line);
    EXPECT_NE(parsed.error().message.find(row.says), std::string::npos)
        << parsed.error().message;
  }
}

}  // namespace
}  // namespace hushtally::util
