#include "report/github.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/failing_writer.h"
#include "tools/registry.h"
#include "util/text.h"

namespace hushtally::report {
namespace {

using model::Suppression;
using model::Tool;

// The default claims a job summary was written, so tests that don't pass one get the closing
// notice that mentions it.
std::string rendered(const model::Report& report,
                     const Locations& locations = {},
                     JobSummary summary = JobSummary::written) {
  util::StringWriter out;
  EXPECT_FALSE(render_github(report, locations, summary, out));
  return out.text();
}

// Splits on line feeds alone. The final line feed adds no empty entry, so the size equals the
// number of commands, and empty text gives an empty list.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

Suppression ruff_at(std::uint32_t line, std::optional<std::string> reason) {
  Suppression s;
  s.tool = tools::tool_id("ruff");
  s.rules = {"E501", "F401"};
  s.path = "src/app.py";
  s.line = line;
  s.end_line = line + 1;
  s.column = 12;
  s.reason = std::move(reason);
  return s;
}

TEST(RenderGithub, WarnsForUnjustifiedAndNotesJustifiedSuppressions) {
  model::Report report;
  report.ignores = {ruff_at(3, std::nullopt), ruff_at(5, "legacy"),
                    ruff_at(7, "")};
  report.ignores[1].rules.clear();
  report.ignores[1].tool = tools::tool_id("mypy");
  report.ignores[1].change = model::Change::justification_edited;
  report.ignores[2].change = model::Change::widened;
  report.ignores[2].newly_silenced = 40;
  report.ignores[2].suppressed = {7, std::nullopt};
  report.errors = {{"bad.py", "stream did not contain valid UTF-8"}};
  EXPECT_EQ(
      rendered(report, Locations("/repo", "sub")),
      "::warning file=sub/src/app.py,line=3,endLine=4,col=12,title=ruff "
      "E501%2C F401::ruff suppresses E501, F401 with no justification.\n"
      "::notice file=sub/src/app.py,line=5,endLine=6,col=12,title=mypy (all "
      "rules)::mypy suppresses all rules, justified as \"legacy\". The change "
      "edited its justification.\n"
      "::warning file=sub/src/app.py,line=7,endLine=8,col=12,title=ruff "
      "E501%2C F401::ruff suppresses E501, F401 with no justification. The "
      "change widened it by 40 lines: it now silences lines 7 to the end of "
      "the file.\n"
      "::error file=sub/bad.py,title=hushtally::could not be scanned: stream "
      "did not contain valid UTF-8\n");
  EXPECT_EQ(rendered({}), "");
}

TEST(GithubEscaping, NoScannedTextStartsAnotherCommand) {
  // Messages escape the percent sign and line breaks, and properties also escape ':' and ','. A
  // percent sign in the input has to be escaped too: "%0A" becomes "%250A", or the runner would
  // decode it into a line break.
  const struct {
    const char* input;
    const char* message;
    const char* property;
  } rows[] = {
      {"100%", "100%25", "100%25"},
      {"a\r\n::error::x", "a%0D%0A::error::x", "a%0D%0A%3A%3Aerror%3A%3Ax"},
      {"k=v,w:z", "k=v,w:z", "k=v%2Cw%3Az"},
      {"%0A", "%250A", "%250A"},
      {"tab\there", "tab\there", "tab\there"},
      // An escape would also make the output writer drop what follows it.
      {"esc\x1b]0;t\x07 c1\xc2\x9b del\x7f",
       "esc\xef\xbf\xbd]0;t\xef\xbf\xbd c1\xef\xbf\xbd del\xef\xbf\xbd",
       "esc\xef\xbf\xbd]0;t\xef\xbf\xbd c1\xef\xbf\xbd del\xef\xbf\xbd"},
      {"caf\xc3\xa9 \"q\"", "caf\xc3\xa9 \"q\"", "caf\xc3\xa9 \"q\""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.input);
    EXPECT_EQ(escape_github_message(row.input), row.message);
    EXPECT_EQ(escape_github_property(row.input), row.property);
  }
}

// Over every code point of the first planes' edges: no line break, no
// control, and in a property no ':' or ','; '%' only as an escape.
TEST(GithubEscaping, LeavesNothingTheRunnerWouldReadAsSyntax) {
  // The range below 0x800 covers the one- and two-byte characters, which include the C0 and C1
  // controls and all the characters the escapers treat as syntax.
  std::string text;
  for (char32_t c = 0; c < 0x800; ++c) util::append_utf8(text, c);
  for (const bool property : {false, true}) {
    const std::string out =
        property ? escape_github_property(text) : escape_github_message(text);
    for (std::size_t at = 0; at < out.size();) {
      const std::size_t start = at;
      const char32_t c = util::decode_at(out, at);
      // Tab is the one control allowed through. The offset printed on failure is that of the
      // character's first byte.
      EXPECT_FALSE(c < 0x20 && c != '\t') << start;
      EXPECT_FALSE(c >= 0x7F && c <= 0x9F) << start;
      if (property) {
        EXPECT_FALSE(c == ':' || c == ',') << start;
      }
      if (c == '%') {
        // Takes the percent sign and the two characters after it. A lone '%' near the end gives a
        // shorter string, which matches no escape and fails.
        const std::string escape = out.substr(start, 3);
        EXPECT_TRUE(escape == "%25" || escape == "%0D" || escape == "%0A" ||
                    escape == "%3A" || escape == "%2C")
            << escape;
      }
    }
  }
}

TEST(RenderGithub, HostileNamesStayOnOneCommandLine) {
  model::Report report;
  // Each field carries its own line break: one in the reason, one in the path and a carriage
  // return in the rule. The "::error::" in the reason stays readable because it is no longer at
  // the start of a line.
  Suppression s = ruff_at(1, "why\n::error::owned");
  s.path = "line\nfeed,a:b.py";
  s.rules = {"E5\r01"};
  report.ignores.push_back(s);
  const std::vector<std::string> lines = lines_of(rendered(report));
  // Stops the test here if there is no line, since the next check reads the first one.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0],
            "::notice file=line%0Afeed%2Ca%3Ab.py,line=1,endLine=2,col=12,"
            "title=ruff E5%0D01::ruff suppresses E5%0D01, justified as "
            "\"why%0A::error::owned\".");
}

// One row of the limit test: how many entries of each kind go in, how many annotations of each
// level must come out, and how the closing notice begins.
struct LimitCase {
  const char* name;
  std::size_t unjustified;
  std::size_t justified;
  std::size_t errors;
  std::size_t warnings_shown;
  std::size_t notices_shown;  // the closing notice not included
  std::size_t errors_shown;
  const char* closing;  // empty: none
  // Makes GoogleTest print the case's name in failure output instead of the bytes of the struct.
  friend void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }
};
class GithubLimits : public ::testing::TestWithParam<LimitCase> {};

