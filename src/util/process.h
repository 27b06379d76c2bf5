// Runs another program to completion and captures what it prints. The
// program is found on PATH and started without a shell, with an empty
// standard input or one given in full; the input is written while both
// output streams are drained, so a child that fills one pipe while we write
// or wait on another can never block.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "util/result.h"

namespace hushtally::util {

struct Command {
  std::string program;            // looked up on PATH unless it holds a '/'
  std::vector<std::string> args;  // after the program name, one by one
  // Removed from the inherited environment, whether set or not.
  std::vector<std::string> unset_env;
  // Added to the environment, replacing any inherited value.
  std::vector<std::pair<std::string, std::string>> set_env;
  // Written to the child's standard input, which is then closed; when
  // empty, standard input is /dev/null. A child that exits without reading
  // it all is not an error.
  std::string input{};
  // When set, receives standard output piece by piece as it arrives, and
  // Completed::out stays empty: a reader of a large output need not hold
  // it whole.
  std::function<void(std::string_view)> on_output{};
};

struct Completed {
  int exit_code = 0;  // meaningful when signal is 0
  int signal = 0;     // the signal that ended the child, or 0
  std::string out;    // standard output, whole
  std::string err;    // standard error, whole
  bool succeeded() const { return signal == 0 && exit_code == 0; }
};

// The child could not be started, or its output could not be read.
struct ProcessError {
  std::error_code error;
  // No such program: the not-found kind of start failure.
  bool not_found() const {
    return error == std::errc::no_such_file_or_directory;
  }
};

// Starts `command`, waits for it to exit and returns its status and output.
// The child inherits no other open descriptor and starts with every signal
// at its default action and none blocked.
Result<Completed, ProcessError> run_command(const Command& command);

}  // namespace hushtally::util
