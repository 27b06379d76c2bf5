// The --diff run: the files to scan come from git instead of a walk, and the
// scanned suppressions are narrowed to those the change touched.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/run_error.h"
#include "diff.h"
#include "scan/discovery.h"
#include "scan/model.h"
#include "util/result.h"

namespace hushtally::cli {

struct ChangedCollection {
  std::vector<scan::NativePath> files;        // in scan order
  std::vector<scan::ScanError> early_errors;  // changed paths not UTF-8
  diff::DiffMap diff_map;
};

// Opens the repository in the current directory, lists the changed files,
// keeps those under `paths`, and reads each kept file's hunks and previous
// content.
util::Result<ChangedCollection, RunError> collect_changed(
    const std::vector<scan::NativePath>& paths,
    const std::optional<std::string>& diff_base);

// Drops the suppressions the change did not touch and marks the rest added
// or justification-edited, keeping their order.
void narrow_to_change(scan::Report& report, const diff::DiffMap& diff_map,
                      const std::vector<scan::Tool>& tools);

}  // namespace hushtally::cli
