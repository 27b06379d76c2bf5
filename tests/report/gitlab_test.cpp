#include "report/gitlab.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "report/findings.h"
#include "support/failing_writer.h"
#include "tools/registry.h"

namespace hushtally::report {
namespace {

using model::Suppression;
using model::Tool;

std::string rendered(const model::Report& report) {
  util::StringWriter out;
  EXPECT_FALSE(render_gitlab(report, Locations(), out));
  return out.text();
}

Suppression ruff_e501(std::uint32_t line) {
  Suppression s;
  s.tool = tools::tool_id("ruff");
  s.rules = {"E501"};
  s.path = "src/app.py";
  s.line = line;
  s.end_line = line;
  s.column = 12;
  s.raw = "# noqa: E501";
  s.suppressed = {line, line};
  return s;
}

TEST(RenderGitlab, EmptyReportIsAnEmptyArray) {
  model::Report report;
  // A scan error yields no finding here, and the output must still be a valid JSON array.
  report.errors = {{"bad.py", "unreadable"}};
  EXPECT_EQ(rendered(report), "[]\n");
}

TEST(RenderGitlab, OneFindingPerSuppression) {
  model::Report report;
  report.ignores.push_back(ruff_e501(3));
  EXPECT_EQ(rendered(report),
            "[\n"
            "  {\n"
            "    \"description\": \"ruff suppresses E501 with no "
            "justification.\",\n"
            "    \"check_name\": \"ruff\",\n"
            "    \"fingerprint\": \"" +
                fingerprint_of(report.ignores[0], "src/app.py") +
                "\",\n"
                "    \"severity\": \"info\",\n"
                "    \"location\": {\n"
                "      \"path\": \"src/app.py\",\n"
                "      \"lines\": {\n"
                "        \"begin\": 3\n"
                "      }\n"
                "    }\n"
                "  }\n"
                "]\n");
}

TEST(RenderGitlab, TwinDirectivesGetDistinctFingerprints) {
  model::Report report;
  report.ignores = {ruff_e501(3), ruff_e501(8)};
  // The accent and the quotes test the path's encoding: after parsing it must equal the original
  // bytes.
  report.ignores[1].path = "src/caf\xc3\xa9 \"x\".py";
  report.ignores.push_back(ruff_e501(9));
  // Twins are told apart only by their occurrence number, so numbering has to come before
  // rendering. Entries 0 and 2 share path and text and would otherwise get the same fingerprint.
  number_occurrences(report.ignores);
  const nlohmann::json findings = nlohmann::json::parse(rendered(report));
  ASSERT_EQ(findings.size(), 3u);
  EXPECT_EQ(findings[1]["location"]["path"], report.ignores[1].path);
  EXPECT_NE(findings[0]["fingerprint"], findings[2]["fingerprint"]);
}

TEST(RenderGitlab, StopsAtTheFirstWriteFailure) {
  model::Report report;
  report.ignores.assign(2000, ruff_e501(1));
  testing::FailingWriter out(0, std::errc::io_error);
  EXPECT_EQ(render_gitlab(report, Locations(), out), std::errc::io_error);
}

}  // namespace
}  // namespace hushtally::report
