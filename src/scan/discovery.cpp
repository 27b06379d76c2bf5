/*
 * Checks each given root and walks it, keeping only the entries that are files. One function
 * gathers the files of all roots into an ordered list. The other hands files to a callback,
 * straight from the walk when there is exactly one root and through the list otherwise. Both stop
 * at the first root that fails.
 */
#include "scan/discovery.h"

#include <sys/stat.h>

#include <utility>

#include "scan/paths.h"
#include "util/walker.h"

namespace hushtally::scan {

std::optional<DiscoverError> check_root(const NativePath& root) {
  struct stat info {};
  // The NUL test comes first because c_str() would end at an embedded NUL, so stat would look at a
  // shorter path that may well exist. Any stat failure, such as a directory that may not be
  // searched, gives the same message.
  if (root.find('\0') != NativePath::npos || ::stat(root.c_str(), &info) != 0) {
    return DiscoverError{path_text(root), "no such file or directory"};
  }
  return std::nullopt;
}

util::Result<std::vector<NativePath>, DiscoverError> discover(
    const std::vector<NativePath>& paths, const WalkFilters& filters) {
  std::vector<NativePath> files;
  const util::WalkOptions options{util::GitEnvironment::from_process(),
                                  filters.hidden, filters.exclude};
  const util::WalkVisitor collect = [&files](const util::WalkEntry& entry) {
    if (entry.kind == util::EntryKind::file) files.emplace_back(entry.path);
  };
  for (const NativePath& root : paths) {
    // Roots are checked one at a time between walks, so a bad second root discards the files
    // already collected from the first.
    if (auto error = check_root(root)) return util::fail(std::move(*error));
    if (auto error = util::walk(root, options, collect)) {
      return util::fail(
          DiscoverError{path_text(root), std::move(error->message)});
    }
  }
  // Each walk comes in component order already; only the seams between
  // roots can be out of order, and equal paths end up neighbours.
  order_file_list(
      files, [](const NativePath& path) -> const NativePath& { return path; });
  return files;
}

std::optional<DiscoverError> discover_each(
    const std::vector<NativePath>& paths, const WalkFilters& filters,
    const std::function<void(FoundFile&&)>& each) {
  // An empty list comes this way too: nothing is walked, `each` is never called and the result is
  // success.
  if (paths.size() != 1) {
    auto found = discover(paths, filters);
    if (!found.ok()) return std::move(found.error());
    // The walks are over by now, so dirfd and name keep their defaults and the file is opened by
    // its path.
    for (NativePath& file : found.value()) each(FoundFile{std::move(file)});
    return std::nullopt;
  }
  // A single walk comes in component order, each file once.
  const NativePath& root = paths.front();
  if (auto error = check_root(root)) return error;
  const util::WalkOptions options{util::GitEnvironment::from_process(),
                                  filters.hidden, filters.exclude};
  if (auto error = util::walk(root, options, [&](const util::WalkEntry& entry) {
        if (entry.kind == util::EntryKind::file) {
          each(FoundFile{NativePath(entry.path), entry.dirfd, entry.name});
        }
      })) {
    return DiscoverError{path_text(root), std::move(error->message)};
  }
  return std::nullopt;
}

}  // namespace hushtally::scan
