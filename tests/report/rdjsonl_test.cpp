#include "report/rdjsonl.h"

#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/failing_writer.h"
#include "tools/registry.h"

namespace hushtally::report {
namespace {

using model::Suppression;
using model::Tool;
using nlohmann::json;

// Stands in for the files on disk. A path that was not put in gives nullopt, so a
// default-constructed object acts as a tree in which no file can be read.
class FakeTexts final : public SourceTexts {
 public:
  FakeTexts() = default;
  FakeTexts(std::string path, std::string text) {
    files_.emplace(std::move(path), std::move(text));
  }
  std::optional<std::string> text_of(std::string_view path) const override {
    const auto found = files_.find(std::string(path));
    if (found == files_.end()) return std::nullopt;
    return found->second;
  }

 private:
  std::map<std::string, std::string> files_;
};

// Every line parsed on its own, as reviewdog reads them.
std::vector<json> rendered(const model::Report& report,
                           const FakeTexts& texts = FakeTexts(),
                           const Locations& locations = {}) {
  util::StringWriter out;
  // The result converts to true only on failure, so EXPECT_FALSE means the whole report was
  // written.
  EXPECT_FALSE(render_rdjsonl(report, locations, texts, out));
  std::vector<json> lines;
  std::istringstream in(out.text());
  for (std::string line; std::getline(in, line);) {
    // A raw line break inside a record would cut it in two, and json::parse would then throw on
    // the first half.
    lines.push_back(json::parse(line));
  }
  // std::getline also accepts a last line without a line feed, so the final terminator needs its
  // own check. An empty report must write nothing at all.
  EXPECT_TRUE(out.text().empty() || out.text().ends_with("}\n"));
  return lines;
}

Suppression at(std::string path, std::uint32_t line, std::uint32_t column) {
  Suppression s;
  s.tool = tools::tool_id("ruff");
  s.rules = {"E501", "F401"};
  s.path = std::move(path);
  s.line = line;
  s.end_line = line;
  s.column = column;
  return s;
}

TEST(RenderRdjsonl, OneDiagnosticPerLine) {
  model::Report report;
  report.ignores = {at("src/a.py", 2, 8), at("src/a.py", 3, 1)};
  // No rules and a given reason: this entry covers the "*" code and the INFO severity, while the
  // first one, with rules but no reason, covers WARNING.
  report.ignores[1].rules.clear();
  report.ignores[1].reason = "generated";
  report.errors = {{"bad.py", "stream did not contain valid UTF-8"}};
  const std::vector<json> lines =
      rendered(report, FakeTexts("src/a.py", "x\ny = 1  # noqa\nz\n"),
               Locations("/repo", "sub"));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], json::parse(R"({
    "message": "ruff suppresses E501, F401 with no justification.",
    "location": {"path": "sub/src/a.py",
                 "range": {"start": {"line": 2, "column": 8}}},
    "severity": "WARNING",
    "source": {"name": "hushtally"},
    "code": {"value": "E501,F401"}})"));
  EXPECT_EQ(lines[1]["severity"], "INFO");
  EXPECT_EQ(lines[1]["code"]["value"], "*");
  // A scan error has neither a range nor a code. Comparing whole objects also proves that no such
  // key was added.
  EXPECT_EQ(lines[2], json::parse(R"({
    "message": "could not be scanned: stream did not contain valid UTF-8",
    "location": {"path": "sub/bad.py"},
    "severity": "ERROR",
    "source": {"name": "hushtally"}})"));
  EXPECT_TRUE(rendered({}).empty());
}

// reviewdog counts columns in bytes, the report in code points.
TEST(RenderRdjsonl, ColumnsCountUtf8Bytes) {
  // In the second row, ten code points come before column 11: seven of one byte, then one each of
  // two, three and four bytes. That makes 16 bytes, so the byte column is 17.
  const struct {
    const char* line_text;
    std::uint32_t column;
    std::optional<int> expected;
  } rows[] = {
      {"x = 1  # noqa", 8, 8},
      {"s = '\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80'  # noqa", 11, 17},
      {"\t# noqa", 2, 2},
      // The file changed since the scan: no column rather than a wrong one.
      {"short", 9, std::nullopt},
      {"", 1, std::nullopt},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.line_text);
    model::Report report;
    report.ignores = {at("a.py", 1, row.column)};
    const json start = rendered(
        report,
        FakeTexts("a.py", row.line_text))[0]["location"]["range"]["start"];
    EXPECT_EQ(start["line"], 1);
    if (row.expected) {
      EXPECT_EQ(start["column"], *row.expected);
    } else {
      EXPECT_FALSE(start.contains("column"));
    }
  }
  // No text is registered for gone.py, so the column cannot be converted and is left out.
  model::Report unreadable;
  unreadable.ignores = {at("gone.py", 4, 2)};
  EXPECT_FALSE(
      rendered(unreadable)[0]["location"]["range"]["start"].contains("column"));
}

TEST(RenderRdjsonl, HostileTextStaysOnItsLine) {
  model::Report report;
  Suppression s = at("line\nfeed\x1b[2J.py", 1, 1);
  s.reason = "why\r\n{\"x\":1}\x1b]0;t\x07";
  s.rules = {"E\"1"};
  report.ignores.push_back(s);
  // The path holds a line feed and the reason a carriage return and a line feed. One parsed record
  // shows that they were escaped.
  const std::vector<json> lines = rendered(report);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["location"]["path"], s.path);
  EXPECT_EQ(lines[0]["code"]["value"], "E\"1");
}

TEST(RenderRdjsonl, ReturnsTheWriteFailure) {
  model::Report report;
  report.ignores.assign(3000, at("a.py", 1, 1));
  testing::FailingWriter out(0, std::errc::io_error);
  // The writer's own error must come back unchanged.
  EXPECT_EQ(render_rdjsonl(report, Locations(), FakeTexts(), out),
            std::errc::io_error);
}

}  // namespace
}  // namespace hushtally::report
