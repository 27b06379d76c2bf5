/*
 * Runs real git commands for tests and swaps environment variables for a limited time. The init
 * and commit helpers go through git(), which records a failure in the current test instead of
 * throwing, so the caller carries on afterwards.
 */
#include "support/git_repo.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "util/process.h"

namespace hushtally::testing {

ScopedEnv::ScopedEnv(std::string name, const std::optional<std::string>& value)
    : name_(std::move(name)) {
  // Copied before the change, since setenv or unsetenv may invalidate the pointer from getenv. An
  // unset variable leaves previous_ empty, which the destructor tells apart from one set to "".
  if (const char* old = ::getenv(name_.c_str())) previous_ = old;
  if (value) {
    ::setenv(name_.c_str(), value->c_str(), 1);
  } else {
    ::unsetenv(name_.c_str());
  }
}

ScopedEnv::~ScopedEnv() {
  if (previous_) {
    ::setenv(name_.c_str(), previous_->c_str(), 1);
  } else {
    ::unsetenv(name_.c_str());
  }
}

HermeticGit::HermeticGit() = default;

std::string git(const std::filesystem::path& dir,
                const std::vector<std::string>& args) {
  util::Command command;
  command.program = "git";
  command.args = {"-C", dir.string(),
                  "-c", "user.name=t",
                  "-c", "user.email=t@x.invalid",
                  "-c", "init.defaultBranch=main"};
  // The caller's arguments go last because git takes -C and -c only before the subcommand.
  command.args.insert(command.args.end(), args.begin(), args.end());
  command.set_env = {{"GIT_CONFIG_GLOBAL", "/dev/null"},
                     {"GIT_CONFIG_NOSYSTEM", "1"}};
  command.unset_env = {"GIT_DIR", "GIT_WORK_TREE", "GIT_INDEX_FILE"};
  auto result = util::run_command(command);
  if (!result.ok()) {
    ADD_FAILURE() << "cannot run git: " << result.error().error.message();
    return "";
  }
  if (!result.value().succeeded()) {
    std::string line = "git";
    for (const std::string& arg : args) line += " " + arg;
    ADD_FAILURE() << line << " failed: " << result.value().err;
  }
  return result.value().out;
}

void git_init(const std::filesystem::path& dir) {
  git(dir, {"init", "-q"});
}

void git_commit_all(const std::filesystem::path& dir,
                    const std::string& message) {
  // -A stages deletions as well. With nothing to commit, the next command exits non-zero and fails
  // the test.
  git(dir, {"add", "-A"});
  git(dir, {"commit", "-q", "-m", message});
}

}  // namespace hushtally::testing
