// Turns the paths given on the command line into the files to scan.
#pragma once

#include <fcntl.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/language.h"
#include "util/gitignore.h"
#include "util/result.h"
#include "util/walker.h"

namespace hushtally::scan {

using model::NativePath;

struct DiscoverError {
  std::string path;  // path text of the given root
  std::string message;
};

// The check each given path passes before anything else: it exists,
// through links. Nothing when it does, else the failure discover stops with.
std::optional<DiscoverError> check_root(const NativePath& root);

// What a walk leaves out besides the ignore files: hidden entries unless
// `hidden` says to walk them, and what the --exclude patterns match.
struct WalkFilters {
  util::Hidden hidden = util::Hidden::skip;
  util::IgnoreList exclude = {};  // relative to each given path
};

// A file to scan. While the `each` of discover_each runs, `dirfd` may be
// the directory it was found in, open, and `name` its name there: opening
// it so spares the kernel a walk of the whole path. Otherwise `name` is
// empty and the path is opened as it is.
struct FoundFile {
  NativePath path;
  int dirfd = AT_FDCWD;
  std::string_view name = {};
};

// Walks every given path (files and directories) with .gitignore/.ignore
// rules honoured and the filters applied, and returns the regular files
// found, ordered by path components, each spelling once. The given paths
// themselves are never filtered. Fails at the first root that does not
// exist or the first error the walker meets.
util::Result<std::vector<NativePath>, DiscoverError> discover(
    const std::vector<NativePath>& paths, const WalkFilters& filters = {});

// Calls `each` with the files discover would return, in the same order.
// One given path is walked as `each` goes, so a caller can start on the
// first files while the walk goes on; several are collected, ordered and
// de-duplicated first. Fails as discover does; `each` may have been called
// by then.
std::optional<DiscoverError> discover_each(
    const std::vector<NativePath>& paths, const WalkFilters& filters,
    const std::function<void(FoundFile&&)>& each);

}  // namespace hushtally::scan
