#include "history/tally.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "history/history.h"
#include "tools/registry.h"

namespace hushtally::history {
namespace {

using model::Tool;

BlobRecord record(Tool tool, bool justified, std::vector<std::string> rules,
                  std::optional<util::CivilDate> expiry = std::nullopt) {
  const bool blanket = rules.empty();
  return BlobRecord{tool, justified, blanket, expiry, std::move(rules)};
}

// Two ESLint suppressions (one naming two rules), a Ruff one that expired
// on 2027-01-01, and a blanket mypy one.
BlobResult mixed() {
  return BlobResult{
      true,
      {record(tools::tool_id("eslint"), true, {"no-console"}),
       record(tools::tool_id("eslint"), false, {"no-console", "eqeqeq"}),
       record(tools::tool_id("ruff"), true, {"E501"},
              util::CivilDate{2027, 1, 1}),
       record(tools::tool_id("mypy"), false, {})},
      {}};
}

TallyOptions options() {
  TallyOptions options;
  options.today = {2027, 6, 1};
  options.roots = {"."};
  return options;
}

std::vector<std::string> rule_rows(const Point& point) {
  std::vector<std::string> rows;
  for (const report::RuleTally& row : point.stats.rules) {
    rows.push_back(std::string(tools::name_of(row.tool)) + " " +
                   row.rule.value_or("*") + " " +
                   std::to_string(row.tally.total()));
  }
  return rows;
}

TEST(TreeTally, CountsAsStatsCountsAFullScan) {
  TreeTally tally(options());
  const BlobResult blob = mixed();
  const std::uint32_t a = tally.add_file("src/a.py");
  const std::uint32_t b = tally.add_file("lib/b.py");
  tally.set(a, &blob);
  tally.set(b, &blob);
  const Point point = tally.point("c1", "2027-01-02T00:00:00Z", 0);
  const report::Stats& stats = point.stats;
  EXPECT_EQ(stats.suppressions, (report::Tally{4, 4}));
  EXPECT_EQ(stats.expired, 2u);
  EXPECT_EQ(point.blanket, 2u);
  EXPECT_EQ(stats.files_scanned, 2u);
  EXPECT_EQ(stats.files_with_suppressions, 2u);
  ASSERT_EQ(stats.tools.size(), 3u);
  EXPECT_EQ(stats.tools[0].tool, tools::tool_id("eslint"));
  EXPECT_EQ(stats.tools[0].tally, (report::Tally{2, 2}));
  EXPECT_EQ(rule_rows(point),
            (std::vector<std::string>{"eslint no-console 4", "eslint eqeqeq 2",
                                      "mypy * 2", "ruff E501 2"}));
  ASSERT_EQ(stats.directories.size(), 2u);
  EXPECT_EQ(stats.directories[0].directory, "lib");
  ASSERT_EQ(point.files.size(), 2u);
  EXPECT_EQ(point.files[0].path, "lib/b.py");
}

TEST(TreeTally, FollowsFilesAsTheyChangeAndGo) {
  TreeTally tally(options());
  const BlobResult blob = mixed();
  const BlobResult empty{true, {}, {}};
  const std::uint32_t a = tally.add_file("a.py");
  tally.set(a, &blob);
  const Point before = tally.point("c1", "", 0);
  tally.set(a, &empty);
  const Point emptied = tally.point("c2", "", 0);
  EXPECT_EQ(emptied.stats.suppressions.total(), 0u);
  EXPECT_EQ(emptied.stats.files_scanned, 1u);
  EXPECT_EQ(emptied.stats.files_with_suppressions, 0u);
  EXPECT_TRUE(emptied.stats.rules.empty());
  EXPECT_TRUE(emptied.files.empty());
  tally.set(a, nullptr);
  const Point gone = tally.point("c3", "", 0);
  EXPECT_EQ(gone.stats.files_scanned, 0u);
  tally.set(a, &blob);
  const Point back = tally.point("c4", "", 0);
  EXPECT_EQ(back.stats.suppressions, before.stats.suppressions);
  EXPECT_EQ(rule_rows(back), rule_rows(before));
  // Nothing moved between the first point and the last.
  EXPECT_TRUE(tally.rule_moves().empty());
  EXPECT_TRUE(tally.directory_moves().empty());
}

TEST(TreeTally, KeepsOnlyTheToolsAndKindsAskedFor) {
  TallyOptions only_expired = options();
  only_expired.only = {scan::Kind::expired};
  TallyOptions eslint_blanket = options();
  eslint_blanket.selection.tools = {tools::tool_id("eslint"),
                                    tools::tool_id("mypy")};
  eslint_blanket.only = {scan::Kind::blanket};
  TallyOptions before_expiry = options();
  before_expiry.today = {2027, 1, 1};  // the day itself is not past it
  const BlobResult blob = mixed();
  const auto totals = [&blob](const TallyOptions& chosen) {
    TreeTally tally(chosen);
    tally.set(tally.add_file("a.py"), &blob);
    const Point point = tally.point("c", "", 0);
    return std::make_pair(point.stats.suppressions.total(),
                          point.stats.expired);
  };
  EXPECT_EQ(totals(only_expired), std::make_pair(1ul, 1ul));
  EXPECT_EQ(totals(eslint_blanket), std::make_pair(1ul, 0ul));
  EXPECT_EQ(totals(before_expiry), std::make_pair(4ul, 0ul));
}

TEST(TreeTally, LimitsTheListsAndRanksTheMoves) {
  TallyOptions two = options();
  two.limit = 2;
  TreeTally tally(two);
  const BlobResult one{
      true, {record(tools::tool_id("eslint"), true, {"eqeqeq"})}, {}};
  const BlobResult blob = mixed();
  const std::uint32_t a = tally.add_file("src/a.py");
  const std::uint32_t b = tally.add_file("lib/b.py");
  const std::uint32_t c = tally.add_file("c.py");
  tally.set(a, &one);
  tally.set(b, &blob);
  (void)tally.point("c1", "", 0);
  tally.set(a, &blob);
  tally.set(c, &blob);
  const Point last = tally.point("c2", "", 0);
  EXPECT_EQ(rule_rows(last).size(), 2u);
  EXPECT_EQ(last.files.size(), 2u);
  EXPECT_EQ(last.stats.directories.size(), 2u);
  const std::vector<RuleMove> moves = tally.rule_moves();
  ASSERT_EQ(moves.size(), 2u);
  EXPECT_EQ(*moves[0].rule, "no-console");
  EXPECT_EQ(moves[0].first, 2u);
  EXPECT_EQ(moves[0].last, 6u);
  const std::vector<DirectoryMove> directories = tally.directory_moves();
  ASSERT_EQ(directories.size(), 2u);
  EXPECT_EQ(directories[0].directory, ".");
  EXPECT_EQ(directories[0].last, 4u);
}

TEST(TreeTally, WithoutRowsKeepsTheTotalsAndTheMoves) {
  TallyOptions no_rows = options();
  no_rows.rows = false;
  TreeTally tally(no_rows);
  const BlobResult blob = mixed();
  const std::uint32_t a = tally.add_file("src/a.py");
  (void)tally.point("c1", "", 0);
  tally.set(a, &blob);
  const Point point = tally.point("c2", "", 0);
  EXPECT_EQ(point.stats.suppressions, (report::Tally{2, 2}));
  EXPECT_EQ(point.tools.size(), 3u);
  EXPECT_TRUE(point.stats.rules.empty());
  EXPECT_TRUE(point.stats.directories.empty());
  EXPECT_TRUE(point.files.empty());
  EXPECT_EQ(tally.rule_moves().size(), 4u);
  EXPECT_EQ(tally.directory_moves().size(), 1u);
}

TEST(TreeTally, NotesEachErrorOnceWithTheNewestCommit) {
  TallyOptions eslint_only = options();
  eslint_only.selection.tools = {tools::tool_id("eslint")};
  TreeTally tally(eslint_only);
  const BlobResult broken{
      false, {}, {{std::nullopt, "stream did not contain valid UTF-8"}}};
  const BlobResult warden{
      true,
      {},
      {{tools::tool_id("wordwarden"), "an ignore-start is never closed"}}};
  const std::uint32_t a = tally.add_file("a.js");
  const std::uint32_t b = tally.add_file("b.js");
  tally.set(a, &broken);
  tally.set(b, &warden);
  const Point first = tally.point("c1", "", 0);
  EXPECT_EQ(first.stats.errors, 1u);
  (void)tally.point("c2", "", 0);
  tally.set(a, nullptr);
  (void)tally.point("c3", "", 0);
  const std::vector<SeenError> errors = tally.errors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].path, "a.js");
  EXPECT_EQ(errors[0].points, 2u);
  EXPECT_EQ(errors[0].newest, "c2");
}

