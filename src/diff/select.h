// In --diff mode the paths on the command line do not name what to walk:
// they select, among the files git reports as changed, the ones to scan.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "diff/reader.h"
#include "model/language.h"
#include "scan/discovery.h"
#include "util/result.h"

namespace hushtally::diff {

// What the command-line path `root` stands for among the changed paths
// (relative to the current directory): the path text every path it
// selects equals or lies under, empty for all of them; nothing when it
// selects none. The root is taken lexically ("src/../lib" is lib); an
// absolute root is made relative to the current directory, however the
// links on the way spell it. A root that leaves the current directory, or
// that cannot be related to it, selects nothing.
std::optional<std::string> selection_base(std::string_view root);

// Whether a root with that base selects the changed file at `path`.
bool base_selects(std::string_view base, std::string_view path);

// Whether the command-line path `root` selects the changed file at `path`.
bool path_selects(std::string_view root, std::string_view path);

// The changed files that the given paths select, in the file list's order
// and each path once. Fails as discover does with the first given path
// that does not exist, after the same check.
util::Result<std::vector<ChangedFile>, scan::DiscoverError> select_changed(
    const std::vector<model::NativePath>& paths,
    std::vector<ChangedFile> changed);

}  // namespace hushtally::diff
