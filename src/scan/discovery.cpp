#include "scan/discovery.h"

#include <sys/stat.h>

#include <iterator>
#include <utility>

#include "configs/table.h"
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

std::span<const util::KeptHidden> kept_hidden(const WalkFilters& filters) {
  if (filters.configs == tools::ConfigFiles::skip) return {};
  return configs::kept_hidden();
}

util::WalkOptions walk_options(const WalkFilters& filters) {
  return util::WalkOptions{util::GitEnvironment::from_process(), filters.hidden,
                           filters.exclude, kept_hidden(filters)};
}

util::Result<std::vector<NativePath>, DiscoverError> discover(
    const std::vector<NativePath>& paths, const WalkFilters& filters,
    unsigned threads) {
  const util::WalkOptions options = walk_options(filters);
  // One list per thread, joined once the walk is over.
  std::vector<std::vector<NativePath>> found(threads == 0 ? 1 : threads);
  std::vector<util::WalkVisitor> visitors;
  for (std::vector<NativePath>& files : found) {
    visitors.emplace_back([&files](const util::WalkEntry& entry) {
      if (entry.kind == util::EntryKind::file) files.emplace_back(entry.path);
    });
  }
  for (const NativePath& root : paths) {
    if (auto error = check_root(root)) return util::fail(std::move(*error));
    if (auto error = util::walk_parallel(root, options, visitors)) {
      return util::fail(
          DiscoverError{path_text(root), std::move(error->message)});
    }
  }
  std::vector<NativePath> files = std::move(found[0]);
  for (std::size_t i = 1; i < found.size(); ++i) {
    files.insert(files.end(), std::make_move_iterator(found[i].begin()),
                 std::make_move_iterator(found[i].end()));
  }
  // Equal paths (two roots reaching the same spelling) end up neighbours.
  order_file_list(
      files, [](const NativePath& path) -> const NativePath& { return path; });
  return files;
}

}  // namespace hushtally::scan
