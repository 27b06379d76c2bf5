#include "tools/registry.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace hushtally::tools {
namespace {

using model::Language;

std::vector<std::string_view> names(const std::vector<const ToolInfo*>& tools) {
  std::vector<std::string_view> out;
  for (const ToolInfo* tool : tools) out.push_back(tool->name);
  return out;
}

TEST(ToolTable, NamesEachRowOnceAndNumbersItByItsPlace) {
  std::set<std::string_view> seen;
  for (std::size_t i = 0; i < k_tools.size(); ++i) {
    const ToolInfo& tool = k_tools[i];
    SCOPED_TRACE(tool.name);
    EXPECT_EQ(tool.id.row(), i);
    EXPECT_TRUE(seen.insert(tool.name).second);
    EXPECT_EQ(tool_named(tool.name), tool.id);
    EXPECT_NE(tool.scanner, nullptr);
    EXPECT_FALSE(tool.help.empty());
  }
  EXPECT_EQ(tool_named("ESLint"), std::nullopt);
  EXPECT_EQ(tool_named(""), std::nullopt);
  EXPECT_EQ(tool_named("ruff"), tool_id("ruff"));
}

TEST(SelectTools, KeepsTableOrderWhateverTheSelectionOrder) {
  EXPECT_EQ(names(select_tools({})),
            (std::vector<std::string_view>{"eslint",       "biome",
                                           "ruff",         "typescript",
                                           "oxlint",       "deno",
                                           "tslint",       "stylelint",
                                           "svelte",       "istanbul",
                                           "c8",           "mypy",
                                           "pyright",      "ty",
                                           "pylint",       "bandit",
                                           "coverage",     "pyre",
                                           "rust",         "java",
                                           "spotbugs",     "pmd",
                                           "checkstyle",   "kotlin",
                                           "csharp",       "resharper",
                                           "swiftlint",    "shellcheck",
                                           "clang-tidy",   "cppcheck",
                                           "gcc",          "clang",
                                           "msvc",         "golangci-lint",
                                           "staticcheck",  "gosec",
                                           "revive",       "sonarqube",
                                           "rubocop",      "standard",
                                           "sorbet",       "phpcs",
                                           "phpstan",      "psalm",
                                           "hadolint",     "tflint",
                                           "tfsec",        "trivy",
                                           "checkov",      "yamllint",
                                           "ansible-lint", "markdownlint",
                                           "sqlfluff",     "semgrep",
                                           "gitleaks",     "detect-secrets",
                                           "trufflehog",   "wordwarden"}));
  EXPECT_EQ(names(select_tools({{tool_id("shellcheck"), tool_id("eslint"),
                                 tool_id("eslint")}})),
            (std::vector<std::string_view>{"eslint", "shellcheck"}));
  for (const ToolInfo& tool : k_tools) {
    EXPECT_EQ(select_tools({{tool.id}}), std::vector<const ToolInfo*>{&tool});
  }
}

TEST(SelectTools, TakesTheToolsOfEachCategoryAndTheNamedOnesTogether) {
  EXPECT_EQ(
      names(select_tools({{}, {Category::type}})),
      (std::vector<std::string_view>{"typescript", "mypy", "pyright", "ty",
                                     "pyre", "sorbet", "phpstan", "psalm"}));
  EXPECT_EQ(names(select_tools(
                {{tool_id("shellcheck"), tool_id("ty")}, {Category::type}})),
            (std::vector<std::string_view>{"typescript", "mypy", "pyright",
                                           "ty", "pyre", "shellcheck", "sorbet",
                                           "phpstan", "psalm"}));
  EXPECT_EQ(names(select_tools({{}, {Category::coverage}})),
            (std::vector<std::string_view>{"istanbul", "c8", "coverage"}));
  EXPECT_EQ(names(select_tools({{}, {Category::format}})),
            std::vector<std::string_view>{"prettier"});
  // A category no tool is of selects none, not every tool.
  const ToolInfo lint_only[] = {k_tools[0]};
  EXPECT_TRUE(select_tools({{}, {Category::coverage}}, lint_only).empty());
}

// A formatter's rows are left out until a tool or a category asks for them.
TEST(SelectTools, LeavesOutWhatRunsOnlyWhenAskedFor) {
  const ToolInfo table[] = {
      {.id = model::Tool(0), .name = "lint"},
      {.id = model::Tool(1), .name = "formatter", .category = Category::format},
      {.id = model::Tool(2), .name = "off", .by_default = false},
  };
  EXPECT_EQ(names(select_tools({}, table)),
            std::vector<std::string_view>{"lint"});
  EXPECT_EQ(names(select_tools({{}, {Category::format}}, table)),
            std::vector<std::string_view>{"formatter"});
  EXPECT_EQ(names(select_tools({{model::Tool(2)}, {Category::format}}, table)),
            (std::vector<std::string_view>{"formatter", "off"}));
  EXPECT_EQ(names(select_tools({{}, {Category::lint}}, table)),
            (std::vector<std::string_view>{"lint", "off"}));
}

TEST(SelectTools, SharesTheTable) {
  EXPECT_EQ(select_tools({}), select_tools({}));
  EXPECT_EQ(select_tools({{tool_id("ty")}}).front(),
            &k_tools[tool_id("ty").row()]);
}

TEST(Applies, FollowsTheLanguage) {
  struct Row {
    Language language;
    std::vector<std::string_view> tools;
  };
  // Checkov, Semgrep and the secret detectors read every file.
  const Row rows[] = {
      {Language::javascript,
       {"eslint", "biome", "typescript", "oxlint", "deno", "tslint", "istanbul",
        "c8", "prettier", "sonarqube", "checkov", "semgrep", "gitleaks",
        "detect-secrets", "trufflehog", "wordwarden"}},
      {Language::typescript,
       {"eslint", "biome", "typescript", "oxlint", "deno", "tslint", "istanbul",
        "c8", "prettier", "sonarqube", "checkov", "semgrep", "gitleaks",
        "detect-secrets", "trufflehog", "wordwarden"}},
      {Language::python,
       {"ruff", "mypy", "pyright", "ty", "pylint", "bandit", "coverage", "pyre",
        "sonarqube", "checkov", "semgrep", "gitleaks", "detect-secrets",
        "trufflehog", "wordwarden"}},
      {Language::rust,
       {"rust", "sonarqube", "checkov", "semgrep", "gitleaks", "detect-secrets",
        "trufflehog", "wordwarden"}},
      {Language::shell,
       {"shellcheck", "sonarqube", "checkov", "semgrep", "gitleaks",
        "detect-secrets", "trufflehog", "wordwarden"}},
      {Language::yaml,
       {"prettier", "sonarqube", "tfsec", "trivy", "checkov", "yamllint",
        "ansible-lint", "semgrep", "gitleaks", "detect-secrets", "trufflehog",
        "wordwarden"}},
      {Language::toml,
       {"sonarqube", "checkov", "semgrep", "gitleaks", "detect-secrets",
        "trufflehog", "wordwarden"}},
      {Language::dockerfile,
       {"sonarqube", "hadolint", "tfsec", "trivy", "checkov", "semgrep",
        "gitleaks", "detect-secrets", "trufflehog", "wordwarden"}},
      {Language::hcl,
       {"sonarqube", "tflint", "tfsec", "trivy", "checkov", "semgrep",
        "gitleaks", "detect-secrets", "trufflehog", "wordwarden"}},
      {Language::markdown,
       {"sonarqube", "checkov", "markdownlint", "semgrep", "gitleaks",
        "detect-secrets", "trufflehog", "wordwarden"}},
      {Language::sql,
       {"sonarqube", "checkov", "sqlfluff", "semgrep", "gitleaks",
        "detect-secrets", "trufflehog", "wordwarden"}},
      {Language::java,
       {"java", "spotbugs", "pmd", "checkstyle", "sonarqube", "checkov",
        "semgrep", "gitleaks", "detect-secrets", "trufflehog", "wordwarden"}},
      {Language::kotlin,
       {"kotlin", "sonarqube", "checkov", "semgrep", "gitleaks",
        "detect-secrets", "trufflehog", "wordwarden"}},
      {Language::scala,
       {"sonarqube", "checkov", "semgrep", "gitleaks", "detect-secrets",
        "trufflehog", "wordwarden"}},
      {Language::c,
       {"clang-tidy", "cppcheck", "gcc", "clang", "msvc", "sonarqube",
        "checkov", "semgrep", "gitleaks", "detect-secrets", "trufflehog",
        "wordwarden"}},
      {Language::cpp,
       {"clang-tidy", "cppcheck", "gcc", "clang", "msvc", "sonarqube",
        "checkov", "semgrep", "gitleaks", "detect-secrets", "trufflehog",
        "wordwarden"}},
      {Language::objc,
       {"clang-tidy", "gcc", "clang", "sonarqube", "checkov", "semgrep",
        "gitleaks", "detect-secrets", "trufflehog", "wordwarden"}},
      {Language::go,
       {"golangci-lint", "staticcheck", "gosec", "revive", "sonarqube",
        "checkov", "semgrep", "gitleaks", "detect-secrets", "trufflehog",
        "wordwarden"}},
      {Language::css,
       {"stylelint", "prettier", "sonarqube", "checkov", "semgrep", "gitleaks",
        "detect-secrets", "trufflehog", "wordwarden"}},
      {Language::scss,
       {"stylelint", "prettier", "sonarqube", "checkov", "semgrep", "gitleaks",
        "detect-secrets", "trufflehog", "wordwarden"}},
      {Language::less,
       {"stylelint", "prettier", "sonarqube", "checkov", "semgrep", "gitleaks",
        "detect-secrets", "trufflehog", "wordwarden"}},
      {Language::sass,
       {"stylelint", "sonarqube", "checkov", "semgrep", "gitleaks",
        "detect-secrets", "trufflehog", "wordwarden"}},
      {Language::vue,
       {"eslint", "biome", "typescript", "oxlint", "stylelint", "prettier",
        "sonarqube", "checkov", "semgrep", "gitleaks", "detect-secrets",
        "trufflehog", "wordwarden"}},
      {Language::svelte,
       {"eslint", "biome", "typescript", "oxlint", "stylelint", "svelte",
        "prettier", "sonarqube", "checkov", "semgrep", "gitleaks",
        "detect-secrets", "trufflehog", "wordwarden"}},
      {Language::astro,
       {"eslint", "biome", "typescript", "oxlint", "stylelint", "prettier",
        "sonarqube", "checkov", "semgrep", "gitleaks", "detect-secrets",
        "trufflehog", "wordwarden"}},
      {Language::ruby,
       {"sonarqube", "rubocop", "standard", "sorbet", "checkov", "semgrep",
        "gitleaks", "detect-secrets", "trufflehog", "wordwarden"}},
      {Language::php,
       {"sonarqube", "phpcs", "phpstan", "psalm", "checkov", "semgrep",
        "gitleaks", "detect-secrets", "trufflehog", "wordwarden"}},
      {Language::notebook,
       {"ruff", "mypy", "pyright", "ty", "pylint", "bandit", "coverage", "pyre",
        "sonarqube", "checkov", "semgrep", "gitleaks", "detect-secrets",
        "trufflehog", "wordwarden"}},
      {Language::csharp,
       {"csharp", "resharper", "sonarqube", "checkov", "semgrep", "gitleaks",
        "detect-secrets", "trufflehog", "wordwarden"}},
      {Language::swift,
       {"swiftlint", "sonarqube", "checkov", "semgrep", "gitleaks",
        "detect-secrets", "trufflehog", "wordwarden"}},
      {Language::other, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(static_cast<int>(row.language));
    std::vector<std::string_view> applying;
    for (const ToolInfo& tool : k_tools) {
      if (applies(tool.id, row.language)) applying.push_back(tool.name);
    }
    EXPECT_EQ(applying, row.tools);
  }
}

TEST(SilencesWholeTool, ReadsTheRowsNames) {
  EXPECT_TRUE(silences_whole_tool(tool_id("rust"), "warnings"));
  EXPECT_TRUE(silences_whole_tool(tool_id("rust"), "clippy::all"));
  EXPECT_TRUE(silences_whole_tool(tool_id("biome"), "lint"));
  EXPECT_TRUE(silences_whole_tool(tool_id("staticcheck"), "*"));
  EXPECT_FALSE(silences_whole_tool(tool_id("staticcheck"), "SA*"));
  EXPECT_FALSE(silences_whole_tool(tool_id("biome"), "warnings"));
  EXPECT_FALSE(silences_whole_tool(tool_id("rust"), "clippy::pedantic"));
  EXPECT_FALSE(silences_whole_tool(tool_id("eslint"), "lint"));
  EXPECT_TRUE(silences_whole_tool(tool_id("java"), "all"));
  EXPECT_TRUE(silences_whole_tool(tool_id("java"), "PMD"));
  EXPECT_FALSE(silences_whole_tool(tool_id("java"), "PMD.UnusedLocalVariable"));
  EXPECT_TRUE(silences_whole_tool(tool_id("kotlin"), "warnings"));
  EXPECT_TRUE(silences_whole_tool(tool_id("kotlin"), "ktlint"));
  EXPECT_FALSE(silences_whole_tool(tool_id("kotlin"), "ktlint:standard"));
  EXPECT_TRUE(silences_whole_tool(tool_id("trivy"), "*"));
  EXPECT_TRUE(silences_whole_tool(tool_id("tfsec"), "*"));
  EXPECT_TRUE(silences_whole_tool(tool_id("tflint"), "all"));
  EXPECT_TRUE(silences_whole_tool(tool_id("resharper"), "All"));
  EXPECT_TRUE(silences_whole_tool(tool_id("swiftlint"), "all"));
  EXPECT_FALSE(silences_whole_tool(tool_id("swiftlint"), "All"));
}

}  // namespace
}  // namespace hushtally::tools
