// --stats and the listing of the same run must tell the same story: the
// totals are recounted here from the JSON report of the built binary.
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "support/run_binary.h"
#include "support/temp_tree.h"

namespace hushtally {
namespace {

using Json = nlohmann::json;
using testing::BinaryOptions;
using testing::run_binary;
using testing::TempTree;

// The status check doesn't stop the helper, so output that isn't valid JSON makes the parse throw,
// which also fails the calling test.
Json json_of(const std::vector<std::string>& args, const TempTree& tree) {
  BinaryOptions options;
  options.cwd = tree.root();
  const testing::BinaryRun run = run_binary(args, options);
  EXPECT_EQ(run.status, 0) << ::testing::PrintToString(run);
  return Json::parse(run.out);
}

// Works on tool and directory rows alike, checking on the way that each row's two parts make up
// its total. An empty array gives 0.
std::uint64_t sum_of(const Json& rows) {
  std::uint64_t sum = 0;
  for (const Json& row : rows) {
    EXPECT_EQ(row["total"].get<std::uint64_t>(),
              row["justified"].get<std::uint64_t>() +
                  row["unjustified"].get<std::uint64_t>());
    sum += row["total"].get<std::uint64_t>();
  }
  return sum;
}

TEST(StatsTotals, AddUpToTheReportOfTheSameRun) {
  TempTree tree({
      {"setup.py", "import os  # noqa: F401\n"},
      {"src/app/models.py",
       "import os  # noqa: F401\n"
       "v = load()  # type: ignore[attr-defined]  # stub, until 2020-01-01\n"
       "d = parse()  # noqa: E501,F401 # legacy\n"
       "e = x()  # noqa\n"},
      {"src/lib.rs",
       "#![allow(warnings)]\n#[allow(dead_code, clippy::all)]\nfn f() {}\n"},
      {"web/main.ts",
       "// eslint-disable-next-line no-console -- banner\nconsole.log(1);\n"
       "/* eslint-disable */\n// @ts-expect-error lag\nconst n: number = "
       "\"1\";\n"},
      {"scripts/deploy.sh",
       "#!/bin/sh\n# shellcheck disable=SC2086\necho $1\n"},
      {"ci.yml", "# wordwarden: ignore[a, b] why\nkey: 1\n"},
      {"notes.txt", "# noqa\n"},
  });
  for (const std::vector<std::string>& filter :
       {std::vector<std::string>{},
        {"--only", "unjustified"},
        {"--only", "blanket"},
        {"--tool", "ruff", "--tool", "rust"}}) {
    SCOPED_TRACE(::testing::Message() << filter.size() << " filter words");
    std::vector<std::string> args = filter;
    args.insert(args.end(), {"--format", "json"});
    const Json report = json_of(args, tree);
    args.push_back("--stats");
    const Json stats = json_of(args, tree);

    const Json& ignores = report["ignores"];
    const std::uint64_t count = ignores.size();
    EXPECT_GE(count, filter.empty() ? 12u : 3u);
    EXPECT_EQ(stats["suppressions"].get<std::uint64_t>(), count);
    EXPECT_EQ(stats["justified"].get<std::uint64_t>() +
                  stats["unjustified"].get<std::uint64_t>(),
              count);
    EXPECT_EQ(sum_of(stats["tools"]), count);
    EXPECT_EQ(sum_of(stats["directories"]), count);
    EXPECT_EQ(stats["files_scanned"].get<std::uint64_t>(), 6u);

    std::set<std::string> paths;
    std::map<std::string, std::uint64_t> per_tool;
    std::map<std::string, std::uint64_t> per_rule;
    for (const Json& s : ignores) {
      paths.insert(s["path"].get<std::string>());
      const std::string tool = s["tool"].get<std::string>();
      ++per_tool[tool];
      if (s["rules"].empty()) ++per_rule[tool + " *"];
      for (const Json& rule : s["rules"]) {
        ++per_rule[tool + " " + rule.get<std::string>()];
      }
    }
    EXPECT_EQ(stats["files_with_suppressions"].get<std::uint64_t>(),
              paths.size());
    std::map<std::string, std::uint64_t> tools_seen;
    for (const Json& row : stats["tools"]) {
      tools_seen[row["tool"].get<std::string>()] = row["total"];
    }
    EXPECT_EQ(tools_seen, per_tool);
    std::map<std::string, std::uint64_t> rules_seen;
    for (const Json& row : stats["rules"]) {
      const std::string rule =
          row["rule"].is_null() ? "*" : row["rule"].get<std::string>();
      rules_seen[row["tool"].get<std::string>() + " " + rule] = row["total"];
    }
    EXPECT_EQ(rules_seen, per_rule);
  }
}

}  // namespace
}  // namespace hushtally
