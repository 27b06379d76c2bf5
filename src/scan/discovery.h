// Turns the paths given on the command line into the files to scan.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/language.h"
#include "util/result.h"

namespace hushtally::scan {

using model::NativePath;

struct DiscoverError {
  std::string path;  // path text of the given root
  std::string message;
};

// Walks every given path (files and directories) with hidden entries skipped
// and .gitignore/.ignore rules honoured, and returns the regular files found,
// ordered by path components, each spelling once. The given paths themselves
// are never filtered. Fails at the first root that does not exist or the
// first error the walker meets.
util::Result<std::vector<NativePath>, DiscoverError> discover(
    const std::vector<NativePath>& paths);

// Calls `each` with the files discover would return, in the same order.
// One given path is walked as `each` goes, so a caller can start on the
// first files while the walk goes on; several are collected, ordered and
// de-duplicated first. Fails as discover does; `each` may have been called
// by then.
std::optional<DiscoverError> discover_each(
    const std::vector<NativePath>& paths,
    const std::function<void(NativePath&&)>& each);

}  // namespace hushtally::scan
