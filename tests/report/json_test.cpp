#include "report/json.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "support/failing_writer.h"
#include "tools/registry.h"

namespace hushtally::report {
namespace {

using model::Change;
using model::Scope;
using model::Suppression;
using model::Tool;

// A std::error_code is true when it holds an error, so EXPECT_FALSE asserts success. The check is
// not fatal, so the text is returned even after a failure.
std::string rendered(const model::Report& report) {
  util::StringWriter out;
  EXPECT_FALSE(render_json(report, out));
  return out.text();
}

Suppression ruff_e501() {
  Suppression s;
  s.tool = tools::tool_id("ruff");
  s.rules = {"E501"};
  s.path = "src/app.py";
  s.line = 3;
  s.end_line = 3;
  s.column = 12;
  s.raw = "# noqa: E501";
  s.suppressed = {3, 3};
  return s;
}

TEST(RenderJson, EmptyReport) {
  EXPECT_EQ(rendered({}),
            "{\n"
            "  \"version\": 1,\n"
            "  \"ignores\": [],\n"
            "  \"errors\": []\n"
            "}\n");
}

TEST(RenderJson, OneSuppression) {
  model::Report report;
  report.ignores.push_back(ruff_e501());
  EXPECT_EQ(rendered(report),
            "{\n"
            "  \"version\": 1,\n"
            "  \"ignores\": [\n"
            "    {\n"
            "      \"tool\": \"ruff\",\n"
            "      \"category\": \"lint\",\n"
            "      \"scope\": \"line\",\n"
            "      \"rules\": [\n"
            "        \"E501\"\n"
            "      ],\n"
            "      \"reason\": null,\n"
            "      \"path\": \"src/app.py\",\n"
            "      \"line\": 3,\n"
            "      \"end_line\": 3,\n"
            "      \"column\": 12,\n"
            "      \"raw\": \"# noqa: E501\",\n"
            "      \"suppressed\": {\n"
            "        \"start_line\": 3,\n"
            "        \"end_line\": 3\n"
            "      }\n"
            "    }\n"
            "  ],\n"
            "  \"errors\": []\n"
            "}\n");
}

TEST(RenderJson, DiffRunWithOpenRangeEscapesAndErrors) {
  Suppression s;
  s.tool = tools::tool_id("mypy");
  s.scope = Scope::file;
  s.reason = "say \"hi\" \\ now\tand \x1b[2J";
  s.path = "src/caf\xc3\xa9.py";
  s.line = 1;
  s.end_line = 2;
  s.column = 4294967295u;
  s.raw = "# mypy: ignore-errors";
  s.suppressed = {1, std::nullopt};
  s.change = Change::justification_edited;
  model::Report report;
  report.ignores.push_back(s);
  report.errors.push_back({"bad.py", "stream did not contain valid UTF-8"});
  EXPECT_EQ(rendered(report),
            "{\n"
            "  \"version\": 1,\n"
            "  \"ignores\": [\n"
            "    {\n"
            "      \"tool\": \"mypy\",\n"
            "      \"category\": \"type\",\n"
            "      \"scope\": \"file\",\n"
            "      \"rules\": [],\n"
            "      \"reason\": \"say \\\"hi\\\" \\\\ now\\tand \\u001b[2J\",\n"
            "      \"path\": \"src/caf\xc3\xa9.py\",\n"
            "      \"line\": 1,\n"
            "      \"end_line\": 2,\n"
            "      \"column\": 4294967295,\n"
            "      \"raw\": \"# mypy: ignore-errors\",\n"
            "      \"suppressed\": {\n"
            "        \"start_line\": 1,\n"
            "        \"end_line\": null\n"
            "      },\n"
            "      \"change\": \"justification-edited\"\n"
            "    }\n"
            "  ],\n"
            "  \"errors\": [\n"
            "    {\n"
            "      \"path\": \"bad.py\",\n"
            "      \"message\": \"stream did not contain valid UTF-8\"\n"
            "    }\n"
            "  ]\n"
            "}\n");
}

TEST(RenderJson, ParsesBackToTheSameValues) {
  model::Report report;
  Suppression a = ruff_e501();
  a.rules = {"E501", "F401"};
  a.reason = "";
  a.change = Change::added;
  Suppression b = ruff_e501();
  b.path = "z.py";
  Suppression c = ruff_e501();
  c.change = Change::widened;
  c.newly_silenced = 7;
  Suppression d = ruff_e501();
  d.change = Change::covers_added_lines;
  d.newly_silenced = 2;
  report.ignores = {a, b, c, d};
  const auto doc = nlohmann::json::parse(rendered(report));
  ASSERT_EQ(doc["ignores"].size(), 4u);
  EXPECT_EQ(doc["ignores"][0]["rules"], nlohmann::json({"E501", "F401"}));
  EXPECT_EQ(doc["ignores"][0]["reason"], "");
  EXPECT_EQ(doc["ignores"][0]["change"], "added");
  EXPECT_FALSE(doc["ignores"][0].contains("newly_silenced"));
  EXPECT_FALSE(doc["ignores"][1].contains("change"));
  EXPECT_EQ(doc["ignores"][1]["path"], "z.py");
  EXPECT_EQ(doc["ignores"][2]["change"], "widened");
  EXPECT_EQ(doc["ignores"][2]["newly_silenced"], 7);
  EXPECT_EQ(doc["ignores"][3]["change"], "covers-added-lines");
  EXPECT_EQ(doc["ignores"][3]["newly_silenced"], 2);
}

TEST(RenderJson, StopsAtTheFirstWriteFailure) {
  model::Report report;
  // An entry takes roughly 300 bytes, so the whole report would be near 300,000. Staying under
  // 100,000 shows that output goes out in pieces and that rendering stops early, with a single
  // refused write.
  report.ignores.assign(1000, ruff_e501());
  testing::FailingWriter out(1, std::errc::no_space_on_device);
  EXPECT_EQ(render_json(report, out), std::errc::no_space_on_device);
  EXPECT_EQ(out.refused_writes(), 1);
  EXPECT_GT(out.text().size(), 0u);
  EXPECT_LT(out.text().size(), 100000u);
}

// Thousands of suppressions are laid out by several threads at once, in
// slices: the document is the one a single thread writes, whatever the
// slices' seams.
TEST(RenderJson, ThreadsWriteTheSameBytes) {
  model::Report report;
  // Just over two slices: the threads' slices and an empty one.
  for (std::uint32_t i = 0; i < 4500; ++i) {
    Suppression s = ruff_e501();
    s.line = i + 1;
    if (i % 3 == 0) s.rules.clear();
    if (i % 5 == 0) s.reason = "why \"" + std::to_string(i) + "\"\n";
    if (i % 7 == 0) s.change = Change::added;
    report.ignores.push_back(std::move(s));
  }
  report.errors.push_back({"bad.py", "stream did not contain valid UTF-8"});
  // And as many violations, which are laid out the same way.
  report.policy_rules = {{"r", "Every suppression gives a reason."}};
  for (std::size_t i = 0; i < 4500; ++i) {
    report.violations.push_back({i, 0, "No reason is given."});
  }
  const std::string one = rendered(report);
  EXPECT_EQ(nlohmann::json::parse(one)["violations"].size(), 4500u);
  for (const unsigned threads : {2u, 3u, 16u}) {
    util::StringWriter out;
    EXPECT_FALSE(render_json(report, out, threads));
    EXPECT_TRUE(out.text() == one) << threads;
  }
  EXPECT_EQ(nlohmann::json::parse(one)["ignores"].size(), 4500u);
  testing::FailingWriter failing(3, std::errc::no_space_on_device);
  EXPECT_EQ(render_json(report, failing, 4), std::errc::no_space_on_device);
}

}  // namespace
}  // namespace hushtally::report
