#include "cli/run_error.h"

#include "util/color.h"
#include "util/result.h"

namespace hushtally::cli {

RunError run_error_of(const scan::DiscoverError& error) {
  return ReadError{error.path, error.message};
}

RunError run_error_of(const diff::CollectError& error) {
  // std::visit needs one return type from both lambdas, so the git failure is wrapped in RunError
  // here; a bare DiffError would not compile.
  return std::visit(
      util::Overloaded{
          [](const scan::DiscoverError& e) { return run_error_of(e); },
          [](const diff::GitError& e) { return RunError{DiffError{e}}; },
      },
      error);
}

namespace {

// The --diff hints name --diff; these name --history, but for a shallow
// clone, where the remedy is the same.
std::string history_hint(const diff::GitError& error) {
  if (error.hint) return *error.hint;
  switch (error.kind) {
    case diff::GitErrorKind::not_found:
      return "install git: --history reads the commits from it";
    case diff::GitErrorKind::spawn:
      return "make sure the git on PATH is executable";
    case diff::GitErrorKind::not_a_repo:
      return "run --history from inside a git work tree";
    case diff::GitErrorKind::failed:
      return "pass --history a count (200), a count of another revision "
             "(200@main) or a range this repository has (v1.0..main)";
    case diff::GitErrorKind::unreadable:
      return "this git speaks a format hushtally cannot read \u2014 report "
             "it";
    case diff::GitErrorKind::refused:
    case diff::GitErrorKind::shallow:
      break;
  }
  return std::string(diff::hint_of(error.kind));
}

}  // namespace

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
          [](const HistoryError& e) {
            return "cannot read the history: " + e.error.message;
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
          [](const HistoryError& e) { return history_hint(e.error); },
      },
      error);
}

ExitStatus report_fatal(const RunError& error, util::Writer& err) {
  // Error lines are never styled, and their paths and messages can come
  // from the scanned checkout, so none of their escape sequences may reach
  // a terminal.
  std::string text = "hushtally: ";
  util::append_terminal_safe(text, message_of(error));
  text += "\nhint: ";
  util::append_terminal_safe(text, hint_of(error));
  text += '\n';
  (void)err.write(text);
  (void)err.flush();
  return ExitStatus::failure;
}

}  // namespace hushtally::cli
