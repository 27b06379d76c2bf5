// Runs the built hushtally binary the way a user does, for end-to-end tests
// whose inputs cannot live in a case folder (special files, generated
// trees, a fake git on PATH). A run that outlives its deadline is killed, so
// a blocked read fails the test instead of hanging the suite.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace hushtally::testing {

struct BinaryRun {
  int status = -1;  // the exit status; -1 when a signal ended the run
  int signal = 0;   // the signal that ended it, or 0
  bool timed_out = false;
  std::string out;
  std::string err;
};

inline void PrintTo(const BinaryRun& run, std::ostream* os) {
  *os << "status " << run.status << ", signal " << run.signal
      << (run.timed_out ? ", timed out" : "") << "\nstdout:\n"
      << run.out << "\nstderr:\n"
      << run.err;
}

struct BinaryOptions {
  std::filesystem::path cwd = ".";
  // Variables to set (a value) or remove (nullopt) on top of this
  // process's environment; NO_COLOR is always removed and TERM set to dumb.
  std::vector<std::pair<std::string, std::optional<std::string>>> env;
  std::chrono::milliseconds deadline = std::chrono::seconds(30);
};

// Runs HUSHTALLY_BINARY with `args`, an empty standard input and both
// output streams captured.
BinaryRun run_binary(const std::vector<std::string>& args,
                     const BinaryOptions& options = {});

}  // namespace hushtally::testing
