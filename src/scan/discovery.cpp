#include "scan/discovery.h"

#include <sys/stat.h>

#include <algorithm>
#include <optional>
#include <utility>

#include "scan/paths.h"
#include "util/walker.h"

namespace hushtally::scan {
namespace {

bool component_less(const NativePath& a, const NativePath& b) {
  return compare_path_components(a, b) < 0;
}

}  // namespace

util::Result<std::vector<NativePath>, DiscoverError> discover(
    const std::vector<NativePath>& paths, const WalkFilters& filters) {
  std::vector<NativePath> files;
  const util::WalkOptions options{util::GitEnvironment::from_process(),
                                  filters.hidden, filters.exclude};
  const util::WalkVisitor collect = [&files](const util::WalkEntry& entry) {
    if (entry.kind == util::EntryKind::file) files.emplace_back(entry.path);
  };
  bool sorted = true;
  for (const NativePath& root : paths) {
    struct stat info {};
    if (root.find('\0') != NativePath::npos ||
        ::stat(root.c_str(), &info) != 0) {
      return util::fail(
          DiscoverError{path_text(root), "no such file or directory"});
    }
    const std::size_t before = files.size();
    if (auto error = util::walk(root, options, collect)) {
      return util::fail(
          DiscoverError{path_text(root), std::move(error->message)});
    }
    // Each walk comes in component order already; only the seams between
    // roots can be out of order.
    if (before > 0 && before < files.size() &&
        component_less(files[before], files[before - 1])) {
      sorted = false;
    }
  }
  if (!sorted) std::stable_sort(files.begin(), files.end(), component_less);
  // Equal paths are neighbours now; the first spelling stays.
  files.erase(std::unique(files.begin(), files.end(),
                          [](const NativePath& a, const NativePath& b) {
                            return compare_path_components(a, b) == 0;
                          }),
              files.end());
  return files;
}

}  // namespace hushtally::scan
