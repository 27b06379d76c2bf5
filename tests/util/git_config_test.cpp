/*
 * Tests how the path of Git's excludes file is found. The first tests cover the parts: reading the
 * setting from one text, listing configuration files from the environment, and reading Git's
 * booleans. The later ones run configured_excludes_file over an ordered list of files, with
 * Configs serving their contents from memory through a callback, so precedence, includes,
 * conditions and read failures are checked without touching the disk.
 */
#include "util/git_config.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/git_repo.h"

namespace hushtally::util {
namespace {

TEST(ExcludesFileSetting, ReadsGitConfigSyntax) {
  // This home replaces a lone "~" or a leading "~/"; "~other/x" comes back as written.
  const std::optional<std::string> home = "/home/me";
  struct Case {
    const char* config;
    std::optional<std::string> expected;
  };
  // Outside quotes, "#" or ";" starts a note and the blanks before it are dropped, but the two
  // inner spaces of "/a  b" stay. A backslash at the end of a line joins it to the next, giving
  // "/a/b". A key without "=" leaves the earlier value in place, and an unknown escape such as \q
  // yields no setting.
  const Case cases[] = {
      {"[core]\n\texcludesFile = /x/ignore\n", "/x/ignore"},
      {"[CORE]\nEXCLUDESFILE=/x\n", "/x"},
      {"[core]\nexcludesfile = ~/ignore\n", "/home/me/ignore"},
      {"[core]\nexcludesfile = ~\n", "/home/me"},
      {"[core]\nexcludesfile = ~other/x\n", "~other/x"},
      {"[core]\nexcludesfile = \"/a b\" # note\n", "/a b"},
      {"[core]\nexcludesfile = /a  b ; note\n", "/a  b"},
      {"[core]\nexcludesfile = /a\\\"b\\\\c\n", "/a\"b\\c"},
      {"[core]\nexcludesfile = /a\\\n/b\n", "/a/b"},
      {"[core]\r\nexcludesfile = /crlf\r\n", "/crlf"},
      {"[core] excludesfile = /same-line\n", "/same-line"},
      {"[core]\nexcludesfile = /first\nexcludesfile = /second\n", "/second"},
      {"[core]\nexcludesfile = /kept\nexcludesfile\n", "/kept"},
      {"[core]\nexcludesfile = /bad\\q\n", std::nullopt},
      {"[core \"sub\"]\nexcludesfile = /x\n", std::nullopt},
      {"[core.sub]\nexcludesfile = /x\n", std::nullopt},
      {"[user]\nexcludesfile = /x\n", std::nullopt},
      {"# [core]\n; excludesfile = /x\n", std::nullopt},
      {"[core]\n  attributesFile = /a\n[user]\n  name = x\n", std::nullopt},
      {"[user]\nname = a\n[core]\nexcludesfile = /back\n", "/back"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.config);
    EXPECT_EQ(excludes_file_setting(c.config, home), c.expected);
  }
  // With no home to put in place of "~", the setting counts as absent and is not returned
  // unexpanded.
  EXPECT_EQ(excludes_file_setting("[core]\nexcludesfile = ~/x\n", std::nullopt),
            std::nullopt);
}

TEST(GitEnvironment, FindsConfigurationAndDefaultExcludes) {
  // The fields are filled in step by step on one object, so each check shows what the newest field
  // overrides.
  GitEnvironment environment;
  environment.home = "/h";
  EXPECT_EQ(
      environment.config_files(),
      (std::vector<std::string>{"/h/.config/git/config", "/h/.gitconfig"}));
  EXPECT_EQ(environment.default_excludes_file(), "/h/.config/git/ignore");
  environment.xdg_config_home = "/x";
  EXPECT_EQ(environment.config_files(),
            (std::vector<std::string>{"/x/git/config", "/h/.gitconfig"}));
  EXPECT_EQ(environment.default_excludes_file(), "/x/git/ignore");
  environment.config_global = "/g";
  // config_global replaces both per-user files in the list, but the default excludes path still
  // comes from xdg_config_home.
  EXPECT_EQ(environment.config_files(), std::vector<std::string>{"/g"});
  EXPECT_EQ(environment.default_excludes_file(), "/x/git/ignore");
  EXPECT_EQ(GitEnvironment{}.default_excludes_file(), std::nullopt);
  EXPECT_TRUE(GitEnvironment{}.config_files().empty());
}

TEST(GitEnvironment, FindsTheSystemConfigurationAsGitDoes) {
  using hushtally::testing::ScopedEnv;
  struct Case {
    std::optional<std::string> nosystem;
    std::optional<std::string> system;
    std::optional<std::string> expected;
  };
  // The columns are the no-system switch, the system path and the expected file. A true switch
  // wins even over an explicit path, while "0" and the empty string count as false and leave the
  // default.
  const Case cases[] = {
      {std::nullopt, std::nullopt, "/etc/gitconfig"},
      {std::nullopt, "/x/gitconfig", "/x/gitconfig"},
      {"1", "/x/gitconfig", std::nullopt},
      {"true", std::nullopt, std::nullopt},
      {"0", std::nullopt, "/etc/gitconfig"},
      {"", std::nullopt, "/etc/gitconfig"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nosystem.value_or("(unset)") + " " +
                 c.system.value_or("(unset)"));
    // Both objects are named so that they live until the end of the loop body, past the call that
    // reads the environment.
    ScopedEnv nosystem("GIT_CONFIG_NOSYSTEM", c.nosystem);
    ScopedEnv system("GIT_CONFIG_SYSTEM", c.system);
    EXPECT_EQ(GitEnvironment::from_process().config_system, c.expected);
  }
}

TEST(GitEnvBool, ReadsGitsBooleans) {
  // Words match in either case, and a number is true when it is not zero, so "-1" counts.
  for (const char* yes : {"1", "true", "YES", "On", "42", "-1"}) {
    EXPECT_TRUE(git_env_bool(yes)) << yes;
  }
  // Text that is neither a known word nor a whole number is false: "1x" does not pass for 1.
  for (const char* no : {"0", "false", "no", "off", "", "maybe", "1x"}) {
    EXPECT_FALSE(git_env_bool(no)) << no;
  }
  // A null pointer is what getenv returns for an unset variable.
  EXPECT_FALSE(git_env_bool(nullptr));
}

// Configuration files held in memory; a path mapped to nothing fails to
// read with EACCES.
class Configs {
 public:
  Configs(std::map<std::string, std::optional<std::string>> files)
      : files_(std::move(files)) {}

