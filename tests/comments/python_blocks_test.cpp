#include "comments/python_blocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>
#include <vector>

namespace hushtally::comments {
namespace {

std::vector<Statement> read_all(const PythonBlocks& blocks) {
  std::vector<Statement> all;
  for (std::size_t i = 0; blocks.has(i); ++i)
    all.push_back(blocks.statement(i));
  return all;
}

TEST(PythonBlocks, GroupsLinesAsTheTokenizer) {
  const PythonBlocks blocks(
      "def f(a,\n"               // 1: brackets continue the line
      "      b):  # x:\n"        // 2
      "    s = '''\n"            // 3: a string spans lines
      "(: ]\n"                   // 4
      "'''\n"                    // 5
      "    t = 1 + \\\n"         // 6: a backslash continues it
      "        2\n"              // 7
      "\n"                       // 8
      "    # comment\n"          // 9
      "\tif x: y = {1: 2}\n"     // 10: a tab indents to 8
      "@dec\n"                   // 11
      "async def g(): pass\n");  // 12
  const std::vector<Statement> all = read_all(blocks);
  ASSERT_EQ(all.size(), 6u);
  EXPECT_EQ((std::pair{all[0].first, all[0].last}), (std::pair{1u, 2u}));
  EXPECT_TRUE(all[0].opens_body);
  EXPECT_EQ(all[0].clause, Clause::def);
  EXPECT_EQ((std::pair{all[1].first, all[1].last}), (std::pair{3u, 5u}));
  EXPECT_EQ((std::pair{all[2].first, all[2].last}), (std::pair{6u, 7u}));
  EXPECT_EQ(all[3].indent, 8u);
  EXPECT_EQ(all[3].colon_line, 10u);
  EXPECT_FALSE(all[3].opens_body);
  EXPECT_EQ(all[4].clause, Clause::decorator);
  EXPECT_EQ(all[5].clause, Clause::def);
  EXPECT_EQ(blocks.body_end(0), 10u);
  // The nearest statement before it indented less.
  EXPECT_EQ(blocks.parent(3), 2u);
  EXPECT_EQ(blocks.parent(1), 0u);
  EXPECT_EQ(blocks.statement_at(4), 1u);
  EXPECT_EQ(blocks.statement_at(9), std::nullopt);
  EXPECT_EQ(blocks.first_after(8), 3u);
  EXPECT_TRUE(blocks.continues_line_before(5));
  EXPECT_TRUE(blocks.continues_line_before(7));
  EXPECT_FALSE(blocks.continues_line_before(2));
}

TEST(PythonBlocks, EndsLinesWherePythonDoes) {
  // A lone CR ends a comment and a statement as a line feed does, but
  // only line feeds number lines.
  const std::string_view text =
      "if a:  # c\r"     // 1: the comment ends at the CR
      "    b = (1,\r\n"  // 1..2: brackets go on over CR LF
      "         2)\n"    // 2
      "x = 1 + \\\r\n"   // 3: a backslash before CR LF continues it
      "    2\n"          // 4
      "y = 3\rz = 4\n"   // 5: two statements on one line
      "w = \\\r 5\n";    // 6: a backslash before a lone CR continues it
  const PythonBlocks blocks(text);
  const std::vector<Statement> all = read_all(blocks);
  ASSERT_EQ(all.size(), 6u);
  EXPECT_TRUE(all[0].opens_body);
  EXPECT_EQ((std::pair{all[1].first, all[1].last}), (std::pair{1u, 2u}));
  EXPECT_EQ(all[1].indent, 4u);
  EXPECT_EQ(blocks.body_end(0), 2u);
  EXPECT_EQ((std::pair{all[2].first, all[2].last}), (std::pair{3u, 4u}));
  EXPECT_TRUE(blocks.continues_line_before(4));
  EXPECT_EQ(blocks.statement_holding(text.find("y =")), 3u);
  EXPECT_EQ(blocks.statement_holding(text.find("z =")), 4u);
  EXPECT_EQ((std::pair{all[5].first, all[5].last}), (std::pair{6u, 6u}));
  EXPECT_FALSE(blocks.continues_line_before(6));
}

TEST(PythonBlocks, AnUnclosedBracketRunsToTheEnd) {
  const PythonBlocks blocks("x = (\n\ny = 1\n");
  ASSERT_EQ(read_all(blocks).size(), 1u);
  EXPECT_EQ(read_all(blocks)[0].last, 3u);
}

bool same(const Statement& a, const Statement& b) {
  return a.first == b.first && a.last == b.last && a.begin == b.begin &&
         a.end == b.end && a.indent == b.indent &&
         a.colon_line == b.colon_line && a.opens_body == b.opens_body &&
         a.starts_with_string == b.starts_with_string && a.clause == b.clause;
}

// The text is read only as far as each question needs: whatever is asked
// first, every answer is the one a reading of the whole text gives.
TEST(PythonBlocks, AnswersAsAWholeReadingWhateverIsAskedFirst) {
  const std::string_view texts[] = {
      "class A:\n    def f(self):\n        return (1,\n  2)\n\n    x = 1\n"
      "y = 2\n",
      "if a:\n    b = '''\n# c\n'''\n    c = 1 + \\\n        2\nelse:\n"
      "    pass\n# end\n",
      "@dec\n@other\ndef g():\n    pass\nz = [\n",
      "x = 1\ry = 2\r\n  # c\n\tif q: pass\n",
  };
  for (const std::string_view text : texts) {
    SCOPED_TRACE(::testing::PrintToString(text));
    const PythonBlocks whole(text);
    const std::vector<Statement> all = read_all(whole);
    const auto lines =
        static_cast<std::uint32_t>(std::count(text.begin(), text.end(), '\n'));
    for (std::uint32_t line = 1; line <= lines + 1; ++line) {
      EXPECT_EQ(PythonBlocks(text).statement_at(line), whole.statement_at(line))
          << line;
      EXPECT_EQ(PythonBlocks(text).first_after(line), whole.first_after(line))
          << line;
      EXPECT_EQ(PythonBlocks(text).continues_line_before(line),
                whole.continues_line_before(line))
          << line;
    }
    for (std::size_t offset = 0; offset <= text.size(); ++offset) {
      EXPECT_EQ(PythonBlocks(text).statement_holding(offset),
                whole.statement_holding(offset))
          << offset;
    }
    for (std::size_t index = 0; index < all.size(); ++index) {
      const PythonBlocks body(text);
      EXPECT_EQ(body.body_end(index), whole.body_end(index)) << index;
      EXPECT_EQ(body.parent(index), whole.parent(index)) << index;
      EXPECT_TRUE(same(body.statement(index), all[index])) << index;
    }
    EXPECT_FALSE(PythonBlocks(text).has(all.size()));
  }
}

}  // namespace
}  // namespace hushtally::comments
