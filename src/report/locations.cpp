/*
 * Rewrites a scanned path relative to the repository root by text alone, without asking the file
 * system, so symbolic links are not followed. Locations::of splits the path into components,
 * resolves them on a stack and joins what is left with '/'.
 */
#include "report/locations.h"

#include <utility>
#include <vector>

namespace hushtally::report {
namespace {

// Resolves `path`'s components onto `parts`; false when a ".." climbs above
// the first part.
bool push_components(std::vector<std::string_view>& parts,
                     std::string_view path) {
  std::size_t at = 0;
  // The `<=` lets the last component be handled as well; `at` then moves past the end and stops
  // the loop. "a/./b//../c" leaves "a" and "c". The parts are views, so the resolved text must
  // outlive them.
  while (at <= path.size()) {
    std::size_t end = path.find('/', at);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view name = path.substr(at, end - at);
    if (name == "..") {
      if (parts.empty()) return false;
      parts.pop_back();
    } else if (!name.empty() && name != ".") {
      parts.push_back(name);
    }
    at = end + 1;
  }
  return true;
}

}  // namespace

// Trailing slashes are dropped so that of() can look for the separator right after the root; a
// root of "/" keeps its only one.
Locations::Locations(std::string root, std::string start)
    : root_(std::move(root)), start_(std::move(start)) {
  while (root_->size() > 1 && root_->back() == '/') root_->pop_back();
}

std::string Locations::of(std::string_view path) const {
  if (!root_) return std::string(path);
  std::vector<std::string_view> parts;
  if (path.starts_with('/')) {
    const std::string_view root = *root_;
    // The separator test keeps "/repo-old/x" from counting as below "/repo".
    const bool below =
        root == "/" || (path.starts_with(root) && path.size() > root.size() &&
                        path[root.size()] == '/');
    if (!below || !push_components(parts, path.substr(root.size()))) {
      return std::string(path);
    }
  } else if (!push_components(parts, start_) || !push_components(parts, path)) {
    return std::string(path);
  }
  std::string text;
  for (const std::string_view part : parts) {
    if (!text.empty()) text += '/';
    text += part;
  }
  // A path that names the root itself leaves no parts and is returned as given, not as an empty
  // text.
  return text.empty() ? std::string(path) : text;
}

}  // namespace hushtally::report
