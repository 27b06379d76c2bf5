#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "diff/classify.h"

namespace hushtally::diff {
namespace {

model::Suppression setting(std::string rule, std::vector<std::string> files,
                           std::optional<std::string> reason = {}) {
  model::Suppression s;
  s.tool = tools::tool_id("ruff");
  s.scope = model::Scope::config;
  s.rules = {rule};
  s.raw = "tool.ruff.lint.per-file-ignores = \"" + rule + "\"";
  s.files = std::move(files);
  s.reason = std::move(reason);
  return s;
}

TEST(JudgeSettings, ByWhatTheySwitchOffNotByLine) {
  const std::vector<model::Suppression> before = {
      setting("S101", {"tests/unit/**"}), setting("D100", {"docs/*.py"}),
      setting("E501", {}), setting("T201", {"a/**"}, "old"),
      setting("F401", {"pkg.*"})};
  const std::vector<model::Suppression> now = {
      setting("S101", {"tests/**"}),         // widened
      setting("D100", {"docs/*.py"}),        // as it was
      setting("E501", {"x.py"}),             // narrowed
      setting("T201", {"a/**"}, "new"),      // reason edited
      setting("W291", {}),                   // added
      setting("D100", {"docs/*.py"}),        // a second one: added
      setting("F401", {"pkg.sub", "pkg.*"})  // within the old pattern
  };
  std::vector<const model::Suppression*> pointers;
  for (const auto& s : now) pointers.push_back(&s);
  const auto judged = judge_settings(pointers, before);
  ASSERT_EQ(judged.size(), now.size());
  EXPECT_EQ(judged[0]->change, model::Change::widened);
  EXPECT_FALSE(judged[1]);
  EXPECT_FALSE(judged[2]);
  EXPECT_EQ(judged[3]->change, model::Change::justification_edited);
  EXPECT_EQ(judged[4]->change, model::Change::added);
  EXPECT_EQ(judged[5]->change, model::Change::added);
  EXPECT_FALSE(judged[6]);
}

}  // namespace
}  // namespace hushtally::diff
