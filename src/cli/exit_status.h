// The statuses the process ends with.
#pragma once

namespace hushtally::cli {

enum class ExitStatus : int {
  success = 0,  // the scan completed (help and version too)
  found = 1,    // --fail-if-found, and a suppression was reported
  failure = 2,  // the scan could not run or complete, or a usage error
};

constexpr int code_of(ExitStatus status) {
  return static_cast<int>(status);
}

}  // namespace hushtally::cli
