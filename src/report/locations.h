// The paths code hosts resolve: relative to the repository root, whichever
// directory of the work tree the run started in. The human and JSON reports
// keep the paths as scanned; the host formats name files this way.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace hushtally::report {

class Locations {
 public:
  // Outside a repository: every path stays as it is.
  Locations() = default;

  // Inside a work tree: `root` is its absolute path text and `start` the
  // run's directory relative to it ("" at the root, "sub/dir" below).
  Locations(std::string root, std::string start);

  // `path` (a path text of the report) relative to the root: a relative
  // path is taken from the start directory, "." and ".." resolved by name;
  // an absolute path below the root loses the root. A path that leaves the
  // root, or an absolute one outside it, stays as it is: no host can show
  // it, and its own text says the most about it.
  std::string of(std::string_view path) const;

  bool in_repository() const { return root_.has_value(); }

 private:
  std::optional<std::string> root_;
  std::string start_;
};

}  // namespace hushtally::report
