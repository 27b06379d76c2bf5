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

std::optional<DiscoverError> check_root(const NativePath& root) {
  struct stat info {};
  if (root.find('\0') != NativePath::npos || ::stat(root.c_str(), &info) != 0) {
    return DiscoverError{path_text(root), "no such file or directory"};
  }
  return std::nullopt;
}

}  // namespace

util::Result<std::vector<NativePath>, DiscoverError> discover(
    const std::vector<NativePath>& paths) {
  std::vector<NativePath> files;
  const util::WalkOptions options{util::GitEnvironment::from_process()};
  const util::WalkVisitor collect = [&files](const util::WalkEntry& entry) {
    if (entry.kind == util::EntryKind::file) files.emplace_back(entry.path);
  };
  bool sorted = true;
  for (const NativePath& root : paths) {
    if (auto error = check_root(root)) return util::fail(std::move(*error));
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

std::optional<DiscoverError> discover_each(
    const std::vector<NativePath>& paths,
    const std::function<void(NativePath&&)>& each) {
  if (paths.size() != 1) {
    auto found = discover(paths);
    if (!found.ok()) return std::move(found.error());
    for (NativePath& file : found.value()) each(std::move(file));
    return std::nullopt;
  }
  // A single walk comes in component order, each file once.
  const NativePath& root = paths.front();
  if (auto error = check_root(root)) return error;
  const util::WalkOptions options{util::GitEnvironment::from_process()};
  if (auto error = util::walk(root, options, [&](const util::WalkEntry& entry) {
        if (entry.kind == util::EntryKind::file) each(NativePath(entry.path));
      })) {
    return DiscoverError{path_text(root), std::move(error->message)};
  }
  return std::nullopt;
}

}  // namespace hushtally::scan
