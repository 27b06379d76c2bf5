#include "history/render.h"

#include <gtest/gtest.h>

#include <string>

#include "history/chart.h"
#include "support/failing_writer.h"
#include "tools/registry.h"
#include "util/writer.h"

namespace hushtally::history {
namespace {

using model::Tool;

using util::StringWriter;

// 2024-01-01 and 2024-01-02 at noon UTC, in the author's +02:00.
constexpr std::int64_t k_first_noon = 1704110400;

Point point(const std::string& commit, int day, report::Tally eslint,
            report::Tally ruff) {
  Point p;
  p.commit = commit;
  p.date = "2024-01-0" + std::to_string(day) + "T14:00:00+02:00";
  p.time = k_first_noon + (day - 1) * 86400;
  p.stats.suppressions = {eslint.justified + ruff.justified,
                          eslint.unjustified + ruff.unjustified};
  p.stats.files_scanned = 3;
  p.stats.files_with_suppressions = 2;
  p.blanket = 1;
  for (const auto& [tool, tally] : {std::pair{tools::tool_id("eslint"), eslint},
                                    std::pair{tools::tool_id("ruff"), ruff}}) {
    if (tally.total() == 0) continue;
    p.tools.push_back(
        {tool, tally, 0, tool == tools::tool_id("ruff") ? 1u : 0u});
    p.stats.tools.push_back({tool, tally});
  }
  p.stats.rules.push_back(
      {tools::tool_id("eslint"), std::string("no-console|x"), eslint});
  p.stats.directories.push_back({"src", p.stats.suppressions});
  p.files.push_back({"src/a.js", eslint});
  return p;
}

HistoryReport two_points() {
  HistoryReport history;
  history.commits = 3;
  history.points = {
      point(std::string(40, 'b'), 2, {2, 1}, {0, 2}),
      point(std::string(40, 'a'), 1, {1, 1}, {0, 0}),
  };
  history.rule_moves = {
      {tools::tool_id("eslint"), std::string("no-console|x"), 2, 3},
      {tools::tool_id("ruff"), std::nullopt, 1, 0}};
  history.directory_moves = {{"src", 2, 5}};
  return history;
}

TEST(HistoryHuman, OneLinePerCommitNewestFirst) {
  StringWriter out;
  ASSERT_FALSE(render_history_human(two_points(), out, report::Styling::plain));
  EXPECT_EQ(out.text(),
            "commit        date        total  justified  unjustified  expired"
            "  blanket  eslint  ruff\n"
            "bbbbbbbbbbbb  2024-01-02      5          2            3        0"
            "        1       3     2\n"
            "aaaaaaaaaaaa  2024-01-01      2          1            1        0"
            "        1       2     0\n"
            "\n"
            "3 commits, 2 of them shown: 5 suppressions at bbbbbbbbbbbb, +3 "
            "since aaaaaaaaaaaa (2024-01-01); 3 unjustified (+2)\n");
}

TEST(HistoryCsv, OneRowPerCommitAndTool) {
  StringWriter out;
  ASSERT_FALSE(render_history_csv(two_points(), {}, out));
  const std::string b(40, 'b');
  const std::string a(40, 'a');
  EXPECT_EQ(out.text(),
            "commit,date,tool,suppressions,justified,unjustified,expired,"
            "blanket\n" +
                b + ",2024-01-02T14:00:00+02:00,eslint,3,2,1,0,0\n" + b +
                ",2024-01-02T14:00:00+02:00,ruff,2,0,2,0,1\n" + a +
                ",2024-01-01T14:00:00+02:00,eslint,2,1,1,0,0\n" + a +
                ",2024-01-01T14:00:00+02:00,ruff,0,0,0,0,0\n");
  // With no suppression anywhere, every point still has its rows.
  HistoryReport empty;
  empty.commits = 1;
  empty.points = {point(a, 1, {0, 0}, {0, 0})};
  StringWriter none;
  ASSERT_FALSE(render_history_csv(empty, {tools::tool_id("mypy")}, none));
  EXPECT_EQ(none.text(),
            "commit,date,tool,suppressions,justified,unjustified,expired,"
            "blanket\n" +
                a + ",2024-01-01T14:00:00+02:00,mypy,0,0,0,0,0\n");
}

TEST(HistoryMarkdown, TableChartAndMovers) {
  StringWriter out;
  ASSERT_FALSE(render_history_markdown(two_points(), 1, out));
  EXPECT_EQ(out.text(),
            "<!-- hushtally-history -->\n"
            "\n"
            "### Suppressions over 3 commits\n"
            "\n"
            "**5 suppressions** at `bbbbbbbbbbbb` (2024-01-02), +3 since "
            "`aaaaaaaaaaaa` (2024-01-01): 3 unjustified (+2), 0 expired, 1 "
            "blanket.\n"
            "\n"
            "```mermaid\n"
            "%%{init: {\"xyChart\": {\"width\": 800, \"height\": 360}, "
            "\"themeVariables\": {\"xyChart\": {\"plotColorPalette\": "
            "\"#e8a39c, #333333\"}}}}%%\n"
            "xychart-beta\n"
            "  title \"Suppressions over 3 commits\"\n"
            "  x-axis [\"2024-01-01\", \"2024-01-02\"]\n"
            "  y-axis \"suppressions\" 0 --> 5\n"
            "  bar [1, 3]\n"
            "  line [2, 5]\n"
            "```\n"
            "\n"
            "_Line: all suppressions; bars: the unjustified ones. Oldest "
            "first._\n"
            "\n"
            "| commit | date | total | justified | unjustified | expired | "
            "blanket |\n"
            "| --- | --- | ---: | ---: | ---: | ---: | ---: |\n"
            "| `bbbbbbbbbbbb` | 2024-01-02 | 5 | 2 | 3 | 0 | 1 |\n"
            "\n"
            "_\xE2\x80\xA6 and 1 more commits._\n"
            "\n"
            "#### Biggest movers\n"
            "\n"
            "| tool | rule | oldest | newest | change |\n"
            "| --- | --- | ---: | ---: | ---: |\n"
            "| eslint | `no-console\\|x` | 2 | 3 | +1 |\n"
            "\n"
            "_\xE2\x80\xA6 and 1 more rules._\n"
            "\n"
            "| directory | oldest | newest | change |\n"
            "| --- | ---: | ---: | ---: |\n"
            "| `src` | 2 | 5 | +3 |\n");
}

TEST(HistoryMarkdown, LabelsTheChartByMonthWhenNoTwoPointsShareOne) {
  HistoryReport months = two_points();
  months.points[0].time += 60 * 86400;
  StringWriter out;
  ASSERT_FALSE(render_history_markdown(months, 0, out));
  EXPECT_NE(out.text().find("  x-axis [\"2024-01\", \"2024-03\"]\n"),
            std::string::npos)
      << out.text();
  // Two points of one day are one band: the chart keeps the first.
  HistoryReport one_day = two_points();
  one_day.points[0].time = one_day.points[1].time;
  StringWriter same;
  ASSERT_FALSE(render_history_markdown(one_day, 0, same));
  EXPECT_NE(same.text().find("  x-axis [\"2024-01-01\"]\n  y-axis"),
            std::string::npos)
      << same.text();
}

TEST(HistoryJson, PointsWithTheStatsMembersAndTheMoves) {
  StringWriter out;
  HistoryReport one = two_points();
  one.points.pop_back();
  one.rule_moves.resize(1);
  one.directory_moves.clear();
  ASSERT_FALSE(render_history_json(one, out));
  const std::string b(40, 'b');
  EXPECT_EQ(out.text(), R"({
  "version": 1,
  "commits": 3,
  "points": [
    {
      "commit": ")" + b + R"(",
      "date": "2024-01-02T14:00:00+02:00",
      "suppressions": 5,
      "justified": 2,
      "unjustified": 3,
      "expired": 0,
      "files_scanned": 3,
      "files_with_suppressions": 2,
      "errors": 0,
      "blanket": 1,
      "tools": [
        {
          "tool": "eslint",
          "total": 3,
          "justified": 2,
          "unjustified": 1
        },
        {
          "tool": "ruff",
          "total": 2,
          "justified": 0,
          "unjustified": 2
        }
      ],
      "rules": [
        {
          "tool": "eslint",
          "rule": "no-console|x",
          "total": 3,
          "justified": 2,
          "unjustified": 1
        }
      ],
      "directories": [
        {
          "directory": "src",
          "total": 5,
          "justified": 2,
          "unjustified": 3
        }
      ],
      "files": [
        {
          "path": "src/a.js",
          "total": 3,
          "justified": 2,
          "unjustified": 1
        }
      ]
    }
  ],
  "movers": {
    "rules": [
      {
        "tool": "eslint",
        "rule": "no-console|x",
        "first": 2,
        "last": 3,
        "change": 1
      }
    ],
    "directories": []
  }
}
)");
}

TEST(HistorySvg, DrawsTheAreasTheLinesAndTheLegend) {
  StringWriter out;
  ASSERT_FALSE(render_history_svg(two_points(), out));
  const std::string& svg = out.text();
  EXPECT_TRUE(
      svg.starts_with("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"800\" "
                      "height=\"400\" viewBox=\"0 0 800 400\""));
  EXPECT_TRUE(svg.ends_with("</svg>\n"));
  EXPECT_NE(svg.find("<title>Suppressions over 3 commits, 2024-01-01 to "
                     "2024-01-02</title>"),
            std::string::npos);
  // Unjustified from the axis (y 300 is 0, y 48 is the top, 5), justified
  // stacked on it.
  EXPECT_NE(svg.find("<polygon points=\"64,249.6 784,148.8 784,300 64,300\""),
            std::string::npos);
  EXPECT_NE(svg.find("<polygon points=\"64,199.2 784,48 784,148.8 64,249.6\""),
            std::string::npos);
  // A line per tool, and each in the legend, the colors taken in turn by
  // the tools drawn (not by their rows in the table, which would make two
  // tools of one chart share one).
  EXPECT_NE(svg.find("<polyline points=\"64,199.2 784,148.8\" fill=\"none\" "
                     "stroke=\"#1f77b4\""),
            std::string::npos);
  EXPECT_NE(svg.find("<polyline points=\"64,300 784,199.2\" fill=\"none\" "
                     "stroke=\"#ff7f0e\""),
            std::string::npos);
  for (const char* label :
       {">unjustified<", ">justified<", ">all suppressions<", ">eslint<",
        ">ruff<", ">2024-01-01<", ">2024-01-02<"}) {
    EXPECT_NE(svg.find(label), std::string::npos) << label;
  }
}

TEST(HistorySvg, DrawsASinglePointAsABar) {
  HistoryReport one = two_points();
  one.points.pop_back();
  StringWriter out;
  ASSERT_FALSE(render_history_svg(one, out));
  EXPECT_NE(out.text().find("<rect x=\"412\" y=\"148.8\" width=\"24\""),
            std::string::npos)
      << out.text();
}

TEST(HistoryRenderers, ReportAFailedWrite) {
  hushtally::testing::FailingWriter failing(0, std::errc::no_space_on_device);
  EXPECT_TRUE(
      render_history_human(two_points(), failing, report::Styling::plain));
  EXPECT_TRUE(render_history_json(two_points(), failing));
  EXPECT_TRUE(render_history_csv(two_points(), {}, failing));
  EXPECT_TRUE(render_history_markdown(two_points(), 0, failing));
  EXPECT_TRUE(render_history_svg(two_points(), failing));
}

TEST(Chart, ScaleAndSpread) {
  EXPECT_EQ(scale_for(0, 5).top, 5u);
  EXPECT_EQ(scale_for(5, 5).top, 5u);
  EXPECT_EQ(scale_for(6, 5).top, 10u);
  EXPECT_EQ(scale_for(365, 5).top, 500u);
  EXPECT_EQ(scale_for(365, 5).step, 100u);
  EXPECT_EQ(scale_for(1001, 5).top, 2500u);
  EXPECT_EQ(spread(3, 5), (std::vector<std::size_t>{0, 1, 2}));
  EXPECT_EQ(spread(10, 4), (std::vector<std::size_t>{0, 3, 6, 9}));
  EXPECT_EQ(spread(1000, 2), (std::vector<std::size_t>{0, 999}));
  EXPECT_EQ(signed_text(3, 5), "+2");
  EXPECT_EQ(signed_text(5, 3), "-2");
  EXPECT_EQ(signed_text(4, 4), "0");
}

}  // namespace
}  // namespace hushtally::history
