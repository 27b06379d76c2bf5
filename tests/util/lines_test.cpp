/*
 * Checks how LineIndex cuts a text: a line feed ends a line, one '\r' right before it is dropped,
 * and a final line feed opens no further line.
 */
#include "util/lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hushtally::util {
namespace {

TEST(LineIndex, SplitsAtLineFeeds) {
  struct Row {
    std::string text;
    std::vector<std::string> lines;
  };
  const Row rows[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\n", {"a"}},
      {"a\n\n", {"a", ""}},
      {"\n", {""}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"\r\n", {""}},
      {"a\rb\r", {"a\rb\r"}},
      {"a\r\r\nb", {"a\r", "b"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    const LineIndex lines(row.text);
    std::vector<std::string> got;
    for (std::size_t i = 0; i < lines.size(); ++i) got.emplace_back(lines[i]);
    EXPECT_EQ(got, row.lines);
    // One past the last line reads as empty, even for a text without lines.
    EXPECT_EQ(lines[lines.size()], "");
  }
}

}  // namespace
}  // namespace hushtally::util
