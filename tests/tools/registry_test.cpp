/*
 * Checks that select_tools returns tools in one fixed order with duplicates dropped, reads an
 * empty filter as a request for the whole table, and hands out shared entries instead of copies.
 * It then pins which tools apply to each listed language. The helper ids reduces ToolInfo pointers
 * to enum values, so order can be compared by id.
 */
#include "tools/registry.h"

#include <gtest/gtest.h>

#include <vector>

namespace hushtally::tools {
namespace {

using model::Language;
using model::Tool;

std::vector<Tool> ids(const std::vector<const ToolInfo*>& tools) {
  std::vector<Tool> out;
  for (const ToolInfo* tool : tools) out.push_back(tool->id);
  return out;
}

TEST(SelectTools, KeepsToolOrderWhateverTheFilterOrder) {
  EXPECT_EQ(
      ids(select_tools({})),
      (std::vector<Tool>{Tool::eslint, Tool::biome, Tool::ruff,
                         Tool::typescript, Tool::mypy, Tool::pyright, Tool::ty,
                         Tool::rust, Tool::shellcheck, Tool::wordwarden}));
  EXPECT_EQ(ids(select_tools({Tool::shellcheck, Tool::eslint, Tool::eslint})),
            (std::vector<Tool>{Tool::eslint, Tool::shellcheck}));
  // Casting an index to Tool relies on the enumerators running from 0 to k_tool_count - 1 without
  // gaps.
  for (std::size_t i = 0; i < model::k_tool_count; ++i) {
    const auto tool = static_cast<Tool>(i);
    EXPECT_EQ(ids(select_tools({tool})), std::vector<Tool>{tool});
  }
}

TEST(SelectTools, SharesTheTable) {
  // The vectors hold pointers, so equality means the same ToolInfo objects, not equal contents.
  EXPECT_EQ(select_tools({}), select_tools({}));
  // Index 6 is the place of Tool::ty in the full order: eslint is 0, ruff 2, pyright 5.
  EXPECT_EQ(select_tools({Tool::ty}).front(), select_tools({})[6]);
}

TEST(Applies, FollowsTheLanguage) {
  struct Row {
    Language language;
    std::vector<Tool> tools;
  };
  const Row rows[] = {
      {Language::javascript,
       {Tool::eslint, Tool::biome, Tool::typescript, Tool::wordwarden}},
      {Language::typescript,
       {Tool::eslint, Tool::biome, Tool::typescript, Tool::wordwarden}},
      {Language::python,
       {Tool::ruff, Tool::mypy, Tool::pyright, Tool::ty, Tool::wordwarden}},
      {Language::rust, {Tool::rust, Tool::wordwarden}},
      {Language::shell, {Tool::shellcheck, Tool::wordwarden}},
      {Language::yaml, {Tool::wordwarden}},
      {Language::toml, {Tool::wordwarden}},
      {Language::other, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(static_cast<int>(row.language));
    std::vector<Tool> applying;
    // Tools are gathered in table order, so each row must list its tools in that order too.
    for (const ToolInfo* tool : select_tools({})) {
      if (applies(tool->id, row.language)) applying.push_back(tool->id);
    }
    EXPECT_EQ(applying, row.tools);
  }
}

}  // namespace
}  // namespace hushtally::tools
