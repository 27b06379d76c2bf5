#include "report/stats.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/registry.h"

namespace hushtally::report {
namespace {

using model::Suppression;
using model::Tool;

Suppression at(Tool tool, std::string path, std::vector<std::string> rules,
               std::optional<std::string> reason) {
  Suppression s;
  s.tool = tool;
  s.path = std::move(path);
  s.rules = std::move(rules);
  s.reason = std::move(reason);
  return s;
}

// The group is the root plus up to depth directories below it. The file name never counts:
// "src/app/a.py" under "." gives "src" at depth 1 and "src/app" at depth 2, and depth 9 goes no
// deeper. A file directly in the root gets the root itself, so "setup.py" falls under ".".
// Spellings such as "./src" and "src/" name the same root as "src".
TEST(DirectoryGroup, KeepsDepthLevelsBelowTheRootThatHoldsThePath) {
  const struct {
    std::vector<std::string> roots;
    const char* path;
    std::uint32_t depth;
    const char* group;
  } rows[] = {
      {{"."}, "src/app/a.py", 1, "src"},
      {{"."}, "src/app/a.py", 2, "src/app"},
      {{"."}, "src/app/a.py", 9, "src/app"},
      {{"."}, "setup.py", 1, "."},
      {{"./"}, "src/a.py", 1, "src"},
      {{"src"}, "src/app/a.py", 1, "src/app"},
      {{"src/"}, "src/a.py", 1, "src"},
      {{"./src"}, "src/app/a.py", 1, "src/app"},
      {{".", "src"}, "src/app/a.py", 1, "src/app"},  // the longest root
      {{"/abs/repo"}, "/abs/repo/lib/x/a.rs", 1, "/abs/repo/lib"},
      // A named file, or a path no root holds: from the current directory.
      {{"src/a.py"}, "src/a.py", 1, "src"},
      {{"lib"}, "srcx/a/b.py", 1, "srcx"},
  };
  for (const auto& row : rows) {
    // The trace shows only the first root, which is enough to tell the rows apart.
    SCOPED_TRACE(::testing::Message()
                 << row.roots.front() << " " << row.path << " " << row.depth);
    EXPECT_EQ(directory_group(row.path, row.roots, row.depth), row.group);
  }
}

model::Report fixture() {
  model::Report report;
  report.ignores = {
      at(tools::tool_id("eslint"), "web/a.ts", {}, std::nullopt),
      at(tools::tool_id("ruff"), "src/a.py", {"E501", "F401"}, "legacy"),
      at(tools::tool_id("ruff"), "src/a.py", {"E501"}, ""),
      at(tools::tool_id("ruff"), "src/sub/b.py", {"E501"}, "until 2027-01-05"),
      at(tools::tool_id("rust"), "top.rs", {"warnings"}, std::nullopt),
  };
  report.errors = {{"bad.py", "unreadable"}};
  report.files_scanned = 9;
  return report;
}

// The date is fixed, so the result does not depend on the day the tests run. It is one day after
// the "until 2027-01-05" in the fixture, which makes that entry expired.
StatsOptions options() {
  StatsOptions o;
  o.roots = {"."};
  o.today = util::CivilDate{2027, 1, 6};
  return o;
}

TEST(TallyReport, CountsAddUpAndComeMostFirst) {
  const Stats stats = tally_report(fixture(), options());
  // The expired entry still counts as justified, so the tally is two justified and three
  // unjustified.
  EXPECT_EQ(stats.suppressions, (Tally{2, 3}));
  EXPECT_EQ(stats.files_scanned, 9u);
  // Five suppressions lie in four distinct files, because src/a.py holds two of them.
  EXPECT_EQ(stats.files_with_suppressions, 4u);
  EXPECT_EQ(stats.errors, 1u);
  EXPECT_EQ(stats.expired, 1u);
  // Without a baseline count or a diff these values stay unset, which is not the same as zero: the
  // JSON prints null for them.
  EXPECT_EQ(stats.stale, std::nullopt);
  EXPECT_EQ(stats.added, std::nullopt);

  std::vector<std::string> tool_names;
  std::uint64_t tool_sum = 0;
  for (const ToolTally& row : stats.tools) {
    tool_names.emplace_back(tools::name_of(row.tool));
    tool_sum += row.tally.total();
  }
  EXPECT_EQ(tool_names, (std::vector<std::string>{"ruff", "eslint", "rust"}));
  // Each suppression belongs to one tool, so the tool rows add up to the number of suppressions.
  EXPECT_EQ(tool_sum, 5u);

  std::vector<std::string> rules;
  for (const RuleTally& row : stats.rules) {
    rules.push_back(std::string(tools::name_of(row.tool)) + " " +
                    row.rule.value_or("*") + " " +
                    std::to_string(row.tally.justified) + "/" +
                    std::to_string(row.tally.unjustified));
  }
  // These rows add up to 6, not 5, because the directive naming both E501 and F401 counts once
  // under each rule. A directive without rules gets a row of its own, shown here as "*". E501 has
  // three uses, two with a reason and one with an empty one, hence 2/1.
  EXPECT_EQ(rules,
            (std::vector<std::string>{"ruff E501 2/1", "eslint * 0/1",
                                      "ruff F401 1/0", "rust warnings 0/1"}));

  std::vector<std::string> directories;
  std::uint64_t directory_sum = 0;
  for (const DirectoryTally& row : stats.directories) {
    directories.push_back(row.directory + " " +
                          std::to_string(row.tally.total()));
    directory_sum += row.tally.total();
  }
  // src/sub/b.py is grouped under "src" along with the two entries of src/a.py, and top.rs under
  // ".".
  EXPECT_EQ(directories, (std::vector<std::string>{"src 3", ". 1", "web 1"}));
  EXPECT_EQ(directory_sum, 5u);
}

TEST(TallyReport, DiffCountsWhatTheChangeDid) {
  model::Report report = fixture();
  for (Suppression& s : report.ignores) s.change = model::Change::added;
  report.ignores[1].change = model::Change::justification_edited;
  StatsOptions o = options();
  o.diff = true;
  o.stale = 4;
  const Stats stats = tally_report(report, o);
  EXPECT_EQ(stats.added, 4u);
  EXPECT_EQ(stats.justification_edited, 1u);
  EXPECT_EQ(stats.widened, 0u);
  EXPECT_EQ(stats.covers_added_lines, std::nullopt);  // not looked for
  EXPECT_EQ(stats.stale, 4u);

  report.ignores[2].change = model::Change::widened;
  report.ignores[3].change = model::Change::covers_added_lines;
  o.covered = true;
  const Stats changed = tally_report(report, o);
  EXPECT_EQ(changed.added, 2u);
  EXPECT_EQ(changed.widened, 1u);
  EXPECT_EQ(changed.covers_added_lines, 1u);
  EXPECT_EQ(tally_report(report, options()).widened, std::nullopt);
}

Stats small_stats() {
  model::Report report;
  report.ignores = {
      at(tools::tool_id("ruff"), "src/a.py", {"E|501"}, "legacy"),
      at(tools::tool_id("ruff"), "src/a.py", {"E|501"}, std::nullopt),
      at(tools::tool_id("eslint"), "we`b/x.ts",
         {"@typescript-eslint/no-explicit-any"}, std::nullopt),
      at(tools::tool_id("eslint"), "we`b/x.ts", {}, std::nullopt),
  };
  report.files_scanned = 12;
  StatsOptions o = options();
  o.stale = 1;
  return tally_report(report, o);
}

// With a limit of 1 each table shows one row and counts the rest: one of two tools, one of three
// rules and one of two directories, so both the singular and the plural wording appear. Widths
// come from the rows shown: in the rule table the tool column is only as wide as "ruff", although
// "eslint" is among the hidden rows.
TEST(RenderStats, HumanTablesAlignedAndCappedAtTheLimit) {
  util::StringWriter out;
  ASSERT_FALSE(render_stats_human(small_stats(), 1, out, Styling::plain));
  EXPECT_EQ(out.text(),
            "suppressions              4\n"
            "  justified               1\n"
            "  unjustified             3\n"
            "  expired                 0\n"
            "files scanned            12\n"
            "files with suppressions   2\n"
            "errors                    0\n"
            "stale baseline entries    1\n"
            "\n"
            "tool    total  justified  unjustified\n"
            "eslint      2          0            2\n"
            "and 1 more tool (--stats-limit 0 shows them all)\n"
            "\n"
            "tool  rule   total  justified  unjustified\n"
            "ruff  E|501      2          1            1\n"
            "and 2 more rules (--stats-limit 0 shows them all)\n"
            "\n"
            "directory  total  justified  unjustified\n"
            "src            2          1            1\n"
            "and 1 more directory (--stats-limit 0 shows them all)\n");
}

TEST(RenderStats, JsonHoldsEveryRow) {
  util::StringWriter out;
  ASSERT_FALSE(render_stats_json(small_stats(), out));
  const std::string& text = out.text();
  // rfind with a start position of 0 can match only at the very beginning, so this checks the
  // prefix without searching the rest. The text is streamed to show it on failure.
  EXPECT_EQ(text.rfind("{\n  \"version\": 1,\n  \"suppressions\": 4,\n"
                       "  \"justified\": 1,\n  \"unjustified\": 3,\n"
                       "  \"expired\": 0,\n  \"files_scanned\": 12,\n"
                       "  \"files_with_suppressions\": 2,\n  \"errors\": 0,\n"
                       "  \"stale\": 1,\n  \"added\": null,\n"
                       "  \"justification_edited\": null,\n",
                       0),
            0u)
      << text;
  // A directive that covers all rules has null as its rule, so it cannot be confused with a rule
  // that is really named "*".
  EXPECT_NE(text.find("      \"tool\": \"eslint\",\n      \"rule\": null,\n"
                      "      \"total\": 1,\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("\"directory\": \"we`b\""), std::string::npos);
}

TEST(RenderStats, MarkdownCellsStayInTheirCellAndNotifyNoOne) {
  util::StringWriter out;
  // A limit of 0 means no limit, so every row must be there.
  ASSERT_FALSE(render_stats_markdown(small_stats(), 0, out));
  // The pipe is escaped even inside the code span, because the table is split into cells first.
  // The name with a backtick gets a fence of two backticks, and the "@" rule sits in a code span
  // so that it mentions nobody.
  EXPECT_EQ(out.text(),
            "<!-- hushtally-report -->\n\n### hushtally totals\n\n"
            "**4 suppressions** in 2 of 12 scanned files: 1 justified, "
            "3 unjustified, 1 stale baseline entry.\n\n"
            "| tool | total | justified | unjustified |\n"
            "| --- | ---: | ---: | ---: |\n"
            "| eslint | 2 | 0 | 2 |\n"
            "| ruff | 2 | 1 | 1 |\n\n"
            "| tool | rule | total | justified | unjustified |\n"
            "| --- | --- | ---: | ---: | ---: |\n"
            "| ruff | `E\\|501` | 2 | 1 | 1 |\n"
            "| eslint | _all rules_ | 1 | 0 | 1 |\n"
            "| eslint | `@typescript-eslint/no-explicit-any` | 1 | 0 | 1 |\n\n"
            "| directory | total | justified | unjustified |\n"
            "| --- | ---: | ---: | ---: |\n"
            "| `src` | 2 | 1 | 1 |\n"
            "| ``we`b`` | 2 | 0 | 2 |\n");
  // With no suppressions the tables are dropped and one sentence remains. The marker comment and
  // the heading stay.
  util::StringWriter empty;
  ASSERT_FALSE(render_stats_markdown(tally_report({}, options()), 3, empty));
  EXPECT_EQ(empty.text(),
            "<!-- hushtally-report -->\n\n### hushtally totals\n\n"
            "No lint or type-check suppressions found in 0 scanned files.\n");
}

}  // namespace
}  // namespace hushtally::report
