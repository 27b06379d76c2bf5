#include "scan/filter.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tools/registry.h"

namespace hushtally::scan {
namespace {

using model::Report;
using model::Suppression;
using model::Tool;

Suppression at(std::uint32_t line, std::vector<std::string> rules,
               std::optional<std::string> reason) {
  Suppression s;
  s.tool = tools::tool_id("ruff");
  s.path = "a.py";
  s.line = line;
  s.end_line = line;
  s.rules = std::move(rules);
  s.reason = std::move(reason);
  return s;
}

TEST(Kinds, FollowTheRulesAndTheReason) {
  const struct {
    const char* name;
    Suppression suppression;
    bool unjustified;
    bool blanket;
  } rows[] = {
      {"RulesAndReason", at(1, {"E501"}, "legacy"), false, false},
      {"RulesNoReason", at(1, {"E501"}, std::nullopt), true, false},
      {"RulesEmptyReason", at(1, {"E501"}, ""), true, false},
      {"NoRulesReason", at(1, {}, "generated"), false, true},
      {"NoRulesNoReason", at(1, {}, std::nullopt), true, true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // An empty reason counts as none. The day is left at its default because rules and reason
    // alone decide these two kinds.
    EXPECT_EQ(is_of_kind(row.suppression, Kind::unjustified, {}),
              row.unjustified);
    EXPECT_EQ(is_of_kind(row.suppression, Kind::blanket, {}), row.blanket);
  }
}

TEST(Kinds, NamesThatSilenceAWholeToolAreBlanket) {
  const struct {
    Tool tool;
    std::vector<std::string> rules;
    bool blanket;
  } rows[] = {
      {tools::tool_id("rust"), {"warnings"}, true},
      {tools::tool_id("rust"), {"dead_code", "clippy::all"}, true},
      {tools::tool_id("rust"),
       {"clippy::pedantic"},
       false},  // a group, not the tool
      {tools::tool_id("rust"), {"unused"}, false},
      {tools::tool_id("rust"), {"clippy::all_x"}, false},
      {tools::tool_id("biome"), {"lint"}, true},
      {tools::tool_id("biome"), {"lint/suspicious"}, false},
      // The names belong to their tool alone.
      {tools::tool_id("eslint"), {"warnings"}, false},
      {tools::tool_id("ruff"), {"lint"}, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(::testing::Message() << row.rules.back());
    Suppression s = at(1, row.rules, "why");
    s.tool = row.tool;
    EXPECT_EQ(is_of_kind(s, Kind::blanket, {}), row.blanket);
  }
}

TEST(Kinds, ExpiredJudgedOnTheGivenDay) {
  const Suppression s = at(1, {"E501"}, "flaky, until 2027-01-05");
  EXPECT_FALSE(is_of_kind(s, Kind::expired, util::CivilDate{2027, 1, 5}));
  EXPECT_TRUE(is_of_kind(s, Kind::expired, util::CivilDate{2027, 1, 6}));
  EXPECT_FALSE(is_of_kind(at(1, {"E501"}, "flaky"), Kind::expired,
                          util::CivilDate{2027, 1, 6}));
}

// Line n of the fixture: 1 justified with rules, 2 unjustified with rules,
// 3 justified blanket, 4 unjustified blanket.
Report fixture() {
  Report report;
  report.ignores = {at(1, {"E501"}, "why"), at(2, {"E501"}, std::nullopt),
                    at(3, {}, "why"), at(4, {}, std::nullopt)};
  report.errors = {{"b.py", "unreadable"}};
  return report;
}

std::vector<std::uint32_t> lines_of(const Report& report) {
  std::vector<std::uint32_t> lines;
  for (const Suppression& s : report.ignores) lines.push_back(s.line);
  return lines;
}

TEST(KeepKinds, KeepsWhatMatchesAnyGivenKindInOrder) {
  const struct {
    std::vector<Kind> kinds;
    std::vector<std::uint32_t> lines;
  } rows[] = {
      {{}, {1, 2, 3, 4}},
      {{Kind::unjustified}, {2, 4}},
      {{Kind::blanket}, {3, 4}},
      {{Kind::blanket, Kind::unjustified}, {2, 3, 4}},
      {{Kind::blanket, Kind::blanket}, {3, 4}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(::testing::Message() << "kinds: " << row.kinds.size());
    // Built anew for each row, as keep_kinds changes the report in place.
    Report report = fixture();
    keep_kinds(report, row.kinds, {});
    EXPECT_EQ(lines_of(report), row.lines);
    // Errors belong to no kind and survive whichever filter is used.
    EXPECT_EQ(report.errors, fixture().errors);
  }
}

// A widened directive is kept whatever --only names: its reason was given
// for less than it silences now.
TEST(KeepKinds, WidenedStaysAndChangeKindsSelect) {
  Report report;
  report.ignores = {at(1, {"E501"}, "legacy"), at(2, {"E501"}, "legacy"),
                    at(3, {"E501"}, "legacy"), at(4, {"E501"}, std::nullopt)};
  report.ignores[0].change = model::Change::added;
  report.ignores[1].change = model::Change::widened;
  report.ignores[2].change = model::Change::covers_added_lines;
  report.ignores[3].change = model::Change::covers_added_lines;
  const struct {
    std::vector<Kind> kinds;
    std::vector<std::uint32_t> lines;
  } rows[] = {
      {{Kind::unjustified}, {2, 4}},
      {{Kind::blanket}, {2}},
      {{Kind::widened}, {2}},
      {{Kind::covers_added_lines}, {2, 3, 4}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(::testing::Message()
                 << "first kind: " << static_cast<int>(row.kinds[0]));
    Report kept = report;
    keep_kinds(kept, row.kinds, {});
    EXPECT_EQ(lines_of(kept), row.lines);
  }
}

}  // namespace
}  // namespace hushtally::scan
