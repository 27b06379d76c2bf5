#include "report/sarif.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "report/findings.h"
#include "support/failing_writer.h"
#include "tools/registry.h"

namespace hushtally::report {
namespace {

using model::Change;
using model::Scope;
using model::Suppression;
using model::Tool;
using nlohmann::json;

json rendered(const model::Report& report) {
  util::StringWriter out;
  // Default Locations add no prefix, so the URIs in these tests are the suppression paths
  // themselves, percent-encoded.
  EXPECT_FALSE(render_sarif(report, Locations(), out));
  EXPECT_TRUE(out.text().ends_with("}\n"));
  return json::parse(out.text());
}

Suppression ruff_e501() {
  Suppression s;
  s.tool = tools::tool_id("ruff");
  s.rules = {"E501"};
  s.path = "src/app.py";
  s.line = 3;
  s.end_line = 4;
  s.column = 12;
  s.raw = "# noqa: E501";
  s.suppressed = {3, 3};
  return s;
}

TEST(RenderSarif, EmptyReportIsOneSuccessfulRunWithTheDriver) {
  const json log = rendered({});
  EXPECT_EQ(log["$schema"], std::string(k_sarif_schema));
  EXPECT_EQ(log["version"], "2.1.0");
  ASSERT_EQ(log["runs"].size(), 1u);
  const json& run = log["runs"][0];
  EXPECT_EQ(run["results"], json::array());
  EXPECT_EQ(run["columnKind"], "unicodeCodePoints");
  EXPECT_EQ(run["invocations"],
            json::parse(R"([{"executionSuccessful": true}])"));
  const json& driver = run["tool"]["driver"];
  EXPECT_EQ(driver["name"], "hushtally");
  EXPECT_EQ(driver["version"], HUSHTALLY_VERSION);
  ASSERT_EQ(driver["rules"].size(), tools::k_tool_count);
  for (const tools::ToolInfo& tool : tools::k_tools) {
    const json& rule = driver["rules"][tool.id.row()];
    EXPECT_EQ(rule["id"], std::string(tool.name));
    EXPECT_EQ(rule["properties"]["tags"],
              json::array({std::string(tools::name_of(tool.category))}));
  }
  EXPECT_EQ(driver["rules"][tools::tool_id("mypy").row()]["properties"],
            json::parse(R"({"tags": ["type"]})"));
}

TEST(RenderSarif, OneResultPerSuppressionWithItsFields) {
  model::Report report;
  report.ignores.push_back(ruff_e501());
  Suppression blanket = ruff_e501();
  blanket.tool = tools::tool_id("eslint");
  blanket.scope = Scope::block;
  blanket.rules.clear();
  blanket.reason = "generated";
  blanket.path = "web/app.js";
  blanket.suppressed = {1, std::nullopt};
  report.ignores.push_back(blanket);
  const json results = rendered(report)["runs"][0]["results"];
  ASSERT_EQ(results.size(), 2u);
  json expected = json::parse(R"({
    "ruleId": "ruff",
    "ruleIndex": 2,
    "level": "note",
    "message": {"text": "ruff suppresses E501 with no justification."},
    "locations": [{"physicalLocation": {
      "artifactLocation": {"uri": "src/app.py", "uriBaseId": "%SRCROOT%"},
      "region": {"startLine": 3, "startColumn": 12, "endLine": 4}}}],
    "properties": {"scope": "line", "rules": ["E501"], "reason": null,
      "suppressed": {"start_line": 3, "end_line": 3}, "raw": "# noqa: E501"}
  })");
  expected["partialFingerprints"][std::string(k_fingerprint_key)] =
      fingerprint_of(report.ignores[0], "src/app.py");
  EXPECT_EQ(results[0], expected);
  EXPECT_EQ(results[1]["ruleId"], "eslint");
  EXPECT_EQ(results[1]["ruleIndex"], 0);
  EXPECT_EQ(results[1]["message"]["text"],
            "eslint suppresses all rules, justified as \"generated\".");
  EXPECT_EQ(results[1]["properties"], json::parse(R"({
    "scope": "block", "rules": [], "reason": "generated",
    "suppressed": {"start_line": 1, "end_line": null}, "raw": "# noqa: E501"
  })"));
  EXPECT_NE(results[0]["partialFingerprints"],
            results[1]["partialFingerprints"]);
}

TEST(RenderSarif, DiffChangesBecomeBaselineStates) {
  model::Report report;
  report.ignores = {ruff_e501(), ruff_e501(), ruff_e501(), ruff_e501()};
  report.ignores[0].change = Change::added;
  report.ignores[1].change = Change::justification_edited;
  report.ignores[2].change = Change::widened;
  report.ignores[2].newly_silenced = 3;
  report.ignores[3].change = Change::covers_added_lines;
  report.ignores[3].newly_silenced = 1;
  const json results = rendered(report)["runs"][0]["results"];
  EXPECT_EQ(results[0]["baselineState"], "new");
  EXPECT_EQ(results[1]["baselineState"], "updated");
  EXPECT_EQ(results[2]["baselineState"], "updated");
  EXPECT_EQ(results[3]["baselineState"], "updated");
  // The message says which.
  EXPECT_NE(results[2]["message"]["text"].get<std::string>().find(
                "The change widened it by 3 lines"),
            std::string::npos);
  EXPECT_NE(results[3]["message"]["text"].get<std::string>().find(
                "It silences 1 line the change added."),
            std::string::npos);
  report.ignores[0].change.reset();
  EXPECT_FALSE(
      rendered(report)["runs"][0]["results"][0].contains("baselineState"));
}

TEST(RenderSarif, ScanErrorsAreErrorNotificationsOfAFailedInvocation) {
  model::Report report;
  report.ignores.push_back(ruff_e501());
  // The same error appears twice on purpose: both must be reported, with no merging of duplicates.
  report.errors = {{"bad file.py", "stream did not contain valid UTF-8"},
                   {"bad file.py", "stream did not contain valid UTF-8"}};
  const json invocation = rendered(report)["runs"][0]["invocations"][0];
  EXPECT_EQ(invocation["executionSuccessful"], false);
  // The message keeps the path as it is, while the URI has its space encoded as %20.
  const json expected = json::parse(R"({
    "level": "error",
    "message": {"text": "bad file.py: stream did not contain valid UTF-8"},
    "locations": [{"physicalLocation": {"artifactLocation":
      {"uri": "bad%20file.py", "uriBaseId": "%SRCROOT%"}}}]
  })");
  EXPECT_EQ(invocation["toolExecutionNotifications"],
            json::array({expected, expected}));
}

