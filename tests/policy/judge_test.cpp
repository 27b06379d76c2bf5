#include "policy/judge.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "scan/order.h"
#include "scan/pipeline.h"

namespace hushtally::policy {
namespace {

using Files = std::vector<std::pair<std::string, std::string>>;

// What the default tools find in `files`, as one sorted report.
model::Report scanned(const Files& files) {
  model::Report report;
  for (const auto& [path, text] : files) {
    model::Report one =
        scan::scan_source(scan::make_source_file(path, text), {});
    for (model::Suppression& s : one.ignores) {
      report.ignores.push_back(std::move(s));
    }
  }
  scan::sort_report(report);
  return report;
}

std::vector<Rule> rules_of(std::string_view text) {
  auto config = parse_config(text);
  EXPECT_TRUE(config.ok()) << (config.ok() ? "" : config.error().message);
  return config.ok() ? std::move(config.value().rules) : std::vector<Rule>{};
}

const util::CivilDate k_today{2026, 6, 1};
const PathFrame k_here("/work", "/work");

// "path:line rule: message" for each violation.
std::vector<std::string> judged(std::string_view config, const Files& files,
                                const PathFrame& frame = k_here,
                                const Tallies* whole = nullptr) {
  const std::vector<Rule> rules = rules_of(config);
  model::Report report = scanned(files);
  const Tallies counted = whole ? *whole : tally(rules, report.ignores, frame);
  judge(rules, report, counted, frame, k_today);
  std::vector<std::string> lines;
  for (const model::Violation& v : report.violations) {
    const model::Suppression& s = report.ignores[v.suppression];
    lines.push_back(s.path.str() + ":" + std::to_string(s.line) + " " +
                    report.policy_rules[v.rule].name + ": " + v.message.str());
  }
  return lines;
}

using Lines = std::vector<std::string>;

TEST(Judge, RequireReasonWithLengthAndPattern) {
  EXPECT_EQ(
      judged("[[rule]]\nname = \"why\"\nmessage = \"Cite the ticket.\"\n"
             "require-reason = { min-length = 6, pattern = "
             "'[A-Z]+-[0-9]+|#[0-9]+' }\n",
             {{"a.py",
               "a = 1  # noqa: E501\n"
               "b = 2  # noqa: E501  # #12\n"
               "c = 3  # noqa: E501  # legacy code\n"
               "d = 4  # noqa: E501  # see JIRA-7\n"
               "e = 5  # noqa: E501  # see #1234\n"}}),
      (Lines{"a.py:1 why: No reason is given. Cite the ticket.",
             "a.py:2 why: The reason has 3 characters; the rule asks for at "
             "least 6. Cite the ticket.",
             "a.py:3 why: The reason does not match [A-Z]+-[0-9]+|#[0-9]+. "
             "Cite the ticket."}));
}

TEST(Judge, DirectiveFormsAreWordsBeforeTheJustification) {
  EXPECT_EQ(judged("[[rule]]\nname = \"forms\"\ndeny = true\n"
                   "directives = [\"@ts-ignore\", \"eslint-disable\", "
                   "\"noqa\"]\n",
                   {{"a.ts",
                     "// @ts-ignore\nf();\n"
                     "// @ts-expect-error: not a @ts-ignore\ng();\n"
                     "// eslint-disable-next-line no-console\nh();\n"
                     "/* eslint-disable no-console */\n"},
                    {"b.py", "x = 1  # NOQA\n"}}),
            (Lines{"a.ts:1 forms: The policy does not allow this suppression.",
                   "a.ts:7 forms: The policy does not allow this suppression.",
                   "b.py:1 forms: The policy does not allow this "
                   "suppression."}));
}

// A suppression that names no rule silences each rule of its tool, so a
// rule pattern of that tool selects it; a pattern of any tool selects it
// only when the rule says which tools it means.
TEST(Judge, RulePatternsAndBlanketSuppressions) {
  const Files files = {
      {"a.py",
       "a = 1  # noqa\nb = 2  # noqa: E501\nc = 3  # noqa: F401\n"
       "d = 4  # type: ignore\n"},
      {"lib.rs",
       "#[allow(warnings)]\nfn f() {}\n#[allow(dead_code)]\nfn g() {}\n"},
  };
  const std::string deny = "[[rule]]\nname = \"r\"\ndeny = true\n";
  EXPECT_EQ(
      judged(deny + "rules = [\"ruff:E501\", \"rust:warnings\"]\n", files),
      (Lines{"a.py:1 r: The policy does not allow this suppression.",
             "a.py:2 r: The policy does not allow this suppression.",
             "lib.rs:1 r: The policy does not allow this suppression."}));
  EXPECT_EQ(judged(deny + "rules = [\"E*\"]\n", files),
            Lines{"a.py:2 r: The policy does not allow this suppression."});
  EXPECT_EQ(judged(deny + "rules = [\"E*\"]\ntools = [\"ruff\"]\n", files),
            (Lines{"a.py:1 r: The policy does not allow this suppression.",
                   "a.py:2 r: The policy does not allow this suppression."}));
  // Whole-tool names are blanket too.
  EXPECT_EQ(judged(deny + "blanket = true\n", files),
            (Lines{"a.py:1 r: The policy does not allow this suppression.",
                   "a.py:4 r: The policy does not allow this suppression.",
                   "lib.rs:1 r: The policy does not allow this suppression."}));
}

TEST(Judge, ScopesCategoriesAndTools) {
  const Files files = {
      {"a.ts",
       "// @ts-nocheck\n// eslint-disable-next-line no-console\nf();\n"},
      {"b.py", "# ruff: noqa\nx = 1  # type: ignore\n"}};
  EXPECT_EQ(judged("[[rule]]\nname = \"wide\"\ndeny = true\n"
                   "scopes = [\"file\"]\ncategories = [\"type\"]\n",
                   files),
            Lines{"a.ts:1 wide: The policy does not allow this suppression."});
  EXPECT_EQ(judged("[[rule]]\nname = \"ts\"\ndeny = true\n"
                   "tools = [\"typescript\", \"mypy\"]\n",
                   files),
            (Lines{"a.ts:1 ts: The policy does not allow this suppression.",
                   "b.py:2 ts: The policy does not allow this suppression."}));
}

// Paths are the configuration file's directory's, in gitignore syntax; a
// file outside that directory is under none of them.
TEST(Judge, PathsAreRelativeToTheConfigurationsDirectory) {
  const Files files = {{"src/a.py", "x = 1  # noqa\n"},
                       {"src/gen/b.py", "x = 1  # noqa\n"},
                       {"tests/c.py", "x = 1  # noqa\n"},
                       {"../elsewhere/d.py", "x = 1  # noqa\n"}};
  const std::string rule =
      "[[rule]]\nname = \"src\"\ndeny = true\npaths = [\"/repo/src/\"]\n"
      "exclude-paths = [\"gen/\"]\n";
  // Run from /w/repo with the file one level up, in /w.
  const PathFrame below("/w/repo", "/w");
  EXPECT_EQ(judged(rule, files, below),
            Lines{"src/a.py:1 src: The policy does not allow this "
                  "suppression."});
  // Without paths, a rule holds everywhere; exclude-paths still apply
  // below the directory.
  EXPECT_EQ(judged("[[rule]]\nname = \"all\"\ndeny = true\n"
                   "exclude-paths = [\"tests/\"]\n",
                   files, PathFrame("/w", "/w")),
            (Lines{"../elsewhere/d.py:1 all: The policy does not allow this "
                   "suppression.",
                   "src/a.py:1 all: The policy does not allow this "
                   "suppression.",
                   "src/gen/b.py:1 all: The policy does not allow this "
                   "suppression."}));
}

// A directory's verdict is kept for the paths after it; neighbours that
// share only part of a name ("b" and "bc") or come back to a directory
// after another keep their own.
TEST(Judge, PathVerdictsFollowEachDirectory) {
  const std::vector<Rule> rules = rules_of(
      "[[rule]]\nname = \"r\"\ndeny = true\npaths = [\"/a/b/\", \"deep\"]\n");
  const model::Suppression noqa =
      scanned({{"t.py", "v = 1  # noqa\n"}}).ignores.at(0);
  model::Report report;
  for (const char* path :
       {"a/b/c/z.py", "a/b/x.py", "a/bc/y.py", "a/b.py", "a/b/y.py",
        "x/deep/k/q.py", "x/deeper/q.py", "deep"}) {
    report.ignores.push_back(noqa);
    report.ignores.back().path = path;
  }
  judge(rules, report, {}, k_here, k_today);
  std::vector<std::string> selected;
  for (const model::Violation& v : report.violations) {
    selected.push_back(report.ignores[v.suppression].path.str());
  }
  EXPECT_EQ(selected,
            (std::vector<std::string>{"a/b/c/z.py", "a/b/x.py", "a/b/y.py",
                                      "x/deep/k/q.py", "deep"}));
}

TEST(Judge, RequireExpiryAsOfToday) {
  EXPECT_EQ(judged("[[rule]]\nname = \"temp\"\n"
                   "require-expiry = { max-days = 30 }\n",
                   {{"a.py",
                     "a = 1  # noqa: E501  # legacy\n"
                     "b = 2  # noqa: E501  # until 2026-05-31\n"
                     "c = 3  # noqa: E501  # until 2026-06-01\n"
                     "d = 4  # noqa: E501  # expires: 2026-07-01\n"
                     "e = 5  # noqa: E501  # expires 2026-07-02\n"}}),
            (Lines{"a.py:1 temp: No expiry date is given (until YYYY-MM-DD "
                   "or expires YYYY-MM-DD in the reason).",
                   "a.py:2 temp: The expiry date 2026-05-31 has passed.",
                   "a.py:5 temp: The expiry date 2026-07-02 is 31 days "
                   "ahead; the rule allows at most 30."}));
}

TEST(Judge, MaxBlamesWhatIsPastTheLimitInEachGroup) {
  const Files files = {
      {"src/a.py", "a = 1  # noqa: E501\nb = 2  # noqa: E501, F401\n"},
      {"src/b.py", "c = 3  # noqa: E501\n"},
      {"tests/c.py", "d = 4  # noqa: F401\n"}};
  EXPECT_EQ(judged("[[rule]]\nname = \"m\"\nmax = 2\n", files),
            (Lines{"src/b.py:1 m: There are 4 suppressions; the rule allows 2.",
                   "tests/c.py:1 m: There are 4 suppressions; the rule allows "
                   "2."}));
  EXPECT_EQ(judged("[[rule]]\nname = \"m\"\nmax = 1\nper = \"rule\"\n", files),
            (Lines{"src/a.py:2 m: There are 3 suppressions of ruff E501; the "
                   "rule allows 1.",
                   "src/b.py:1 m: There are 3 suppressions of ruff E501; the "
                   "rule allows 1.",
                   "tests/c.py:1 m: There are 2 suppressions of ruff F401; "
                   "the rule allows 1."}));
  EXPECT_EQ(
      judged("[[rule]]\nname = \"m\"\nmax = 2\nper = \"directory\"\n", files),
      Lines{"src/b.py:1 m: There are 3 suppressions in src/; the rule allows "
            "2."});
  EXPECT_EQ(judged("[[rule]]\nname = \"m\"\nmax = 1\nper = \"file\"\n", files),
            Lines{"src/a.py:2 m: There are 2 suppressions in src/a.py; the "
                  "rule allows 1."});
}

// What the report does not show (a baseline holds it, or a --diff change
// left it) fills the limit first, so what the report shows is blamed.
TEST(Judge, MaxCountsTheWholeScanBeforeTheReport) {
  const std::vector<Rule> rules = rules_of("[[rule]]\nname = \"m\"\nmax = 2\n");
  const model::Report whole =
      scanned({{"a.py",
                "a = 1  # noqa: E501\nb = 2  # noqa: E501\n"
                "c = 3  # noqa: E501\n"}});
  const Tallies counted = tally(rules, whole.ignores, k_here);
  model::Report report = whole;
  report.ignores.erase(report.ignores.begin() + 1, report.ignores.end());
  judge(rules, report, counted, k_here, k_today);
  ASSERT_EQ(report.violations.size(), 1u);
  EXPECT_EQ(report.violations[0].suppression, 0u);
  EXPECT_EQ(report.violations[0].message,
            "There are 3 suppressions; the rule allows 2.");
}

// What a --diff run found the change did is a filter too; outside --diff
// no suppression carries a change, and none is selected.
TEST(Judge, ChangesSelectWhatTheDiffFound) {
  const std::vector<Rule> rules = rules_of(
      "[[rule]]\nname = \"no-widening\"\ndeny = true\n"
      "changes = [\"widened\", \"covers-added-lines\"]\n");
  model::Report report = scanned(
      {{"a.py", "a = 1  # noqa: E501\nb = 2  # noqa: E501\nc = 3  # noqa\n"}});
  judge(rules, report, {}, k_here, k_today);
  EXPECT_TRUE(report.violations.empty());
  report.ignores[0].change = model::Change::added;
  report.ignores[1].change = model::Change::widened;
  report.ignores[2].change = model::Change::covers_added_lines;
  judge(rules, report, {}, k_here, k_today);
  ASSERT_EQ(report.violations.size(), 2u);
  EXPECT_EQ(report.violations[0].suppression, 1u);
  EXPECT_EQ(report.violations[1].suppression, 2u);
  EXPECT_EQ(report.policy_rules[0].summary,
            "No widened or covers-added-lines suppression is allowed.");
}

TEST(Judge, ViolationsComeBySuppressionThenRule) {
  const std::vector<Rule> rules = rules_of(
      "[[rule]]\nname = \"first\"\ndeny = true\ntools = [\"mypy\"]\n"
      "[[rule]]\nname = \"second\"\nrequire-reason = true\n");
  model::Report report =
      scanned({{"a.py", "a = 1  # noqa: E501\nb = 2  # type: ignore\n"}});
  judge(rules, report, {}, k_here, k_today);
  ASSERT_EQ(report.policy_rules.size(), 2u);
  EXPECT_EQ(report.policy_rules[0].name, "first");
  EXPECT_EQ(report.policy_rules[1].summary,
            "Every suppression gives a reason.");
  std::vector<std::pair<std::size_t, std::string>> order;
  for (const model::Violation& v : report.violations) {
    order.emplace_back(v.suppression, report.policy_rules[v.rule].name);
  }
  EXPECT_EQ(order, (std::vector<std::pair<std::size_t, std::string>>{
                       {0, "second"}, {1, "first"}, {1, "second"}}));
}

TEST(Judge, WithoutRulesTheReportIsLeftAlone) {
  model::Report report = scanned({{"a.py", "a = 1  # noqa\n"}});
  judge({}, report, {}, k_here, k_today);
  EXPECT_TRUE(report.policy_rules.empty());
  EXPECT_TRUE(report.violations.empty());
}

TEST(Judge, SummariesSayWhatEachRuleAsks) {
  const std::vector<Rule> rules = rules_of(
      "[[rule]]\nname = \"a\"\ndeny = true\nblanket = true\n"
      "tools = [\"ruff\"]\npaths = [\"src/\"]\n"
      "[[rule]]\nname = \"b\"\nmax = 1\nscopes = [\"file\"]\n"
      "[[rule]]\nname = \"c\"\nmax = 40\nper = \"tool\"\n"
      "categories = [\"type\"]\n"
      "[[rule]]\nname = \"d\"\nrequire-expiry = { max-days = 90 }\n"
      "directives = [\"@ts-ignore\"]\nrules = [\"rust:warnings\"]\n"
      "[[rule]]\nname = \"e\"\nmessage = \"Our words.\"\ndeny = true\n");
  ASSERT_EQ(rules.size(), 5u);
  EXPECT_EQ(summary_of(rules[0]),
            "No blanket ruff suppression under src/ is allowed.");
  EXPECT_EQ(summary_of(rules[1]), "At most 1 file suppression.");
  EXPECT_EQ(summary_of(rules[2]),
            "At most 40 type-category suppressions per tool.");
  EXPECT_EQ(summary_of(rules[3]),
            "Every suppression of rust:warnings written @ts-ignore gives an "
            "expiry date that has not passed, at most 90 days ahead.");
  EXPECT_EQ(summary_of(rules[4]), "Our words.");
}

TEST(PathFrame, TakesPathsBelowTheConfigurationsDirectory) {
  const PathFrame frame("/w/repo/sub", "/w/repo");
  EXPECT_EQ(frame.below_config("a.py"), "sub/a.py");
  EXPECT_EQ(frame.below_config("./x/../b.py"), "sub/b.py");
  EXPECT_EQ(frame.below_config("../c.py"), "c.py");
  EXPECT_EQ(frame.below_config("/w/repo/d.py"), "d.py");
  EXPECT_EQ(frame.below_config("../../e.py"), std::nullopt);
  EXPECT_EQ(frame.below_config("/w/other/f.py"), std::nullopt);
  EXPECT_EQ(frame.below_config("/w/repo"), std::nullopt);
}

}  // namespace
}  // namespace hushtally::policy
