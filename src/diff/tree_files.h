// Files as a commit holds them, for what a --diff run must not take from
// the change it judges: the configuration is read from the base revision.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "diff/git.h"
#include "util/result.h"

namespace hushtally::diff {

// What `revision` (a commit or a tree) holds at each of `paths`, relative to
// the top: the content of a regular file, and nothing for a path it does
// not hold or holds as something else (a link, a directory, a submodule).
// One `git ls-tree` and one `git cat-file --batch`.
util::Result<std::vector<std::optional<std::string>>, GitError> files_at(
    const GitRepo& repo, std::string_view revision,
    const std::vector<std::string>& paths);

}  // namespace hushtally::diff
