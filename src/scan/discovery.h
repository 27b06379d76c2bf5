// Turns the paths given on the command line into the files to scan.
#pragma once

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

// The check each given path passes before anything else: it exists,
// through links. Nothing when it does, else the failure discover stops with.
std::optional<DiscoverError> check_root(const NativePath& root);

// Walks every given path (files and directories) with hidden entries skipped
// and .gitignore/.ignore rules honoured, and returns the regular files found,
// ordered by path components, each spelling once. The given paths themselves
// are never filtered. Fails at the first root that does not exist or the
// first error the walker meets.
util::Result<std::vector<NativePath>, DiscoverError> discover(
    const std::vector<NativePath>& paths);

}  // namespace hushtally::scan
