#include "scan/reach.h"

#include "scan/exclude.h"
#include "util/walker.h"

namespace hushtally::scan {

bool walk_reaches_below(std::string_view relative, const WalkFilters& filters) {
  return util::passes_hidden(relative, filters.hidden, kept_hidden(filters)) &&
         !is_excluded_below(relative, filters.exclude);
}

bool walk_reaches(std::span<const model::NativePath> roots,
                  std::string_view path, const WalkFilters& filters) {
  for (const model::NativePath& root : roots) {
    const auto relative = relative_below(root, path);
    if (relative && walk_reaches_below(*relative, filters)) return true;
  }
  return false;
}

}  // namespace hushtally::scan
