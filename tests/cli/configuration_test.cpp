#include "cli/configuration.h"

#include <gtest/gtest.h>

#include <string>

#include "support/git_repo.h"
#include "support/temp_tree.h"
#include "tools/registry.h"

namespace hushtally::cli {
namespace {

using testing::ScopedCwd;
using testing::TempTree;

constexpr const char* k_deny = "[[rule]]\nname = \"r\"\ndeny = true\n";

// The configuration a run in `dir` with `cli` uses, or the message of the
// error that stops it.
struct Outcome {
  std::optional<LoadedConfig> loaded;
  std::string error;
};

Outcome load_in(const std::filesystem::path& dir, const Cli& cli = {}) {
  ScopedCwd cwd(dir);
  auto loaded = load_config(cli);
  if (!loaded.ok()) return {std::nullopt, message_of(loaded.error())};
  return {std::move(loaded.value()), ""};
}

std::string shown_file(const Outcome& outcome) {
  if (!outcome.loaded) return "error: " + outcome.error;
  return outcome.loaded->file ? outcome.loaded->file->shown : "none";
}

TEST(LoadConfig, TheNearestFileUpToTheWorkTreesTop) {
  TempTree tree({{"repo/.git/HEAD", ""},
                 {"repo/hushtally.toml", k_deny},
                 {"repo/pkg/.hushtally.toml", k_deny},
                 {"repo/pkg/src/a.py", ""},
                 {"repo/other/b/", ""},
                 {"hushtally.toml", "not = [toml"}});
  EXPECT_EQ(shown_file(load_in(tree / "repo/pkg/src")), "../.hushtally.toml");
  EXPECT_EQ(shown_file(load_in(tree / "repo/other/b")), "../../hushtally.toml");
  const Outcome top = load_in(tree / "repo");
  EXPECT_EQ(shown_file(top), "hushtally.toml");
  ASSERT_TRUE(top.loaded && top.loaded->file);
  EXPECT_EQ(top.loaded->file->from_cwd, "");
  EXPECT_EQ(top.loaded->config.rules.size(), 1u);
}

// Outside a work tree nothing above the current directory belongs to the
// run: a stray file higher up is not read.
TEST(LoadConfig, OutsideAWorkTreeOnlyTheCurrentDirectory) {
  TempTree tree({{"hushtally.toml", k_deny}, {"sub/a.py", ""}});
  EXPECT_EQ(shown_file(load_in(tree / "sub")), "none");
  EXPECT_EQ(shown_file(load_in(tree.root())), "hushtally.toml");
}

TEST(LoadConfig, TwoFilesInOneDirectoryAreRefused) {
  TempTree tree({{"hushtally.toml", k_deny}, {".hushtally.toml", k_deny}});
  EXPECT_EQ(shown_file(load_in(tree.root())),
            "error: .hushtally.toml: both hushtally.toml and .hushtally.toml "
            "are in the current directory, and only one can be the "
            "configuration");
}

TEST(LoadConfig, ConfigNamesOneAndNoConfigReadsNone) {
  TempTree tree(
      {{"hushtally.toml", "[[rule]]\nname = 1\n"}, {"ci/policy.toml", k_deny}});
  Cli named;
  named.config = "ci/policy.toml";
  const Outcome outcome = load_in(tree.root(), named);
  EXPECT_EQ(shown_file(outcome), "ci/policy.toml");
  ASSERT_TRUE(outcome.loaded && outcome.loaded->file);
  EXPECT_EQ(outcome.loaded->file->from_cwd, "ci");
  named.config = "ci/missing.toml";
  EXPECT_EQ(shown_file(load_in(tree.root(), named)),
            "error: ci/missing.toml: cannot read the configuration: No such "
            "file or directory (os error 2)");
  Cli none;
  none.no_config = true;
  EXPECT_EQ(shown_file(load_in(tree.root(), none)), "none");
  // The malformed file found by default stops the run at its line.
  EXPECT_EQ(shown_file(load_in(tree.root())),
            "error: hushtally.toml:2:8: \"name\" in a rule must be a string, "
            "not an integer");
}

// A change is judged by the configuration of its base: one the change
// loosens, or removes, still applies, and the change is named.
TEST(LoadConfig, DiffReadsTheBaseRevisionsFile) {
  testing::HermeticGit hermetic;
  TempTree tree({{"sub/a.py", ""}, {"hushtally.toml", k_deny}});
  testing::git_init(tree.root());
  testing::git_commit_all(tree.root(), "base");
  tree.write("hushtally.toml", "gate = \"none\"\n");
  Cli cli;
  cli.diff = true;
  const Outcome base = load_in(tree / "sub", cli);
  ASSERT_TRUE(base.loaded && base.loaded->file) << base.error;
  EXPECT_EQ(base.loaded->file->source, ConfigFile::Source::base);
  EXPECT_EQ(base.loaded->file->shown.substr(7), ":hushtally.toml");
  EXPECT_EQ(base.loaded->file->from_cwd, "..");
  EXPECT_EQ(base.loaded->config.rules.size(), 1u);
  EXPECT_EQ(base.loaded->change_note,
            "This change edits hushtally.toml, the policy's configuration. "
            "This report applies it as the base revision has it; the change "
            "takes effect once merged.");

  cli.config_from_head = true;
  const Outcome head = load_in(tree / "sub", cli);
  ASSERT_TRUE(head.loaded && head.loaded->file) << head.error;
  EXPECT_EQ(head.loaded->file->source, ConfigFile::Source::disk);
  EXPECT_EQ(head.loaded->file->shown, "../hushtally.toml");
  EXPECT_TRUE(head.loaded->config.rules.empty());

  std::filesystem::remove(tree / "hushtally.toml");
  cli.config_from_head = false;
  const Outcome removed = load_in(tree.root(), cli);
  ASSERT_TRUE(removed.loaded && removed.loaded->file) << removed.error;
  EXPECT_EQ(removed.loaded->config.rules.size(), 1u);
  EXPECT_EQ(removed.loaded->change_note,
            "This change removes hushtally.toml, the policy's configuration. "
            "This report applies it as the base revision has it; the change "
            "takes effect once merged.");
}

TEST(LoadConfig, DiffReadsTheBaselineTheBaseNames) {
  testing::HermeticGit hermetic;
  const std::string held = "{\"version\": 1, \"entries\": []}\n";
  TempTree tree(
      {{"hushtally.toml", "baseline = \"b.json\"\n"}, {"b.json", held}});
  testing::git_init(tree.root());
  testing::git_commit_all(tree.root(), "base");
  tree.write("b.json", "changed");
  Cli cli;
  cli.diff = true;
  const Outcome outcome = load_in(tree.root(), cli);
  ASSERT_TRUE(outcome.loaded && outcome.loaded->baseline) << outcome.error;
  EXPECT_EQ(outcome.loaded->baseline->text, held);
  EXPECT_EQ(outcome.loaded->baseline->shown.substr(7), ":b.json");
  // A baseline the command line names is its own.
  cli.baseline = "b.json";
  const Outcome named = load_in(tree.root(), cli);
  ASSERT_TRUE(named.loaded);
  EXPECT_FALSE(named.loaded->baseline);
}

TEST(ApplyConfig, TheCommandLineWins) {
  auto config = policy::parse_config(
      "tools = [\"ruff\"]\nexclude = [\"vendor/\"]\nhidden = true\n"
      "baseline = \"b.json\"\ngithub-repo = \"octo/widgets\"\n"
      "gate = \"found\"\n");
  ASSERT_TRUE(config.ok());
  LoadedConfig loaded;
  loaded.file = ConfigFile{ConfigFile::Source::disk, "../hushtally.toml", "/w",
                           "..", std::nullopt};
  loaded.config = std::move(config.value());

  auto file_only = apply_config(Cli{}, loaded);
  ASSERT_TRUE(file_only.ok());
  EXPECT_EQ(file_only.value().tools,
            std::vector<model::Tool>{tools::tool_id("ruff")});
  EXPECT_EQ(file_only.value().exclude, std::vector<std::string>{"vendor/"});
  EXPECT_TRUE(file_only.value().hidden);
  EXPECT_EQ(file_only.value().baseline, "../b.json");
  EXPECT_EQ(file_only.value().github_repo, "octo/widgets");
  EXPECT_TRUE(file_only.value().fail_if_found);
  EXPECT_FALSE(file_only.value().fail_if_violations);

  Cli typed;
  typed.categories = {tools::Category::type};
  typed.exclude = {"!vendor/keep.py"};
  typed.baseline = "mine.json";
  typed.github_repo = "me/fork";
  typed.fail_if_violations = true;
  auto both = apply_config(typed, loaded);
  ASSERT_TRUE(both.ok());
  EXPECT_TRUE(both.value().tools.empty());  // --category chose the tools
  EXPECT_EQ(both.value().exclude,
            (std::vector<std::string>{"vendor/", "!vendor/keep.py"}));
  EXPECT_EQ(both.value().baseline, "mine.json");
  EXPECT_EQ(both.value().github_repo, "me/fork");
  EXPECT_FALSE(both.value().fail_if_found);
  EXPECT_TRUE(both.value().fail_if_violations);

  // --write-baseline starts a baseline: the file's is not read then.
  Cli writing;
  writing.write_baseline = "b.json";
  EXPECT_EQ(apply_config(writing, loaded).value().baseline, std::nullopt);
}

TEST(ApplyConfig, AFileWithoutAGateFailsOnViolations) {
  LoadedConfig loaded;
  loaded.file = ConfigFile{};
  auto applied = apply_config(Cli{}, loaded);
  ASSERT_TRUE(applied.ok());
  EXPECT_TRUE(applied.value().fail_if_violations);
  // Without a file nothing changes.
  EXPECT_EQ(apply_config(Cli{}, LoadedConfig{}).value(), Cli{});
}

TEST(ApplyConfig, ABadRepositoryNameIsTheFilesError) {
  auto config = policy::parse_config("\n\ngithub-repo = \"octo\"\n");
  ASSERT_TRUE(config.ok());
  LoadedConfig loaded;
  loaded.file = ConfigFile{ConfigFile::Source::disk, "hushtally.toml", "/w", "",
                           std::nullopt};
  loaded.config = std::move(config.value());
  auto applied = apply_config(Cli{}, loaded);
  ASSERT_FALSE(applied.ok());
  EXPECT_EQ(message_of(applied.error()),
            "hushtally.toml:3:1: \"github-repo\" is not an owner/repo name: "
            "expected owner/repo, got \"octo\"");
}

}  // namespace
}  // namespace hushtally::cli