TEST(PointsOf, SampleBackFromTheNewest) {
  const std::int64_t day = 86400;
  // 2024-01-01 was a Monday.
  const std::int64_t monday = 1704067200;
  const std::vector<std::int64_t> times = {
      monday,           monday + 3600,    monday + day,
      monday + 6 * day, monday + 7 * day, monday + 7 * day + 60};
  EXPECT_EQ(points_of(times, Every{}),
            (std::vector<bool>{true, true, true, true, true, true}));
  EXPECT_EQ(points_of(times, Every{Every::Unit::commits, 4}),
            (std::vector<bool>{false, true, false, false, false, true}));
  EXPECT_EQ(points_of(times, Every{Every::Unit::day, 1}),
            (std::vector<bool>{false, true, true, true, false, true}));
  EXPECT_EQ(points_of(times, Every{Every::Unit::week, 1}),
            (std::vector<bool>{false, false, false, true, false, true}));
}

TEST(ParseEvery, TakesACountADayOrAWeek) {
  EXPECT_EQ(parse_every("10").value(), (Every{Every::Unit::commits, 10}));
  EXPECT_EQ(parse_every("day").value(), (Every{Every::Unit::day, 1}));
  EXPECT_EQ(parse_every("week").value(), (Every{Every::Unit::week, 1}));
  for (const char* bad : {"0", "-1", "Day", "weeks", "", "1d"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(parse_every(bad).ok());
  }
}

}  // namespace
}  // namespace hushtally::history
