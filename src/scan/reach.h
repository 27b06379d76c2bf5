// Whether a walk would reach a file git tracks, told from its path alone:
// what --diff asks of the name a changed file had before the change, which
// is no longer on disk to be walked.
#pragma once

#include <span>
#include <string_view>

#include "model/language.h"
#include "scan/discovery.h"

namespace hushtally::scan {

// Whether the walk of `roots` with `filters` reaches the tracked file at
// `path` (relative to the current directory): a root holds it, no name
// below that root is hidden (unless `filters` walks hidden entries; .git
// and .jj never), and the --exclude patterns keep it there. A root itself
// is always reached. Ignore files are not consulted: they do not apply to
// a file git tracks.
bool walk_reaches(std::span<const model::NativePath> roots,
                  std::string_view path, const WalkFilters& filters);

// The same below one root: whether its walk reaches the entry at
// `relative`, its '/'-separated path below the root ("" for the root).
bool walk_reaches_below(std::string_view relative, const WalkFilters& filters);

}  // namespace hushtally::scan
