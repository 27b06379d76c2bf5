#include "cli/run_error.h"

#include "util/result.h"

namespace hushtally::cli {

RunError run_error_of(const scan::DiscoverError& error) {
  return ReadError{error.path, error.message};
}

RunError run_error_of(const diff::CollectError& error) {
  return std::visit(
      util::Overloaded{
          [](const scan::DiscoverError& e) { return run_error_of(e); },
          [](const diff::GitError& e) { return RunError{DiffError{e}}; },
      },
      error);
}

std::string message_of(const RunError& error) {
  return std::visit(
      util::Overloaded{
          [](const ReadError& e) {
            return "cannot read " + e.path + ": " + e.message;
          },
          [](const DiffError& e) { return "cannot diff: " + e.error.message; },
      },
      error);
}

std::string hint_of(const RunError& error) {
  return std::visit(
      util::Overloaded{
          [](const ReadError&) -> std::string {
            return "pass paths that exist, or omit them to scan the current "
                   "directory";
          },
          [](const DiffError& e) { return diff::hint_of(e.error); },
      },
      error);
}

}  // namespace hushtally::cli
