#include "cli/diff_run.h"

namespace hushtally::cli {

// Placeholders until the --diff run lands.
util::Result<ChangedCollection, RunError> collect_changed(
    const std::vector<scan::NativePath>&, const std::optional<std::string>&) {
  return util::fail<RunError>(DiffError{
      {diff::GitErrorKind::NotFound, "--diff is not available yet"}});
}

void narrow_to_change(scan::Report&, const diff::DiffMap&,
                      const std::vector<scan::Tool>&) {}

}  // namespace hushtally::cli
