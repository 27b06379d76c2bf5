// Turns the paths given on the command line into the files to scan.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/language.h"
#include "tools/registry.h"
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
// `hidden` says to walk them (but for the tools' configuration files,
// which are walked while `configs` says they are read), and what the
// --exclude patterns match.
struct WalkFilters {
  util::Hidden hidden = util::Hidden::skip;
  util::IgnoreList exclude = {};  // relative to each given path
  tools::ConfigFiles configs = tools::ConfigFiles::read;
};

// The hidden entries a walk with `filters` keeps although it skips hidden
// ones: the configuration files of the table of them, while they are read.
std::span<const util::KeptHidden> kept_hidden(const WalkFilters& filters);

// The options the walker takes for these filters, with git's configuration
// found as this process's environment says.
util::WalkOptions walk_options(const WalkFilters& filters);

// Walks every given path (files and directories) with .gitignore/.ignore
// rules honoured and the filters applied, and returns the regular files
// found, ordered by path components, each spelling once. The given paths
// themselves are never filtered. Fails at the first root that does not
// exist or the first error the walker meets. `threads` read directories.
util::Result<std::vector<NativePath>, DiscoverError> discover(
    const std::vector<NativePath>& paths, const WalkFilters& filters = {},
    unsigned threads = 1);

}  // namespace hushtally::scan
