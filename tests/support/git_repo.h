// Helpers for tests that build real git repositories: git runs with no user
// or system configuration, and environment changes are undone.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace hushtally::testing {

// Sets (or, with nullopt, removes) one environment variable for the
// lifetime of the object.
class ScopedEnv {
 public:
  ScopedEnv(std::string name, const std::optional<std::string>& value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> previous_;
};

// Keeps the machine's git configuration and any GIT_DIR-like variables out
// of a test.
class HermeticGit {
 public:
  HermeticGit();

 private:
  ScopedEnv global_{"GIT_CONFIG_GLOBAL", "/dev/null"};
  ScopedEnv system_{"GIT_CONFIG_NOSYSTEM", "1"};
  ScopedEnv dir_{"GIT_DIR", std::nullopt};
  ScopedEnv work_tree_{"GIT_WORK_TREE", std::nullopt};
};

// Runs git in `dir` (user t, default branch main) and returns its standard
// output; a failure fails the current test.
std::string git(const std::filesystem::path& dir,
                const std::vector<std::string>& args);

// git init, then add everything and commit it with `message`.
void git_init(const std::filesystem::path& dir);
void git_commit_all(const std::filesystem::path& dir,
                    const std::string& message);

}  // namespace hushtally::testing