// Reading the text back must give every byte of the scanned data.
TEST(RenderSarif, ScannedTextSurvivesExactly) {
  Suppression s = ruff_e501();
  s.reason = "quote \" backslash \\ tab \t escape \x1b[31m nul";
  // The NUL is appended separately because a string built from a literal would end at it.
  s.reason->push_back('\0');
  s.raw = "# noqa: E501 \xe2\x80\x94 \x7f";
  s.rules = {"E\"5\\01"};
  model::Report report;
  report.ignores.push_back(s);
  const json result = rendered(report)["runs"][0]["results"][0];
  EXPECT_EQ(result["properties"]["reason"], *s.reason);
  EXPECT_EQ(result["properties"]["raw"], s.raw);
  EXPECT_EQ(result["properties"]["rules"][0], s.rules[0]);
  // The message repeats the rule and the reason, so it has to survive the escaping just as the
  // properties do.
  EXPECT_EQ(result["message"]["text"], finding_message(s));
}

// A percent sign already in a file name is encoded again: "a%20b" becomes "a%2520b", which decodes
// back to the real name. An unencoded "#" or "?" would start a fragment or a query. Absolute paths
// become file URIs and are not marked relative.
TEST(ArtifactUri, PercentEncodesARelativeReference) {
  const struct {
    const char* path;
    const char* uri;
    bool relative;
  } rows[] = {
      {"src/app.py", "src/app.py", true},
      {"my dir/caf\xc3\xa9.py", "my%20dir/caf%C3%A9.py", true},
      {"a%20b#c?d.py", "a%2520b%23c%3Fd.py", true},
      // A colon would make the first segment read as a scheme.
      {"c:/x.py", "c%3A/x.py", true},
      {"/srv/repo/a b.py", "file:///srv/repo/a%20b.py", false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.path);
    const ArtifactUri artifact = artifact_uri(row.path);
    EXPECT_EQ(artifact.uri, row.uri);
    EXPECT_EQ(artifact.relative, row.relative);
  }
}

TEST(RenderSarif, StopsAtTheFirstWriteFailure) {
  model::Report report;
  report.ignores.assign(2000, ruff_e501());
  testing::FailingWriter out(1, std::errc::no_space_on_device);
  EXPECT_EQ(render_sarif(report, Locations(), out),
            std::errc::no_space_on_device);
  // A count of one proves that the renderer gave up after the first refused write and did not go
  // on sending the rest of the 2000 results.
  EXPECT_EQ(out.refused_writes(), 1);
}

}  // namespace
}  // namespace hushtally::report