  Result<std::optional<std::string>, int> read(const std::string& path) {
    reads.push_back(path);
    const auto found = files_.find(path);
    // A path missing from the map is a success holding nothing, as for a file that does not exist.
    // A path mapped to nothing is an error instead, and the two must stay apart because a missing
    // include is skipped while an unreadable one fails the lookup.
    if (found == files_.end()) return std::optional<std::string>();
    if (!found->second) return fail(EACCES);
    return found->second;
  }

  std::optional<std::string> excludes_file(
      const std::vector<std::string>& order, const ConfigContext& context) {
    auto found = configured_excludes_file(
        order, context, [this](const std::string& path) { return read(path); });
    // The error is read only when the expectation fails, since GoogleTest evaluates the streamed
    // text just then.
    EXPECT_TRUE(found.ok()) << found.error().path;
    return found.ok() ? found.value() : std::nullopt;
  }

  std::vector<std::string> reads;

 private:
  std::map<std::string, std::optional<std::string>> files_;
};

// Listed from lowest to highest precedence: a setting found in a later file replaces one from an
// earlier file.
const std::vector<std::string> k_order = {"/etc/gitconfig", "/h/.gitconfig",
                                          "/r/.git/config"};

// The text ends in a newline so that cases can append another section to it.
std::string excludes(std::string_view path) {
  return "[core]\n\texcludesFile = " + std::string(path) + "\n";
}

TEST(ConfiguredExcludesFile, TheLastOfSystemGlobalAndRepositoryWins) {
  struct Case {
    std::optional<std::string> system, global, local, expected;
  };
  const Case cases[] = {
      {"/s", "/g", "/l", "/l"},
      {"/s", "/g", std::nullopt, "/g"},
      {"/s", std::nullopt, std::nullopt, "/s"},
      {std::nullopt, std::nullopt, "/l", "/l"},
      {std::nullopt, std::nullopt, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    // A level without a value gets no entry at all, so the reader reports its file as missing and
    // not as empty.
    std::map<std::string, std::optional<std::string>> files;
    if (c.system) files["/etc/gitconfig"] = excludes(*c.system);
    if (c.global) files["/h/.gitconfig"] = excludes(*c.global);
    if (c.local) files["/r/.git/config"] = excludes(*c.local);
    Configs configs(files);
    EXPECT_EQ(configs.excludes_file(k_order, {}), c.expected);
  }
}

TEST(ConfiguredExcludesFile, FollowsIncludesWhereTheyStand) {
  ConfigContext context;
  context.home = "/h";
  struct Case {
    const char* name;
    std::map<std::string, std::optional<std::string>> files;
    std::optional<std::string> expected;
  };
  // Map keys must equal the path the lookup builds. A relative include is joined to the directory
  // of the file that names it, so "git/extra" in /etc/gitconfig becomes /etc/git/extra, and
  // "../shared" is asked for as "/r/.git/../shared", with the dots left in. In the loop case the
  // file includes itself, and the lookup must still end with "/loop".
  const Case cases[] = {
      {"RelativeToTheIncludingFile",
       {{"/etc/gitconfig", "[include]\n\tpath = git/extra\n"},
        {"/etc/git/extra", excludes("/x")}},
       "/x"},
      {"HomeExpanded",
       {{"/r/.git/config", "[include]\npath = ~/team.inc\n"},
        {"/h/team.inc", excludes("~/ignore")}},
       "/h/ignore"},
      {"LaterSettingOverridesTheInclude",
       {{"/h/.gitconfig",
         "[include]\npath = /inc\n[core]\nexcludesFile = /after\n"},
        {"/inc", excludes("/inner")}},
       "/after"},
      {"IncludeOverridesAnEarlierSetting",
       {{"/h/.gitconfig",
         "[core]\nexcludesFile = /before\n[include]\npath = /inc\n"},
        {"/inc", excludes("/inner")}},
       "/inner"},
      {"NestedIncludesRelativeToEachFile",
       {{"/h/.gitconfig", "[include]\npath = a/one\n"},
        {"/h/a/one", "[INCLUDE]\nPath = b/two\n"},
        {"/h/a/b/two", excludes("/deep")}},
       "/deep"},
      {"LocalIncludeOverridesGlobal",
       {{"/h/.gitconfig", excludes("/g")},
        {"/r/.git/config", "[include]\npath = ../shared\n"},
        {"/r/.git/../shared", excludes("/shared")}},
       "/shared"},
      {"MissingIncludeIsSkipped",
       {{"/h/.gitconfig", excludes("/g") + "[include]\npath = /nowhere\n"}},
       "/g"},
      {"NotAnInclude",
       {{"/h/.gitconfig",
         "[include \"x\"]\npath = /inc\n[includeIf]\npath = /inc\n[include]\n"
         "path\n[other]\npath = /inc\n"},
        {"/inc", excludes("/inner")}},
       std::nullopt},
      {"IncludeLoopEnds",
       {{"/h/.gitconfig",
         excludes("/loop") + "[include]\npath = .gitconfig\n"}},
       "/loop"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Configs configs(c.files);
    EXPECT_EQ(configs.excludes_file(k_order, context), c.expected);
  }
  // Without a home, "~/" in a later file cannot replace the setting.
  Configs homeless(
      {{"/etc/gitconfig", excludes("/s")}, {"/h/.gitconfig", excludes("~/x")}});
  // The empty context has no home, so "~/x" from the second file gives no value and "/s" from the
  // first one stands.
  EXPECT_EQ(homeless.excludes_file(k_order, {}), "/s");
}

TEST(ConfiguredExcludesFile, IncludesIfTheConditionHolds) {
  ConfigContext context;
  context.home = "/home/me";
  context.git_dir = "/home/me/work/app/.git";
  context.branch = "feature/x";
  struct Case {
    const char* condition;
    bool included;
  };
  // A trailing slash covers what lies below: "/home/me/work/" matches, but without the slash the
  // pattern must fit the whole path. A relative pattern may start at a deeper directory, though at
  // a full name, so "app/" matches and "pp/" does not. "./" means the directory of the
  // configuration file, here /home/me, so "./app/" looks for /home/me/app/. The keyword is
  // case-sensitive, and "/i" frees just the path from case.
  const Case cases[] = {
      {"gitdir:/home/me/work/app/.git", true},
      {"gitdir:/home/me/work/", true},
      {"gitdir:/home/me/work", false},
      {"gitdir:/home/me/work/*/.git", true},
      {"gitdir:app/", true},
      {"gitdir:app/.git", true},
      {"gitdir:pp/", false},
      {"gitdir:~/work/", true},
      {"gitdir:./work/", true},
      {"gitdir:./app/", false},
      {"gitdir:/HOME/ME/WORK/", false},
      {"gitdir/i:/HOME/ME/WORK/", true},
      {"gitdir:/other/", false},
      {"onbranch:feature/x", true},
      {"onbranch:feature/", true},
      {"onbranch:feature/*", true},
      {"onbranch:main", false},
      {"hasconfig:remote.*.url:https://example.com/**", false},
      {"GITDIR:/home/me/work/", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.condition);
    // The included file exists in each case, so a missing result can come only from the condition.
    Configs configs(
        {{"/home/me/.gitconfig",
          "[includeIf \"" + std::string(c.condition) + "\"]\n\tpath = /inc\n"},
         {"/inc", excludes("/inner")}});
    EXPECT_EQ(configs.excludes_file({"/home/me/.gitconfig"}, context),
              c.included ? std::optional<std::string>("/inner") : std::nullopt);
  }
  // Outside a repository, on no branch, no condition holds.
  Configs configs({{"/c",
                    "[includeIf \"gitdir:/\"]\npath = /inc\n"
                    "[includeIf \"onbranch:*\"]\npath = /inc\n"},
                   {"/inc", excludes("/inner")}});
  // An empty context has neither a git directory nor a branch, so even patterns this wide do not
  // match.
  EXPECT_EQ(configs.excludes_file({"/c"}, {}), std::nullopt);
}

TEST(ConfiguredExcludesFile, FailsOnAFileItCannotRead) {
  Configs configs({{"/h/.gitconfig", "[include]\npath = /locked\n"},
                   {"/locked", std::nullopt}});
  // Called directly because Configs::excludes_file would record the expected failure as a test
  // failure.
  auto found = configured_excludes_file(
      {"/h/.gitconfig"}, {},
      [&configs](const std::string& path) { return configs.read(path); });
  ASSERT_FALSE(found.ok());
  // The error names the included file that could not be read, not the one that includes it.
  EXPECT_EQ(found.error().path, "/locked");
  EXPECT_EQ(found.error().code, EACCES);
}

}  // namespace
}  // namespace hushtally::util
