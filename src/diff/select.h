// In --diff mode the paths on the command line do not name what to walk:
// they select, among the files git reports as changed, the ones to scan.
#pragma once

#include <string_view>
#include <vector>

#include "diff/reader.h"
#include "model/language.h"
#include "scan/discovery.h"
#include "util/result.h"

namespace hushtally::diff {

// Whether the command-line path `root` selects the changed file at `path`
// (relative to the current directory): `path` is the root itself or lies
// under it. The root is taken lexically ("src/../lib" is lib); an absolute
// root is made relative to the current directory. A root that leaves the
// current directory, or that cannot be related to it, selects nothing.
bool path_selects(std::string_view root, std::string_view path);

// The changed files that the given paths select, ordered by path
// components and each path once. Fails, like discover, with the first
// given path that does not exist ("no such file or directory").
util::Result<std::vector<ChangedFile>, scan::DiscoverError> select_changed(
    const std::vector<model::NativePath>& paths,
    const std::vector<ChangedFile>& changed);

}  // namespace hushtally::diff
