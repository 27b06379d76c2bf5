#include "report/findings.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tools/registry.h"

namespace hushtally::report {
namespace {

using model::Suppression;
using model::Tool;

Suppression directive(Tool tool, std::string path, std::uint32_t line,
                      std::string raw) {
  Suppression s;
  s.tool = tool;
  s.path = std::move(path);
  s.line = line;
  s.end_line = line;
  s.raw = std::move(raw);
  return s;
}

TEST(FindingMessage, NamesTheToolTheRulesAndTheJustification) {
  Suppression two_rules =
      directive(tools::tool_id("ruff"), "a.py", 1, "# noqa");
  two_rules.rules = {"E501", "F401"};
  Suppression blanket =
      directive(tools::tool_id("mypy"), "a.py", 1, "# type: ignore");
  blanket.reason = "legacy \"API\"";
  Suppression empty_reason = two_rules;
  empty_reason.reason = "";
  const struct {
    Suppression suppression;
    const char* expected;
  } rows[] = {
      {two_rules, "ruff suppresses E501, F401 with no justification."},
      {blanket, "mypy suppresses all rules, justified as \"legacy \"API\"\"."},
      {empty_reason, "ruff suppresses E501, F401 with no justification."},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(finding_message(row.suppression), row.expected);
  }
}

std::vector<std::string> fingerprints(std::vector<Suppression> ignores) {
  number_occurrences(ignores);
  std::vector<std::string> prints;
  for (const Suppression& s : ignores)
    prints.push_back(fingerprint_of(s, s.path));
  return prints;
}

TEST(Fingerprints, AreLowerHexDigests) {
  const std::vector<std::string> prints =
      fingerprints({directive(tools::tool_id("ruff"), "a.py", 1, "# noqa")});
  ASSERT_EQ(prints.size(), 1u);
  EXPECT_EQ(prints[0].size(), 32u);
  EXPECT_EQ(prints[0].find_first_not_of("0123456789abcdef"), std::string::npos);
}

// The same directives, moved down a few lines and re-indented inside, keep
// their fingerprints; two identical ones in one file still differ.
TEST(Fingerprints, IgnoreLinesAndWhitespaceButKeepTwinsApart) {
  const std::vector<Suppression> before = {
      directive(tools::tool_id("eslint"), "a.js", 3,
                "/* eslint-disable\n   no-var */"),
      directive(tools::tool_id("ruff"), "a.py", 5, "# noqa: E501"),
      directive(tools::tool_id("ruff"), "a.py", 9, "# noqa: E501"),
  };
  std::vector<Suppression> after = before;
  after[0].raw = "/* eslint-disable\n\tno-var  */";
  for (Suppression& s : after) {
    s.line += 7;
    s.end_line += 7;
    s.column += 4;
  }
  const std::vector<std::string> prints = fingerprints(before);
  EXPECT_EQ(fingerprints(after), prints);
  EXPECT_NE(prints[1], prints[2]);
}

// A new directive above an existing one that differs in any part of its
// identity leaves the existing one's fingerprint alone; only a twin takes
// its place in the count.
TEST(Fingerprints, FollowTheDirectiveNotItsPlaceInTheReport) {
  const Suppression old =
      directive(tools::tool_id("mypy"), "a.py", 5, "# type: ignore");
  const std::string before = fingerprints({old})[0];
  Suppression with_rule =
      directive(tools::tool_id("mypy"), "a.py", 2, "# type: ignore");
  with_rule.rules = {"attr-defined"};
  Suppression next_line = old;
  next_line.line = 2;
  next_line.scope = model::Scope::next_line;
  Suppression other_tool =
      directive(tools::tool_id("ty"), "a.py", 2, "# type: ignore");
  for (const Suppression& added : {with_rule, next_line, other_tool}) {
    EXPECT_EQ(fingerprints({added, old})[1], before);
  }
  Suppression twin = old;
  twin.line = 2;
  EXPECT_EQ(fingerprints({twin, old})[0], before);
}

TEST(Fingerprints, DifferForEveryIdentifyingField) {
  const Suppression base =
      directive(tools::tool_id("ruff"), "a.py", 1, "# noqa: E501");
  std::vector<Suppression> all = {base};
  all.push_back(directive(tools::tool_id("mypy"), "a.py", 1, "# noqa: E501"));
  all.push_back(directive(tools::tool_id("ruff"), "b.py", 1, "# noqa: E501"));
  all.push_back(directive(tools::tool_id("ruff"), "a.py", 1, "# noqa: E502"));
  all.push_back(directive(tools::tool_id("ruff"), "a.py", 1, "# noqa:E501"));
  // Field boundaries cannot slide: path "a.p" + raw "y..." is another key.
  all.push_back(directive(tools::tool_id("ruff"), "a.p", 1, "y# noqa: E501"));
  Suppression scoped = base;
  scoped.scope = model::Scope::file;
  all.push_back(scoped);
  // Rules ["a,b"] and ["a", "b"] are different lists.
  Suppression joined = base;
  joined.rules = {"a,b"};
  Suppression split = base;
  split.rules = {"a", "b"};
  all.push_back(joined);
  all.push_back(split);
  const std::vector<std::string> prints = fingerprints(all);
  EXPECT_EQ(std::set<std::string>(prints.begin(), prints.end()).size(),
            all.size());
}

// The identity is keyed on the path it is given, so a run from a
// subdirectory can key on the path from the repository root.
TEST(SuppressionIdentity, UsesTheGivenPath) {
  const Suppression s = directive(tools::tool_id("ruff"), "s.py", 1, "# noqa");
  EXPECT_EQ(suppression_identity(s, "sub/s.py"),
            suppression_identity(
                directive(tools::tool_id("ruff"), "sub/s.py", 9, "# noqa"),
                "sub/s.py"));
  EXPECT_NE(suppression_identity(s, "s.py"),
            suppression_identity(s, "sub/s.py"));
}

}  // namespace
}  // namespace hushtally::report
