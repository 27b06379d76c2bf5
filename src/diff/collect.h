// The --diff run: the files to scan come from one git pass over the change
// instead of a walk, and the scanned suppressions are narrowed to those the
// change touched.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "diff/classify.h"
#include "diff/git.h"
#include "model/language.h"
#include "model/suppression.h"
#include "scan/discovery.h"
#include "tools/registry.h"
#include "util/result.h"

namespace hushtally::diff {

struct ChangedCollection {
  // The files to read from disk, in scan order. The others the change kept
  // have their content in the map (FileDiff::new_text).
  std::vector<model::NativePath> files;
  std::vector<model::ScanError> early_errors;  // changed paths not UTF-8
  DiffMap diff_map;
};

// A given path that does not exist, or any git failure.
using CollectError = std::variant<scan::DiscoverError, GitError>;

// Opens the repository in the current directory, reads the change in one
// `git diff`, keeps the changed files under `paths` that have changed lines
// and a language and that the --exclude patterns of `filters` keep, and reads
// every previous version (and every new one that is not in the work tree)
// in one `git cat-file --batch`. The new side is the work tree, except for
// a range, whose end is read from git, and for a file a sparse checkout
// leaves out, whose content in the index is read. A changed file is taken
// even when a walk would skip it as hidden or ignored: it is tracked, and
// the change is the review's subject.
//
// A file whose previous version the scan did not read as it reads the new
// one is new throughout, with no previous version: one renamed from where
// a walk with `filters` does not reach (outside `paths`, excluded, hidden)
// to where it does, one whose language changed (a new name or shebang
// line), or one whose previous bytes were not text the scan reads. Such a
// file is kept even when git shows no line of it changed.
util::Result<ChangedCollection, CollectError> collect_changed(
    const std::vector<model::NativePath>& paths,
    const std::optional<std::string>& diff_base,
    const scan::WalkFilters& filters = {});

// The same, in the repository `opened` has opened and with its base, which
// the run has resolved already.
util::Result<ChangedCollection, CollectError> collect_changed(
    const std::vector<model::NativePath>& paths, const OpenedRepo& opened,
    const scan::WalkFilters& filters = {});

// Scans the new contents the map holds into `report`, as scan_files scans
// a file read from disk (one that is not UTF-8 is an error), and sorts the
// report again.
void scan_held_texts(model::Report& report, const DiffMap& diff_map,
                     const tools::Selection& selection);

// Keeps what the change did to the suppressions, in order, each marked
// added, justification-edited, widened or (with CoveredLines::report)
// covers-added-lines: see classify.
void narrow_to_change(model::Report& report, const DiffMap& diff_map,
                      const tools::Selection& selection,
                      CoveredLines covered = CoveredLines::skip);

}  // namespace hushtally::diff
