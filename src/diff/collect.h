// The --diff run: the files to scan come from git instead of a walk, and the
// scanned suppressions are narrowed to those the change touched.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "diff/git.h"
#include "model/language.h"
#include "model/suppression.h"
#include "scan/discovery.h"
#include "util/result.h"

namespace hushtally::diff {

struct ChangedCollection {
  std::vector<model::NativePath> files;        // in scan order
  std::vector<model::ScanError> early_errors;  // changed paths not UTF-8
  DiffMap diff_map;
};

// A given path that does not exist, or any git failure.
using CollectError = std::variant<scan::DiscoverError, GitError>;

// Opens the repository in the current directory, lists the changed files,
// keeps those under `paths`, and reads each kept file's hunks and previous
// content.
util::Result<ChangedCollection, CollectError> collect_changed(
    const std::vector<model::NativePath>& paths,
    const std::optional<std::string>& diff_base);

// Drops the suppressions the change did not touch and marks the rest added
// or justification-edited, keeping their order.
void narrow_to_change(model::Report& report, const DiffMap& diff_map,
                      const std::vector<model::Tool>& tools);

}  // namespace hushtally::diff
