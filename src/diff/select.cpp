#include "diff/select.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>

#include "scan/paths.h"

namespace hushtally::diff {
namespace {

// The names `path` leads to, taken lexically: empty and "." parts are
// dropped and ".." undoes the name before it. Above the top, an absolute
// path stays at the root, while a relative one has left the directory it
// starts from: nothing.
std::optional<std::vector<std::string_view>> lexical_names(
    std::string_view path) {
  const bool absolute = !path.empty() && path.front() == '/';
  std::vector<std::string_view> names;
  std::size_t pos = 0;
  while (pos <= path.size()) {
    const std::size_t slash = std::min(path.find('/', pos), path.size());
    const std::string_view part = path.substr(pos, slash - pos);
    pos = slash + 1;
    if (part.empty() || part == ".") continue;
    if (part != "..") {
      names.push_back(part);
    } else if (!names.empty()) {
      names.pop_back();
    } else if (!absolute) {
      return std::nullopt;
    }
  }
  return names;
}

// `root` as names relative to the current directory, or nothing when it
// leaves it or cannot be related to it.
std::optional<std::vector<std::string_view>> relative_names(
    std::string_view root) {
  auto names = lexical_names(root);
  if (!names || root.empty() || root.front() != '/') return names;
  std::error_code error;
  const std::string cwd = std::filesystem::current_path(error).string();
  if (error) return std::nullopt;
  const auto here = lexical_names(cwd);
  if (!here || names->size() < here->size() ||
      !std::equal(here->begin(), here->end(), names->begin())) {
    return std::nullopt;
  }
  names->erase(names->begin(),
               names->begin() + static_cast<std::ptrdiff_t>(here->size()));
  return names;
}

}  // namespace

bool path_selects(std::string_view root, std::string_view path) {
  const auto names = relative_names(root);
  if (!names) return false;
  if (names->empty()) return true;
  std::string joined;
  for (const std::string_view name : *names) {
    if (!joined.empty()) joined += '/';
    joined += name;
  }
  const std::string base = scan::path_text(joined);
  const std::string candidate = scan::path_text(path);
  return candidate.size() >= base.size() &&
         candidate.compare(0, base.size(), base) == 0 &&
         (candidate.size() == base.size() || candidate[base.size()] == '/');
}

util::Result<std::vector<ChangedFile>, scan::DiscoverError> select_changed(
    const std::vector<model::NativePath>& paths,
    const std::vector<ChangedFile>& changed) {
  std::vector<ChangedFile> selected;
  for (const model::NativePath& root : paths) {
    for (const ChangedFile& file : changed) {
      if (path_selects(root, file.path)) selected.push_back(file);
    }
    std::error_code error;
    (void)std::filesystem::status(root, error);
    if (error) {
      return util::fail(scan::DiscoverError{scan::path_text(root),
                                            "no such file or directory"});
    }
  }
  std::stable_sort(selected.begin(), selected.end(),
                   [](const ChangedFile& a, const ChangedFile& b) {
                     return scan::compare_path_components(a.path, b.path) < 0;
                   });
  selected.erase(std::unique(selected.begin(), selected.end(),
                             [](const ChangedFile& a, const ChangedFile& b) {
                               return scan::compare_path_components(
                                          a.path, b.path) == 0;
                             }),
                 selected.end());
  return selected;
}

}  // namespace hushtally::diff
