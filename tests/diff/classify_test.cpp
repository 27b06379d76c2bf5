#include "diff/classify.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "scan/pipeline.h"
#include "support/diff_print.h"
#include "tools/registry.h"

namespace hushtally::diff {
namespace {

using model::Scope;
using model::Suppression;
using model::Tool;

constexpr Tool k_ruff = tools::tool_id("ruff");

Suppression at(std::uint32_t line, Tool tool = k_ruff,
               std::optional<std::string> reason = std::nullopt,
               std::vector<std::string> rules = {"E501"}) {
  Suppression s;
  s.tool = tool;
  s.scope = Scope::line;
  s.rules = std::move(rules);
  s.reason = std::move(reason);
  s.path = "a.py";
  s.line = line;
  s.end_line = line;
  s.suppressed = model::SuppressedRange{line, line};
  return s;
}

Hunk changed(std::uint32_t old_start, std::uint32_t old_end,
             std::uint32_t new_start, std::uint32_t new_end) {
  return Hunk{LineRange{old_start, old_end}, LineRange{new_start, new_end}};
}
Hunk added(std::uint32_t start, std::uint32_t end) {
  return Hunk{std::nullopt, LineRange{start, end}};
}
Hunk removed(std::uint32_t start, std::uint32_t end) {
  return Hunk{LineRange{start, end}, std::nullopt};
}

std::vector<std::uint32_t> lines_of(const std::vector<Suppression>& list) {
  std::vector<std::uint32_t> lines;
  for (const Suppression& s : list) lines.push_back(s.line);
  return lines;
}

// The suppressions find_touching marks, in order.
std::vector<Suppression> touching(const std::vector<Suppression>& ignores,
                                  const DiffMap& map) {
  const std::vector<bool> marks = find_touching(ignores, map);
  std::vector<Suppression> kept;
  for (std::size_t i = 0; i < ignores.size(); ++i) {
    if (marks[i]) kept.push_back(ignores[i]);
  }
  return kept;
}

TEST(FindTouching, MarksDirectivesOnAddedOrRewrittenLinesOnly) {
  Suppression block = at(10);
  block.end_line = 12;  // a block comment over three lines
  Suppression elsewhere = at(3);
  elsewhere.path = "b.py";
  Suppression unlisted = at(3);
  unlisted.path = "c.py";
  std::vector<Suppression> ignores = {at(1), at(3),     at(5),   at(7),
                                      block, elsewhere, unlisted};
  DiffMap map;
  map["a.py"].hunks = {changed(1, 1, 1, 1), added(4, 4), removed(7, 9),
                       changed(20, 20, 12, 12)};
  map["b.py"].hunks = {removed(3, 3)};
  // 3 and 5 only border the added line 4; 7 sits where lines were removed.
  EXPECT_EQ(lines_of(touching(ignores, map)),
            (std::vector<std::uint32_t>{1, 10}));
}

// One rewritten line 12, before and after.
bool edited_on_one_line(const Suppression& now, const Suppression& before) {
  const std::vector<const Suppression*> current = {&now};
  return find_justification_edits(current, {before},
                                  {changed(12, 12, 12, 12)})[0];
}

TEST(JustificationEdits, OnlyAChangedReasonOfTheSameDirective) {
  EXPECT_TRUE(
      edited_on_one_line(at(12, tools::tool_id("ruff"), "long URL"), at(12)));
  EXPECT_TRUE(edited_on_one_line(at(12, tools::tool_id("ruff"), "new"),
                                 at(12, tools::tool_id("ruff"), "old")));
  EXPECT_TRUE(
      edited_on_one_line(at(12), at(12, tools::tool_id("ruff"), "old")));
  // Same justification: only the code around it changed.
  EXPECT_FALSE(edited_on_one_line(at(12), at(12)));
  EXPECT_FALSE(edited_on_one_line(at(12, tools::tool_id("ruff"), "same"),
                                  at(12, tools::tool_id("ruff"), "same")));
  // Reasons compare exactly.
  EXPECT_TRUE(edited_on_one_line(at(12, tools::tool_id("ruff"), "Same"),
                                 at(12, tools::tool_id("ruff"), "same")));
  // Another rule list, even with a new reason.
  EXPECT_FALSE(edited_on_one_line(
      at(12, tools::tool_id("ruff"), "long URL", {"E501", "W291"}), at(12)));
  EXPECT_FALSE(edited_on_one_line(at(12, tools::tool_id("ruff"), "r", {"e501"}),
                                  at(12)));
  EXPECT_FALSE(edited_on_one_line(
      at(12, tools::tool_id("ruff"), "r", {"W291", "E501"}),
      at(12, tools::tool_id("ruff"), std::nullopt, {"E501", "W291"})));
  // Another tool never pairs.
  EXPECT_FALSE(
      edited_on_one_line(at(12, tools::tool_id("wordwarden"), "r"), at(12)));
}

TEST(JustificationEdits, ScopeAndCoverageShapeMustMatch) {
  Suppression next_line = at(12, tools::tool_id("ruff"), "r");
  next_line.scope = Scope::next_line;
  EXPECT_FALSE(edited_on_one_line(next_line, at(12)));

  // The same span at other absolute lines is the same shape.
  Suppression moved_region = at(12, tools::tool_id("ruff"), "r");
  moved_region.suppressed = {13, 20};
  Suppression old_region = at(12);
  old_region.suppressed = {3, 10};
  EXPECT_TRUE(edited_on_one_line(moved_region, old_region));
  old_region.suppressed = {3, 11};
  EXPECT_FALSE(edited_on_one_line(moved_region, old_region));

  // Open to the end of the file on one side only.
  Suppression open_region = at(12, tools::tool_id("ruff"), "r");
  open_region.suppressed = {12, std::nullopt};
  EXPECT_FALSE(edited_on_one_line(open_region, at(12)));
  Suppression old_open = at(12);
  old_open.suppressed = {1, std::nullopt};
  EXPECT_TRUE(edited_on_one_line(open_region, old_open));

  // An end before the start counts as a span of 0.
  Suppression backwards = at(12, tools::tool_id("ruff"), "r");
  backwards.suppressed = {12, 5};
  EXPECT_TRUE(edited_on_one_line(backwards, at(12)));
}

std::vector<bool> edits(const std::vector<Suppression>& now,
                        const std::vector<Suppression>& before,
                        const std::vector<Hunk>& hunks) {
  std::vector<const Suppression*> current;
  for (const Suppression& s : now) current.push_back(&s);
  return find_justification_edits(current, before, hunks);
}

TEST(JustificationEdits, PairsInOrderWithinOneRewrittenHunk) {
  // Two rewritten lines with a type: ignore each; only the second's
  // justification changed.
  EXPECT_EQ(
      edits({at(4, tools::tool_id("mypy")),
             at(5, tools::tool_id("mypy"), "now explained")},
            {at(4, tools::tool_id("mypy")), at(5, tools::tool_id("mypy"))},
            {changed(4, 5, 4, 5)}),
      (std::vector<bool>{false, true}));

  // The first new directive takes the first old one, whatever follows; the
  // second finds no old one left.
  EXPECT_EQ(edits({at(4, tools::tool_id("ruff"), "a"),
                   at(5, tools::tool_id("ruff"), "b")},
                  {at(4, tools::tool_id("ruff"), "a")}, {changed(4, 4, 4, 5)}),
            (std::vector<bool>{false, false}));

  // Old directives of another tool are passed over, not consumed.
  EXPECT_EQ(
      edits({at(4, tools::tool_id("ruff"), "why")},
            {at(4, tools::tool_id("mypy")), at(4, tools::tool_id("ruff"))},
            {changed(4, 4, 4, 4)}),
      (std::vector<bool>{true}));
}

TEST(JustificationEdits, NeverAcrossHunksOrOutsideRewrites) {
  // Lines only added have nothing to compare with.
  EXPECT_EQ(edits({at(4, tools::tool_id("ruff"), "r")}, {at(4)}, {added(4, 4)}),
            std::vector<bool>{false});
  // A directive moved from one rewritten region to another.
  EXPECT_EQ(edits({at(20, tools::tool_id("ruff"), "r")}, {at(4)},
                  {changed(4, 4, 4, 4), changed(20, 20, 20, 20)}),
            std::vector<bool>{false});
  // Old and new sides are each matched against their own range.
  EXPECT_EQ(edits({at(9, tools::tool_id("ruff"), "r")}, {at(9)},
                  {changed(3, 3, 9, 9)}),
            std::vector<bool>{false});
  EXPECT_EQ(edits({at(9, tools::tool_id("ruff"), "r")}, {at(3)},
                  {changed(3, 3, 9, 9)}),
            std::vector<bool>{true});
}

TEST(JustificationEdits, APairIsFinalForLaterHunks) {
  // A block directive spanning both hunks pairs in the first one, with an
  // unchanged directive, and is not offered the edited one of the second.
  Suppression block = at(2, tools::tool_id("ruff"), "r");
  block.end_line = 6;
  Suppression first_before = at(2, tools::tool_id("ruff"), "r");
  first_before.end_line = 2;
  EXPECT_EQ(edits({block}, {first_before, at(6)},
                  {changed(2, 2, 2, 2), changed(6, 6, 6, 6)}),
            std::vector<bool>{false});
}

// Every suppression against every hunk, as the rules read: what the
// indexed sweep must agree with.
std::vector<bool> edits_the_slow_way(const std::vector<Suppression>& now,
                                     const std::vector<Suppression>& before,
                                     const std::vector<Hunk>& hunks) {
  const auto overlaps = [](const Suppression& s, const LineRange& r) {
    return s.line <= r.end && r.start <= s.end_line;
  };
  std::vector<bool> edited(now.size(), false);
  std::vector<bool> now_paired(now.size(), false);
  std::vector<bool> before_paired(before.size(), false);
  for (const Hunk& hunk : hunks) {
    if (!hunk.old_lines || !hunk.new_lines) continue;
    for (std::size_t i = 0; i < now.size(); ++i) {
      if (now_paired[i] || !overlaps(now[i], *hunk.new_lines)) continue;
      for (std::size_t j = 0; j < before.size(); ++j) {
        if (before_paired[j] || before[j].tool != now[i].tool ||
            !overlaps(before[j], *hunk.old_lines)) {
          continue;
        }
        now_paired[i] = before_paired[j] = true;
        edited[i] = now[i].reason != before[j].reason &&
                    now[i].rules == before[j].rules;
        break;
      }
    }
  }
  return edited;
}

std::vector<std::uint32_t> kept_the_slow_way(
    const std::vector<Suppression>& list, const std::vector<Hunk>& hunks) {
  std::vector<std::uint32_t> kept;
  for (const Suppression& s : list) {
    for (const Hunk& hunk : hunks) {
      if (hunk.new_lines && s.line <= hunk.new_lines->end &&
          hunk.new_lines->start <= s.end_line) {
        kept.push_back(s.line);
        break;
      }
    }
  }
  return kept;
}

// Random files of a few dozen lines: directives of two tools, some over
// several lines, some lines holding two; hunks as git prints them (in
// order, apart) and, now and then, in any order and overlapping.
TEST(JustificationEdits, AgreeWithEverySuppressionAgainstEveryHunk) {
  std::mt19937 random(19);
  const auto below = [&random](std::uint32_t n) {
    return static_cast<std::uint32_t>(random() % n);
  };
  const auto directives = [&](bool reasons) {
    std::vector<Suppression> list;
    for (std::uint32_t line = 1; line <= 40; ++line) {
      for (std::uint32_t k = below(3); k > 0; --k) {
        Suppression s =
            at(line,
               below(2) == 0 ? tools::tool_id("ruff") : tools::tool_id("mypy"),
               reasons && below(2) == 0 ? std::optional<std::string>("r")
                                        : std::nullopt,
               {below(4) == 0 ? "W291" : "E501"});
        s.end_line = line + (below(5) == 0 ? below(6) : 0);
        list.push_back(s);
      }
    }
    return list;
  };
  for (int round = 0; round < 400; ++round) {
    SCOPED_TRACE(round);
    const std::vector<Suppression> now = directives(true);
    const std::vector<Suppression> before = directives(false);
    std::vector<Hunk> hunks;
    std::uint32_t old_line = 1 + below(3);
    std::uint32_t new_line = 1 + below(3);
    while (old_line < 40 && new_line < 40) {
      const std::uint32_t old_count = below(4);
      const std::uint32_t new_count = below(4);
      if (old_count + new_count > 0) {
        hunks.push_back(
            Hunk{old_count ? std::optional<LineRange>(
                                 LineRange{old_line, old_line + old_count - 1})
                           : std::nullopt,
                 new_count ? std::optional<LineRange>(
                                 LineRange{new_line, new_line + new_count - 1})
                           : std::nullopt});
      }
      const std::uint32_t gap = 1 + below(4);
      old_line += old_count + gap;
      new_line += new_count + gap;
    }
    if (round % 4 == 3) {
      std::shuffle(hunks.begin(), hunks.end(), random);
      hunks.push_back(changed(1 + below(20), 25, 1 + below(20), 30));
    }
    EXPECT_EQ(edits(now, before, hunks),
              edits_the_slow_way(now, before, hunks));
    DiffMap map;
    map["a.py"].hunks = hunks;
    EXPECT_EQ(lines_of(touching(now, map)), kept_the_slow_way(now, hunks));
  }
}

TEST(Classify, MarksEverythingAddedWithoutAPreviousVersion) {
  Suppression other = at(1, tools::tool_id("ruff"), "r");
  other.path = "b.py";
  std::vector<Suppression> ignores = {at(1, tools::tool_id("ruff"), "r"),
                                      other};
  DiffMap map;
  map["a.py"].hunks = {changed(1, 1, 1, 1)};  // no previous content
  classify(ignores, map, {});
  for (const Suppression& s : ignores) {
    EXPECT_EQ(s.change, model::Change::added) << s.path;
  }
}

// The suppressions a scan of `text` under `path` finds, as the run driver
// would have them.
std::vector<Suppression> scanned(const std::string& path,
                                 const std::string& text,
                                 const tools::Selection& selection = {}) {
  return scan::scan_source(scan::make_source_file(path, text), selection)
      .ignores;
}

std::vector<std::optional<model::Change>> changes_of(
    const std::vector<Suppression>& list) {
  std::vector<std::optional<model::Change>> changes;
  for (const Suppression& s : list) changes.push_back(s.change);
  return changes;
}

constexpr auto k_added = model::Change::added;
constexpr auto k_edited = model::Change::justification_edited;

TEST(Classify, RescansThePreviousVersionUnderItsOldName) {
  const std::string before =
      "x = f()  # noqa: E501\n"
      "y = 0\n"
      "z = f()  # type: ignore[attr-defined]\n";
  const std::string after =
      "x = f()  # noqa: E501  # long URL\n"
      "y = 1  # noqa: F401\n"
      "z = g()  # type: ignore[attr-defined]\n";
  for (const std::string old_name : {"app.py", "renamed_from.py"}) {
    SCOPED_TRACE(old_name);
    std::vector<Suppression> ignores = scanned("app.py", after);
    ASSERT_EQ(ignores.size(), 3u);
    DiffMap map;
    map["app.py"] = FileDiff{{changed(1, 3, 1, 3)}, OldFile{old_name, before}};
    classify(ignores, map, {});
    EXPECT_EQ(changes_of(ignores), (std::vector<std::optional<model::Change>>{
                                       k_edited, k_added, k_added}));
  }

  // Before the change the file had a name no tool reads: nothing to pair.
  std::vector<Suppression> ignores = scanned("app.py", after);
  DiffMap map;
  map["app.py"] = FileDiff{{changed(1, 3, 1, 3)}, OldFile{"app.txt", before}};
  classify(ignores, map, {});
  EXPECT_EQ(changes_of(ignores), (std::vector<std::optional<model::Change>>{
                                     k_added, k_added, k_added}));
}

TEST(Classify, ReadsAScriptWithoutAnExtensionByItsShebang) {
  const std::string before = "#!/usr/bin/env python3\nx = f()  # noqa: E501\n";
  const std::string after =
      "#!/usr/bin/env python3\nx = f()  # noqa: E501  # long URL\n";
  std::vector<Suppression> ignores = scanned("bin/tool", after);
  ASSERT_EQ(ignores.size(), 1u);
  DiffMap map;
  map["bin/tool"] =
      FileDiff{{changed(2, 2, 2, 2)}, OldFile{"bin/tool", before}};
  classify(ignores, map, {});
  EXPECT_EQ(ignores[0].change, k_edited);
}

TEST(Classify, ScansThePreviousVersionWithTheSameToolFilter) {
  std::vector<Suppression> ignores = scanned(
      "app.py", "x = f()  # noqa: E501  # why\n", {{tools::tool_id("ruff")}});
  ASSERT_EQ(ignores.size(), 1u);
  DiffMap map;
  map["app.py"] = FileDiff{{changed(1, 1, 1, 1)},
                           OldFile{"app.py", "x = f()  # noqa: E501\n"}};
  classify(ignores, map, {{tools::tool_id("ruff")}});
  EXPECT_EQ(ignores[0].change, k_edited);
  // Scanned for mypy only, the previous version has nothing to pair with.
  classify(ignores, map, {{tools::tool_id("mypy")}});
  EXPECT_EQ(ignores[0].change, k_added);
}

struct UntouchedCase {
  const char* name;
  const char* path;
  std::string before;
  std::string after;
  std::vector<Hunk> hunks;
  CoveredLines covered;
  // The change of the one suppression of `after`, and its lines; nothing
  // when it is dropped.
  std::optional<model::Change> change;
  std::uint32_t newly_silenced;
  friend void PrintTo(const UntouchedCase& c, std::ostream* os) {
    *os << c.name;
  }
};

class Untouched : public ::testing::TestWithParam<UntouchedCase> {};

TEST_P(Untouched, JudgedAgainstThePreviousVersion) {
  const UntouchedCase& c = GetParam();
  std::vector<Suppression> ignores = scanned(c.path, c.after);
  ASSERT_EQ(ignores.size(), 1u);
  DiffMap map;
  map[c.path] = FileDiff{c.hunks, OldFile{c.path, c.before}};
  classify(ignores, map, {}, c.covered);
  if (!c.change) {
    EXPECT_TRUE(ignores.empty());
    return;
  }
  ASSERT_EQ(ignores.size(), 1u);
  EXPECT_EQ(ignores[0].change, c.change);
  EXPECT_EQ(ignores[0].newly_silenced, c.newly_silenced);
}

constexpr auto k_report = CoveredLines::report;
constexpr auto k_skip = CoveredLines::skip;
constexpr auto k_widened = model::Change::widened;
constexpr auto k_covers = model::Change::covers_added_lines;

const std::string k_region =
    "const x = 1;\n"
    "/* eslint-disable no-console -- legacy */\n"
    "console.log(x);\n"
    "/* eslint-enable no-console */\n"
    "console.log(1);\n"
    "console.log(2);\n";

// k_region with a line added inside the region.
const std::string k_region_grown =
    "const x = 1;\n"
    "/* eslint-disable no-console -- legacy */\n"
    "console.log(x);\n"
    "console.log(y);\n"
    "/* eslint-enable no-console */\n"
    "console.log(1);\n"
    "console.log(2);\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, Untouched,
    ::testing::Values(
        // The region now runs to the end: lines 4 and 5 were outside it.
        UntouchedCase{"RegionEndRemoved",
                      "a.js",
                      k_region,
                      "const x = 1;\n"
                      "/* eslint-disable no-console -- legacy */\n"
                      "console.log(x);\n"
                      "console.log(1);\n"
                      "console.log(2);\n",
                      {removed(4, 4)},
                      k_skip,
                      k_widened,
                      2},
        UntouchedCase{"RegionEndMovedDown",
                      "a.js",
                      k_region,
                      "const x = 1;\n"
                      "/* eslint-disable no-console -- legacy */\n"
                      "console.log(x);\n"
                      "console.log(1);\n"
                      "/* eslint-enable no-console */\n"
                      "console.log(2);\n",
                      // Line 4 was outside; 5, the new end, is added.
                      {removed(4, 4), added(5, 5)},
                      k_skip,
                      k_widened,
                      2},
        UntouchedCase{"RegionEndMovedUp",
                      "a.js",
                      k_region,
                      "const x = 1;\n"
                      "/* eslint-disable no-console -- legacy */\n"
                      "/* eslint-enable no-console */\n"
                      "console.log(x);\n"
                      "console.log(1);\n"
                      "console.log(2);\n",
                      {added(3, 3), removed(4, 4)},
                      k_skip,
                      std::nullopt,
                      0},
        // Lines shifted by an edit above keep the region as it was.
        UntouchedCase{
            "LinesAddedAbove",
            "a.js",
            k_region,
            "const x = 1;\nconst y = 2;\n" + std::string(k_region).substr(13),
            {added(2, 2)},
            k_report,
            std::nullopt,
            0},
        UntouchedCase{"CodeAddedInsideTheRegion",
                      "a.js",
                      k_region,
                      k_region_grown,
                      {added(4, 4)},
                      k_report,
                      k_covers,
                      1},
        UntouchedCase{"CodeAddedInsideTheRegionUnasked",
                      "a.js",
                      k_region,
                      k_region_grown,
                      {added(4, 4)},
                      k_skip,
                      std::nullopt,
                      0},
        // The line it was written for is gone; it silences the next one.
        UntouchedCase{"NextLineDeleted",
                      "a.ts",
                      "// @ts-ignore\nconst a: number = \"x\";\n"
                      "const b: number = \"y\";\n",
                      "// @ts-ignore\nconst b: number = \"y\";\n",
                      {removed(2, 2)},
                      k_skip,
                      k_widened,
                      1},
        UntouchedCase{"NextLineRewritten",
                      "a.ts",
                      "// @ts-ignore\nconst a: number = \"x\";\n",
                      "// @ts-ignore\nconst a: number = f();\n",
                      {changed(2, 2, 2, 2)},
                      k_report,
                      k_covers,
                      1},
        UntouchedCase{"FileWideWithLinesAdded",
                      "a.py",
                      "# mypy: ignore-errors\nx = 1\n",
                      "# mypy: ignore-errors\nx = 1\ny = 2\nz = 3\n",
                      {added(3, 4)},
                      k_report,
                      k_covers,
                      2},
        UntouchedCase{"ItemGrown",
                      "a.rs",
                      "#[allow(dead_code)]\nfn a() {\n}\n",
                      "#[allow(dead_code)]\nfn a() {\n    let x = 1;\n}\n",
                      {added(3, 3)},
                      k_report,
                      k_covers,
                      1},
        // Two items made one: the second one's body was outside.
        UntouchedCase{"ItemEndMoved",
                      "a.rs",
                      "#[allow(dead_code)]\nfn a() {\n}\nfn b() {\n"
                      "    let x = 1;\n}\n",
                      "#[allow(dead_code)]\nfn a() {\n    let x = 1;\n}\n",
                      {removed(3, 4)},
                      k_skip,
                      k_widened,
                      2},
        // The change closed the comment the directive stood in: it was no
        // directive before.
        UntouchedCase{"MadeADirectiveByTheChange",
                      "a.js",
                      "/* note\n// eslint-disable-next-line no-console\n*/\n"
                      "console.log(1);\n",
                      "/* note */\n// eslint-disable-next-line no-console\n"
                      "\nconsole.log(1);\n",
                      {changed(1, 1, 1, 1), changed(3, 3, 3, 3)},
                      k_skip,
                      model::Change::added,
                      0}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace hushtally::diff
