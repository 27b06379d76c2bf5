#include "report/findings.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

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
  Suppression two_rules = directive(Tool::ruff, "a.py", 1, "# noqa");
  two_rules.rules = {"E501", "F401"};
  Suppression blanket = directive(Tool::mypy, "a.py", 1, "# type: ignore");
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

TEST(Fingerprints, AreLowerHexDigests) {
  const std::vector<std::string> prints =
      fingerprints({directive(Tool::ruff, "a.py", 1, "# noqa")});
  ASSERT_EQ(prints.size(), 1u);
  EXPECT_EQ(prints[0].size(), 32u);
  EXPECT_EQ(prints[0].find_first_not_of("0123456789abcdef"), std::string::npos);
}

// The same directives, moved down a few lines and re-indented inside, keep
// their fingerprints; two identical ones in one file still differ.
TEST(Fingerprints, IgnoreLinesAndWhitespaceButKeepTwinsApart) {
  const std::vector<Suppression> before = {
      directive(Tool::eslint, "a.js", 3, "/* eslint-disable\n   no-var */"),
      directive(Tool::ruff, "a.py", 5, "# noqa: E501"),
      directive(Tool::ruff, "a.py", 9, "# noqa: E501"),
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

TEST(Fingerprints, DifferForEveryIdentifyingField) {
  const Suppression base = directive(Tool::ruff, "a.py", 1, "# noqa: E501");
  std::vector<Suppression> all = {base};
  all.push_back(directive(Tool::mypy, "a.py", 1, "# noqa: E501"));
  all.push_back(directive(Tool::ruff, "b.py", 1, "# noqa: E501"));
  all.push_back(directive(Tool::ruff, "a.py", 1, "# noqa: E502"));
  all.push_back(directive(Tool::ruff, "a.py", 1, "# noqa:E501"));
  // Field boundaries cannot slide: path "a.p" + raw "y..." is another key.
  all.push_back(directive(Tool::ruff, "a.p", 1, "y# noqa: E501"));
  const std::vector<std::string> prints = fingerprints(all);
  EXPECT_EQ(std::set<std::string>(prints.begin(), prints.end()).size(),
            all.size());
}

}  // namespace
}  // namespace hushtally::report
