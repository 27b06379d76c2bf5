// The failures that stop a run: before any file is scanned, or, for a
// baseline that cannot be written, before the report. The run driver prints
// "hushtally: {message}" and "hint: {hint}" and exits with 2.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "cli/exit_status.h"
#include "diff/collect.h"
#include "diff/git.h"
#include "scan/discovery.h"
#include "util/writer.h"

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

// A baseline file that cannot be read or parsed, or written.
struct BaselineError {
  enum class Step : std::uint8_t {
    read,        // --baseline: missing, unreadable or malformed
    incomplete,  // --write-baseline after a scan with errors
    write,       // --write-baseline: the file could not be replaced
  };
  Step step = Step::read;
  std::string path;
  std::string message;
};

// A configuration file that cannot be found, read or used.
struct ConfigError {
  // The file as messages name it: a path, or "rev:path" for one read from
  // a commit.
  std::string file;
  std::uint32_t line = 0;  // 0 when the problem is the whole file's
  std::uint32_t column = 0;
  std::string message;
  std::string hint;
};

// Any failure of --history: git's, or a given path it cannot place.
struct HistoryError {
  diff::GitError error;
};

using RunError = std::variant<ReadError, DiffError, BaselineError, ConfigError,
                              HistoryError>;

RunError run_error_of(const scan::DiscoverError& error);
RunError run_error_of(const diff::CollectError& error);

// "cannot read {path}: {message}", "cannot diff: {git error}", "cannot read
// baseline {path}: {message}", "cannot write baseline {path}: {message}",
// "{file}:{line}:{column}: {message}" or "cannot read the history:
// {message}".
std::string message_of(const RunError& error);
std::string hint_of(const RunError& error);

// Prints the error and its hint on `err` and gives the status it ends the
// run with.
ExitStatus report_fatal(const RunError& error, util::Writer& err);

}  // namespace hushtally::cli
