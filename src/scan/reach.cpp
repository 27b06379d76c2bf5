#include "scan/reach.h"

#include "scan/exclude.h"

namespace hushtally::scan {
namespace {

// Whether a name on the way below a root keeps the walk out.
bool walk_skips_name(std::string_view name, util::Hidden hidden) {
  if (name == ".git" || name == ".jj") return true;
  return hidden == util::Hidden::skip && name.starts_with('.');
}

bool passes_hidden(std::string_view relative, util::Hidden hidden) {
  while (!relative.empty()) {
    const std::size_t slash = relative.find('/');
    if (walk_skips_name(relative.substr(0, slash), hidden)) return false;
    if (slash == std::string_view::npos) break;
    relative.remove_prefix(slash + 1);
  }
  return true;
}

}  // namespace

bool walk_reaches(std::span<const model::NativePath> roots,
                  std::string_view path, const WalkFilters& filters) {
  for (const model::NativePath& root : roots) {
    const auto relative = relative_below(root, path);
    if (!relative) continue;
    if (passes_hidden(*relative, filters.hidden) &&
        !is_excluded(std::span(&root, 1), path, filters.exclude)) {
      return true;
    }
  }
  return false;
}

}  // namespace hushtally::scan
