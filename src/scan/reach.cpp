#include "scan/reach.h"

#include "scan/exclude.h"
#include "util/walker.h"

namespace hushtally::scan {
namespace {

bool passes_hidden(std::string_view relative, util::Hidden hidden) {
  while (!relative.empty()) {
    const std::size_t slash = relative.find('/');
    if (util::skips_name(relative.substr(0, slash), hidden)) return false;
    if (slash == std::string_view::npos) break;
    relative.remove_prefix(slash + 1);
  }
  return true;
}

}  // namespace

bool walk_reaches_below(std::string_view relative, const WalkFilters& filters) {
  return passes_hidden(relative, filters.hidden) &&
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