// GitHub drops annotations past ten of a level in a step; the report keeps
// the first ones in report order and says what it left out.
TEST_P(GithubLimits, KeepTheFirstOfEachLevelAndCountTheRest) {
  const LimitCase& c = GetParam();
  model::Report report;
  std::uint32_t line = 1;
  // Interleaved, so report order decides which are kept.
  for (std::size_t i = 0; i < std::max(c.unjustified, c.justified); ++i) {
    if (i < c.unjustified) report.ignores.push_back(ruff_at(line++, {}));
    if (i < c.justified) report.ignores.push_back(ruff_at(line++, "ok"));
  }
  for (std::size_t i = 0; i < c.errors; ++i) {
    report.errors.push_back({"e" + std::to_string(i) + ".py", "bad"});
  }
  const std::vector<std::string> lines = lines_of(rendered(report));
  std::size_t warnings = 0;
  std::size_t notices = 0;
  std::size_t errors = 0;
  std::uint32_t last_line = 0;
  for (const std::string& text : lines) {
    if (text.starts_with("::warning ")) ++warnings;
    // Matching up to "file=" leaves out the closing notice, which starts with "::notice title=".
    if (text.starts_with("::notice file=")) ++notices;
    if (text.starts_with("::error ")) ++errors;
    const std::size_t at = text.find(",line=");
    // Scan errors and the closing notice have no line number to compare.
    if (at == std::string::npos || text.starts_with("::error")) continue;
    // The 6 skips ",line=", and stoul stops at the comma after the digits. The search cannot hit
    // ",endLine=", which differs after the comma.
    const std::uint32_t n =
        static_cast<std::uint32_t>(std::stoul(text.substr(at + 6)));
    // Left-out entries make gaps, so the numbers need only rise, not follow one another.
    EXPECT_GT(n, last_line) << "out of report order";
    last_line = n;
  }
  EXPECT_EQ(warnings, c.warnings_shown);
  EXPECT_EQ(notices, c.notices_shown);
  EXPECT_EQ(errors, c.errors_shown);
  const std::string closing = std::string(c.closing);
  if (closing.empty()) {
    // Nothing was left out, so a closing notice would be wrong. An empty list is allowed.
    EXPECT_FALSE(!lines.empty() && lines.back().starts_with("::notice title"));
  } else {
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(),
              "::notice title=hushtally::" + closing +
                  " not annotated: GitHub shows 10 annotations of each level "
                  "in a step. The job summary lists the suppressions, and "
                  "hushtally --format human prints every one.");
  }
  // The report's first suppression is the first annotation.
  if (c.unjustified > 0) {
    EXPECT_NE(lines[0].find(",line=1,"), std::string::npos) << lines[0];
  }
}

