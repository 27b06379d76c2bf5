#include "scan/order.h"

#include <gtest/gtest.h>

#include "tools/registry.h"

namespace hushtally::scan {
namespace {

using model::Change;
using model::name_of;
using model::Report;
using model::ScanError;
using model::Scope;
using model::Suppression;
using model::Tool;
using tools::name_of;
using tools::tool_named;

// raw takes no part in the ordering; it tells apart entries that are otherwise equal.
Suppression at(std::string path, std::uint32_t line, std::uint32_t column,
               Tool tool, std::string raw = "") {
  Suppression s;
  s.tool = tool;
  s.path = std::move(path);
  s.line = line;
  s.end_line = line;
  s.column = column;
  s.raw = std::move(raw);
  return s;
}

std::vector<std::string> keys(const Report& report) {
  std::vector<std::string> out;
  for (const Suppression& s : report.ignores) {
    out.push_back(s.path.str() + ":" + std::to_string(s.line) + ":" +
                  std::to_string(s.column) + ":" +
                  std::string(name_of(s.tool)) +
                  (s.raw.empty() ? "" : ":" + s.raw));
  }
  return out;
}

TEST(Names, AreTheReportNames) {
  EXPECT_EQ(name_of(tools::tool_id("eslint")), "eslint");
  EXPECT_EQ(name_of(tools::tool_id("typescript")), "typescript");
  EXPECT_EQ(name_of(tools::tool_id("wordwarden")), "wordwarden");
  EXPECT_EQ(name_of(Scope::next_line), "next-line");
  EXPECT_EQ(name_of(Scope::block), "block");
  EXPECT_EQ(name_of(Change::justification_edited), "justification-edited");
  EXPECT_EQ(tool_named("shellcheck"), tools::tool_id("shellcheck"));
  EXPECT_EQ(tool_named("ESLint"), std::nullopt);
  for (const tools::ToolInfo& tool : tools::k_tools) {
    EXPECT_EQ(tool_named(name_of(tool.id)), tool.id);
  }
}

TEST(SortReport, OrdersByPathBytesLineColumnThenToolName) {
  Report report;
  report.ignores = {
      at("src/a.py", 10, 1, tools::tool_id("ruff")),
      at("src/a.py", 9, 1, tools::tool_id("ruff")),
      at("src.py", 1, 1, tools::tool_id("ruff")),
      at("a.py", 1, 1, tools::tool_id("ruff")),
      at("B.py", 1, 1, tools::tool_id("ruff")),
      at("a/b/c.py", 1, 1, tools::tool_id("ruff")),
      at("a/b.py", 1, 1, tools::tool_id("ruff")),
      at("a/b", 1, 1, tools::tool_id("ruff")),
      at("x.py", 1, 5, tools::tool_id("ruff")),
      at("x.py", 1, 5, tools::tool_id("mypy")),
      at("x.py", 1, 5, tools::tool_id("typescript")),
      at("x.py", 1, 5, tools::tool_id("ty")),
      at("x.py", 1, 5, tools::tool_id("shellcheck")),
      at("x.py", 1, 5, tools::tool_id("rust")),
      at("x.py", 1, 2, tools::tool_id("wordwarden")),
  };
  sort_report(report);
  EXPECT_EQ(
      keys(report),
      (std::vector<std::string>{
          "B.py:1:1:ruff", "a.py:1:1:ruff", "a/b:1:1:ruff", "a/b.py:1:1:ruff",
          "a/b/c.py:1:1:ruff", "src.py:1:1:ruff", "src/a.py:9:1:ruff",
          "src/a.py:10:1:ruff", "x.py:1:2:wordwarden", "x.py:1:5:mypy",
          "x.py:1:5:ruff", "x.py:1:5:rust", "x.py:1:5:shellcheck",
          "x.py:1:5:ty", "x.py:1:5:typescript"}));
}

TEST(SortReport, IsStableAndKeepsDuplicates) {
  Report report;
  report.ignores = {at("a.py", 2, 1, tools::tool_id("ruff"), "second"),
                    at("a.py", 1, 1, tools::tool_id("ruff"), "first"),
                    at("a.py", 2, 1, tools::tool_id("ruff"), "third"),
                    at("a.py", 2, 1, tools::tool_id("ruff"), "third")};
  report.errors = {{"b", "y"}, {"a", "z"}, {"b", "x"}, {"a", "z"}};
  sort_report(report);
  EXPECT_EQ(keys(report), (std::vector<std::string>{
                              "a.py:1:1:ruff:first", "a.py:2:1:ruff:second",
                              "a.py:2:1:ruff:third", "a.py:2:1:ruff:third"}));
  EXPECT_EQ(
      report.errors,
      (std::vector<ScanError>{{"a", "z"}, {"a", "z"}, {"b", "x"}, {"b", "y"}}));
}

TEST(SortReport, NonAsciiPathsCompareAsUnsignedBytes) {
  Report report;
  report.ignores = {at("\xC3\xA9.py", 1, 1, tools::tool_id("ruff")),
                    at("z.py", 1, 1, tools::tool_id("ruff"))};
  sort_report(report);
  EXPECT_EQ(report.ignores[0].path, "z.py");
}

// Blocks of several lists merged: the result of one stable sort of the
// lists joined in order, equal records (here, equal keys) in list order.
TEST(MergeBlocks, GivesTheStableSortOfAllLists) {
  std::vector<RecordBlocks<std::pair<int, int>>> lists(3);
  std::vector<std::pair<int, int>> joined;
  for (int list = 0; list < 3; ++list) {
    for (int i = 0; i < 10000; ++i) {
      // Long runs of one key, some spanning blocks, interleaved with the
      // other lists' runs.
      const std::pair<int, int> record{(i / 700 + list * 5) % 40,
                                       list * 100000 + i};
      lists[static_cast<std::size_t>(list)].push(std::pair(record));
      joined.push_back(record);
    }
  }
  const auto by_key = [](const auto& a, const auto& b) {
    return a.first < b.first;
  };
  std::stable_sort(joined.begin(), joined.end(), by_key);
  EXPECT_EQ(lists[1].size(), 10000u);
  // Its memory faulted in a page at a time ahead of the records: none of
  // them is touched.
  EXPECT_EQ(merge_blocks(lists, by_key, 4, 4096), joined);
  EXPECT_TRUE(lists[0].blocks().front().empty());  // freed as it went
  std::vector<RecordBlocks<std::pair<int, int>>> none(2);
  EXPECT_TRUE(merge_blocks(none, by_key, 2).empty());
}

// An order that also compares three ways is merged by that comparison,
// with the same stability.
TEST(MergeBlocks, ThreeWayOrderKeepsListOrderAmongEquals) {
  struct ByKey {
    bool operator()(const std::pair<int, int>& a,
                    const std::pair<int, int>& b) const {
      return compare(a, b) < 0;
    }
    int compare(const std::pair<int, int>& a,
                const std::pair<int, int>& b) const {
      return a.first < b.first ? -1 : a.first > b.first ? 1 : 0;
    }
  };
  std::vector<RecordBlocks<std::pair<int, int>>> lists(2);
  std::vector<std::pair<int, int>> joined;
  for (int list = 0; list < 2; ++list) {
    for (int i = 0; i < 9000; ++i) {
      const std::pair<int, int> record{(i / 500) % 7, list * 100000 + i};
      lists[static_cast<std::size_t>(list)].push(std::pair(record));
      joined.push_back(record);
    }
  }
  std::stable_sort(joined.begin(), joined.end(), ByKey{});
  EXPECT_EQ(merge_blocks(lists, ByKey{}, 2), joined);
}

}  // namespace
}  // namespace hushtally::scan
