// The failures that stop a run before any file is scanned. The run driver
// prints "hushtally: {message}" and "hint: {hint}" and exits with 2.
#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "diff/collect.h"
#include "diff/git.h"
#include "scan/discovery.h"

namespace hushtally::cli {

// A given path that does not exist, or a walker error.
struct ReadError {
  std::string path;  // path text
  std::string message;
};

// Any git failure in --diff mode.
struct DiffError {
  diff::GitError error;
};

using RunError = std::variant<ReadError, DiffError>;

RunError run_error_of(const scan::DiscoverError& error);
RunError run_error_of(const diff::CollectError& error);

// "cannot read {path}: {message}" or "cannot diff: {git error}".
std::string message_of(const RunError& error);
std::string hint_of(const RunError& error);

}  // namespace hushtally::cli