// A broken rule is an error, at its suppression, titled with the rule; the
// violations come before the scan errors and share their ten.
TEST(RenderGithub, ViolationsAreErrorsBeforeTheScanErrors) {
  model::Report report;
  for (std::uint32_t line = 1; line <= 3; ++line) {
    report.ignores.push_back(ruff_at(line, {}));
  }
  report.policy_rules = {{"why", "Every suppression gives a reason."}};
  for (std::size_t i = 0; i < 9; ++i) {
    report.violations.push_back({i % 3, 0, "No reason, 100%."});
  }
  report.errors = {{"a.py", "bad"}, {"b.py", "bad"}};
  const std::vector<std::string> lines = lines_of(rendered(report));
  ASSERT_EQ(lines.size(), 3u + 10u + 1u);
  EXPECT_EQ(lines[3],
            "::error file=src/app.py,line=1,endLine=2,col=12,title=why::No "
            "reason, 100%25.");
  EXPECT_EQ(lines[12],
            "::error file=a.py,title=hushtally::could not be "
            "scanned: bad");
  EXPECT_EQ(lines.back(),
            "::notice title=hushtally::1 more scan error is not annotated: "
            "GitHub shows 10 annotations of each level in a step. The job "
            "summary lists the suppressions, and hushtally --format human "
            "prints every one.");
  report.violations.resize(12, report.violations.front());
  EXPECT_EQ(lines_of(rendered(report)).back(),
            "::notice title=hushtally::2 more policy violations and 2 more "
            "scan errors are not annotated: GitHub shows 10 annotations of "
            "each level in a step. The job summary lists the suppressions, "
            "and hushtally --format human prints every one.");
}

TEST(RenderGithub, PointsAtTheJobSummaryOnlyWhenOneWasWritten) {
  model::Report report;
  // Eleven warnings are one over the limit, the least that brings out the closing notice.
  for (std::uint32_t line = 1; line <= 11; ++line) {
    report.ignores.push_back(ruff_at(line, {}));
  }
  const std::string without = rendered(report, {}, JobSummary::none);
  EXPECT_TRUE(without.ends_with(
      "in a step. hushtally --format human prints every one.\n"))
      << without;
  EXPECT_NE(rendered(report).find("in a step. The job summary lists the "
                                  "suppressions, and hushtally --format human "
                                  "prints every one.\n"),
            std::string::npos);
}

// The closing notice takes one of the ten notice places. With 11 unjustified and 10 justified, one
// warning and one notice are left out, hence "2 more". With 25 and 30, 15 warnings and 21 notices
// make 36. "Both" checks that suppressions and scan errors are counted apart, each with its own
// singular or plural.
INSTANTIATE_TEST_SUITE_P(
    Cases, GithubLimits,
    ::testing::Values(
        LimitCase{"AllFit", 10, 10, 10, 10, 10, 10, ""},
        LimitCase{"OneWarningTooMany", 11, 0, 0, 10, 0, 0,
                  "1 more suppression is"},
        LimitCase{"NoticesMakeRoomForTheClosingOne", 11, 10, 0, 10, 9, 0,
                  "2 more suppressions are"},
        LimitCase{"ManyOfEach", 25, 30, 0, 10, 9, 0,
                  "36 more suppressions are"},
        LimitCase{"ErrorsToo", 3, 0, 12, 3, 0, 10, "2 more scan errors are"},
        LimitCase{"Both", 12, 0, 11, 10, 0, 10,
                  "2 more suppressions and 1 more scan error are"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(RenderGithub, ReturnsTheWriteFailure) {
  model::Report report;
  report.ignores = {ruff_at(1, {})};
  // The writer refuses the first write, so the renderer has to hand that error back unchanged.
  testing::FailingWriter out(0, std::errc::io_error);
  EXPECT_EQ(render_github(report, Locations(), JobSummary::none, out),
            std::errc::io_error);
}

}  // namespace
}  // namespace hushtally::report
