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
          [](const BaselineError& e) {
            return std::string(e.step == BaselineError::Step::read
                                   ? "cannot read baseline "
                                   : "cannot write baseline ") +
                   e.path + ": " + e.message;
          },
          [](const ConfigError& e) {
            std::string text = e.file;
            if (e.line > 0) {
              text +=
                  ':' + std::to_string(e.line) + ':' + std::to_string(e.column);
            }
            return text + ": " + e.message;
          },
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
          [](const BaselineError& e) -> std::string {
            switch (e.step) {
              case BaselineError::Step::read:
                return "pass the file --write-baseline wrote, or write one "
                       "with --write-baseline FILE";
              case BaselineError::Step::incomplete:
                return "a baseline written now would miss the suppressions of "
                       "what could not be scanned; fix those files, or leave "
                       "them out with --exclude";
              case BaselineError::Step::write:
                return "pass a regular file, or a new name, in a directory "
                       "you can write to";
            }
            return {};
          },
          [](const ConfigError& e) { return e.hint; },
      },
      error);
}

}  // namespace hushtally::cli
