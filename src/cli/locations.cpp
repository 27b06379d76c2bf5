#include "cli/locations.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "scan/paths.h"

namespace hushtally::cli {
namespace {

// dir must not be empty, as back() reads its last character. lstat does not follow links, so a
// dangling .git link counts too.
bool has_git_entry(const std::string& dir) {
  std::string path = dir;
  if (path.back() != '/') path += '/';
  path += ".git";
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

}  // namespace

std::optional<std::string> current_directory() {
  std::vector<char> buffer(4096);
  while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
    // ERANGE only means the buffer was too small.
    if (errno != ERANGE) return std::nullopt;
    buffer.resize(buffer.size() * 2);
  }
  return std::string(buffer.data());
}

std::optional<std::string> work_tree_root(std::string_view dir) {
  if (!dir.starts_with('/')) return std::nullopt;
  std::string candidate(dir);
  while (candidate.size() > 1 && candidate.back() == '/') candidate.pop_back();
  for (;;) {
    if (has_git_entry(candidate)) return candidate;
    if (candidate == "/") return std::nullopt;
    const std::size_t slash = candidate.rfind('/');
    // "/a/b" shortens to "/a", then to "/": the root keeps its slash.
    candidate.resize(slash == 0 ? 1 : slash);
  }
}

report::Locations current_locations() {
  const std::optional<std::string> cwd = current_directory();
  if (!cwd) return {};
  const std::optional<std::string> root = work_tree_root(*cwd);
  if (!root) return {};
  const std::string start =
      cwd->size() > root->size()
          ? cwd->substr(root->size() + (*root == "/" ? 0 : 1))
          : "";
  return report::Locations(scan::path_text(*root), scan::path_text(start));
}

}  // namespace hushtally::cli
