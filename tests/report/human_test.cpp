#include "report/human.h"

#include <gtest/gtest.h>

#include <string>

#include "support/failing_writer.h"
#include "tools/registry.h"
#include "util/color.h"

namespace hushtally::report {
namespace {

using model::Change;
using model::Scope;
using model::Suppression;
using model::Tool;

constexpr Styling k_color = Styling::colored;
constexpr Styling k_plain = Styling::plain;

// Keeps the two streams apart, so a test can show that entries go to out and the summary to err.
struct Rendered {
  std::string out;
  std::string err;
};

Rendered rendered(const model::Report& report, Styling styling) {
  util::StringWriter out;
  util::StringWriter err;
  EXPECT_FALSE(render_human(report, out, err, styling));
  return {out.text(), err.text()};
}

// Scope, reason and change keep their defaults. The default scope prints as "(line)".
Suppression suppression(Tool tool, std::vector<std::string> rules,
                        std::string path, std::uint32_t line,
                        std::uint32_t column) {
  Suppression s;
  s.tool = tool;
  s.rules = std::move(rules);
  s.path = std::move(path);
  s.line = line;
  s.column = column;
  return s;
}

TEST(RenderHuman, EmptyReport) {
  const Rendered plain = rendered({}, k_plain);
  EXPECT_EQ(plain.out, "");
  EXPECT_EQ(plain.err, "hushtally: 0 ignores in 0 files\n");
  // A count of zero is green, for the files as well as the ignores.
  EXPECT_EQ(rendered({}, k_color).err,
            "\x1b[2mhushtally:\x1b[0m \x1b[1m\x1b[32m0 ignores\x1b[0m "
            "\x1b[2min\x1b[0m \x1b[1m\x1b[32m0 files\x1b[0m\n");
}

TEST(RenderHuman, NoLineOpensAWorkflowCommand) {
  // The escape is dropped first; what is left must still not start "::".
  model::Report report;
  for (const char* path :
       {"::add-mask::a.py", "\t ::x.py", "\x1b[0m::y.py", "a::b.py", ":c.py"}) {
    report.ignores.push_back(
        suppression(tools::tool_id("ruff"), {}, path, 1, 1));
  }
  EXPECT_EQ(rendered(report, k_plain).out,
            "./::add-mask::a.py:1:1 ruff * (line)\n"
            "./\t ::x.py:1:1 ruff * (line)\n"
            "./::y.py:1:1 ruff * (line)\n"
            "a::b.py:1:1 ruff * (line)\n"
            ":c.py:1:1 ruff * (line)\n");
}

TEST(RenderHuman, EntryLinesWithoutColor) {
  model::Report report;
  Suppression ruff = suppression(tools::tool_id("ruff"), {"E501", "F401"},
                                 "src/app.py", 3, 12);
  ruff.reason = "legacy";
  report.ignores.push_back(ruff);
  report.ignores.push_back(
      suppression(tools::tool_id("mypy"), {}, "src/app.py", 9, 20));
  Suppression block =
      suppression(tools::tool_id("eslint"), {"no-console"}, "web.js", 1, 1);
  block.scope = Scope::block;
  block.reason = "";
  report.ignores.push_back(block);
  Suppression next =
      suppression(tools::tool_id("biome"), {"lint/a"}, "web.js", 7, 3);
  next.scope = Scope::next_line;
  report.ignores.push_back(next);
  const Rendered plain = rendered(report, k_plain);
  EXPECT_EQ(plain.out,
            "src/app.py:3:12 ruff E501,F401 (line) -- legacy\n"
            "src/app.py:9:20 mypy * (line)\n"
            "web.js:1:1 eslint no-console (block) -- \n"
            "web.js:7:3 biome lint/a (next-line)\n");
  EXPECT_EQ(plain.err, "hushtally: 4 ignores in 2 files\n");
}

TEST(RenderHuman, EntryLinesWithColor) {
  model::Report report;
  Suppression ruff =
      suppression(tools::tool_id("ruff"), {"E501"}, "src/app.py", 3, 12);
  ruff.reason = "legacy";
  ruff.change = Change::justification_edited;
  report.ignores.push_back(ruff);
  report.ignores.push_back(
      suppression(tools::tool_id("mypy"), {}, "src/app.py", 9, 20));
  const Rendered colored = rendered(report, k_color);
  EXPECT_EQ(colored.out,
            "\x1b[36msrc/app.py:3:12\x1b[0m \x1b[1m\x1b[35mruff\x1b[0m "
            "\x1b[1m\x1b[33mE501\x1b[0m \x1b[34m(line)\x1b[0m "
            "\x1b[32m(justification edited)\x1b[0m \x1b[2m-- legacy\x1b[0m\n"
            "\x1b[36msrc/app.py:9:20\x1b[0m \x1b[1m\x1b[35mmypy\x1b[0m "
            "\x1b[1m\x1b[31m*\x1b[0m \x1b[34m(line)\x1b[0m\n");
}

TEST(RenderHuman, SummaryCountsAndWords) {
  const struct {
    std::vector<std::pair<std::string, std::optional<Change>>> entries;
    const char* expected;
  } rows[] = {
      {{{"a.py", std::nullopt}}, "hushtally: 1 ignore in 1 file\n"},
      {{{"a.py", std::nullopt}, {"b.py", std::nullopt}, {"a.py", std::nullopt}},
       "hushtally: 3 ignores in 2 files\n"},
      {{{"a.py", Change::added}},
       "hushtally: 1 added, 0 justifications edited in 1 file\n"},
      {{{"a.py", Change::added},
        {"b.py", Change::justification_edited},
        {"b.py", Change::added}},
       "hushtally: 2 added, 1 justification edited in 2 files\n"},
      {{{"a.py", Change::justification_edited},
        {"b.py", Change::justification_edited}},
       "hushtally: 0 added, 2 justifications edited in 2 files\n"},
      {{{"a.py", Change::added},
        {"a.py", Change::widened},
        {"b.py", Change::covers_added_lines},
        {"b.py", Change::covers_added_lines}},
       "hushtally: 1 added, 0 justifications edited, 1 widened, 2 covering "
       "added lines in 2 files\n"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.expected);
    model::Report report;
    for (const auto& [path, change] : row.entries) {
      Suppression s = suppression(tools::tool_id("ruff"), {"E501"}, path, 1, 1);
      s.change = change;
      report.ignores.push_back(s);
    }
    EXPECT_EQ(rendered(report, k_plain).err, row.expected);
  }
}

TEST(RenderHuman, SaysHowFarAChangeWidenedOrCoveredADirective) {
  model::Report report;
  Suppression region =
      suppression(tools::tool_id("eslint"), {"no-console"}, "a.js", 2, 1);
  region.scope = Scope::block;
  region.change = Change::widened;
  region.newly_silenced = 12;
  Suppression file = suppression(tools::tool_id("mypy"), {}, "b.py", 1, 1);
  file.scope = Scope::file;
  file.change = Change::covers_added_lines;
  file.newly_silenced = 1;
  report.ignores = {region, file};
  EXPECT_EQ(rendered(report, k_plain).out,
            "a.js:2:1 eslint no-console (block) (widened by 12 lines)\n"
            "b.py:1:1 mypy * (file) (covers 1 added line)\n");
}

TEST(RenderHuman, DiffSummaryColorsEachCount) {
  model::Report report;
  Suppression s = suppression(tools::tool_id("ruff"), {"E501"}, "a.py", 1, 1);
  s.change = Change::added;
  report.ignores.push_back(s);
  EXPECT_EQ(rendered(report, k_color).err,
            "\x1b[2mhushtally:\x1b[0m \x1b[1m\x1b[33m1 added\x1b[0m, "
            "\x1b[1m\x1b[32m0 justifications edited\x1b[0m "
            "\x1b[2min\x1b[0m \x1b[1m\x1b[33m1 file\x1b[0m\n");
}

// A hostile checkout must not drive the terminal through a file name, a
// rule or a reason, even when the report itself is colored.
TEST(RenderHuman, EscapesFromScannedDataNeverReachTheTerminal) {
  model::Report report;
  Suppression s = suppression(tools::tool_id("eslint"),
                              {"a\x1b[2J",
                               "b\xc2\x9b"
                               "1m"},
                              "evil\x1b]0;pwned\x07.js", 2, 5);
  s.reason = "copy\x1b]52;c;cm0gLXJmIH4=\x1b\\ this";
  report.ignores.push_back(s);
  EXPECT_EQ(rendered(report, k_plain).out,
            "evil.js:2:5 eslint a,b1m (line) -- copy this\n");
  EXPECT_EQ(rendered(report, k_color).out,
            "\x1b[36mevil.js:2:5\x1b[0m \x1b[1m\x1b[35meslint\x1b[0m "
            "\x1b[1m\x1b[33ma,b1m\x1b[0m \x1b[34m(line)\x1b[0m "
            "\x1b[2m-- copy this\x1b[0m\n");
  EXPECT_EQ(rendered(report, k_color).err.find("evil"), std::string::npos);
}

// A file name or rule holding a line break cannot split its entry, or
// forge one: each suppression stays one line.
TEST(RenderHuman, KeepsEachEntryOnOneLine) {
  model::Report report;
  Suppression s = suppression(tools::tool_id("eslint"), {"a\nb", "c\x7f"},
                              "x.js:1:1 ruff * (line)\nevil\r.js", 1, 1);
  s.reason = "why\x01\tnot";
  report.ignores.push_back(s);
  const std::string expected =
      "x.js:1:1 ruff * (line)\uFFFDevil\uFFFD.js:1:1 eslint "
      "a\uFFFDb,c\uFFFD (line) -- why\uFFFD\tnot\n";
  EXPECT_EQ(rendered(report, k_plain).out, expected);
  EXPECT_EQ(util::strip_escapes(rendered(report, k_color).out), expected);
}

TEST(RenderHuman, StopsAtTheFirstWriteFailure) {
  model::Report report;
  report.ignores.assign(
      3, suppression(tools::tool_id("ruff"), {"E501"}, "a.py", 1, 1));
  {
    testing::FailingWriter out(1, std::errc::broken_pipe);
    util::StringWriter err;
    EXPECT_EQ(render_human(report, out, err, k_plain), std::errc::broken_pipe);
    EXPECT_EQ(out.text(), "a.py:1:1 ruff E501 (line)\n");
    EXPECT_EQ(out.refused_writes(), 1);
    EXPECT_EQ(err.text(), "");  // no summary after a failed report
  }
  {
    util::StringWriter out;
    testing::FailingWriter err(0, std::errc::no_space_on_device);
    EXPECT_EQ(render_human(report, out, err, k_plain),
              std::errc::no_space_on_device);
  }
}

// Thousands of lines are laid out by several threads at once, in slices:
// the report is the one a single thread writes.
TEST(RenderHuman, ThreadsWriteTheSameBytes) {
  model::Report report;
  for (std::uint32_t i = 0; i < 9000; ++i) {
    Suppression s =
        suppression(tools::tool_id("ruff"), {"E" + std::to_string(i % 50)},
                    "p" + std::to_string(i / 100) + ".py", i, 1);
    if (i % 3 == 0) s.reason = "why \x1b[31m" + std::to_string(i);
    report.ignores.push_back(std::move(s));
  }
  // Violations follow their suppressions into every slice.
  report.policy_rules = {{"why", "Every suppression gives a reason."}};
  for (std::size_t i = 1; i < 9000; i += 3) {
    report.violations.push_back({i, 0, "No reason is given."});
  }
  for (const Styling styling : {k_plain, k_color}) {
    const Rendered one = rendered(report, styling);
    util::StringWriter out;
    util::StringWriter err;
    EXPECT_FALSE(render_human(report, out, err, styling, 4));
    EXPECT_TRUE(out.text() == one.out);
    EXPECT_EQ(err.text(), one.err);
  }
  const std::string plain = rendered(report, k_plain).out;
  EXPECT_NE(plain.find("p89.py:8998:1 ruff E48 (line)\n"
                       "  violates why: No reason is given.\n"),
            std::string::npos);
}

TEST(RenderHuman, ViolationsFollowTheirSuppression) {
  model::Report report;
  report.ignores = {suppression(tools::tool_id("ruff"), {"E501"}, "a.py", 1, 8),
                    suppression(tools::tool_id("mypy"), {}, "a.py", 2, 8)};
  report.policy_rules = {{"a", "x"}, {"b", "y"}};
  report.violations = {{1, 0, "First."}, {1, 1, "Second \x1b[31m."}};
  const Rendered plain = rendered(report, k_plain);
  EXPECT_EQ(plain.out,
            "a.py:1:8 ruff E501 (line)\n"
            "a.py:2:8 mypy * (line)\n"
            "  violates a: First.\n"
            "  violates b: Second .\n");
  EXPECT_EQ(plain.err, "hushtally: 2 ignores in 1 file, 2 policy violations\n");
  std::string styled;
  util::append_styled(styled, util::Style{util::BasicColor::red, true},
                      "violates a:");
  EXPECT_NE(rendered(report, k_color).out.find(styled), std::string::npos);
  // A policy that finds nothing says so in the summary.
  report.violations.clear();
  EXPECT_EQ(rendered(report, k_plain).err,
            "hushtally: 2 ignores in 1 file, 0 policy violations\n");
}

}  // namespace
}  // namespace hushtally::report
