#include "diff/select.h"

#include <sys/stat.h>

#include <optional>

#include "scan/paths.h"

namespace hushtally::diff {
namespace {

bool same_file(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The names of an absolute `root` below the current directory, or nothing
// when it does not lead through it. The current directory may be spelled
// through a link (a shell's $PWD often is, while the process only knows
// the resolved directory), so each leading part of the root is compared
// with it as a directory, not as text.
std::optional<std::vector<std::string_view>> below_current_directory(
    std::vector<std::string_view> names) {
  struct stat here {};
  if (::stat(".", &here) != 0) return std::nullopt;
  std::string prefix = "/";
  for (std::size_t kept = 0; kept <= names.size(); ++kept) {
    if (kept > 0) {
      if (kept > 1) prefix += '/';
      prefix += names[kept - 1];
    }
    struct stat info {};
    if (::stat(prefix.c_str(), &info) == 0 && same_file(info, here)) {
      names.erase(names.begin(),
                  names.begin() + static_cast<std::ptrdiff_t>(kept));
      return names;
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> selection_base(std::string_view root) {
  auto names = scan::lexical_names(root);
  if (names && !root.empty() && root.front() == '/') {
    names = below_current_directory(std::move(*names));
  }
  if (!names) return std::nullopt;
  std::string joined;
  for (const std::string_view name : *names) {
    if (!joined.empty()) joined += '/';
    joined += name;
  }
  return scan::path_text(joined);
}

bool base_selects(std::string_view base, std::string_view path) {
  if (base.empty()) return true;
  const std::string candidate = scan::path_text(path);
  return candidate.size() >= base.size() &&
         candidate.compare(0, base.size(), base) == 0 &&
         (candidate.size() == base.size() || candidate[base.size()] == '/');
}

bool path_selects(std::string_view root, std::string_view path) {
  const auto base = selection_base(root);
  return base && base_selects(*base, path);
}

util::Result<std::vector<ChangedFile>, scan::DiscoverError> select_changed(
    const std::vector<model::NativePath>& paths,
    std::vector<ChangedFile> changed) {
  std::vector<std::size_t> selected;
  for (const model::NativePath& root : paths) {
    if (const auto base = selection_base(root)) {
      for (std::size_t i = 0; i < changed.size(); ++i) {
        if (base_selects(*base, changed[i].path)) selected.push_back(i);
      }
    }
    if (auto error = scan::check_root(root)) {
      return util::fail(std::move(*error));
    }
  }
  scan::order_file_list(
      selected, [&changed](std::size_t i) -> const auto& {
        return changed[i].path;
      });
  std::vector<ChangedFile> files;
  files.reserve(selected.size());
  for (const std::size_t i : selected) files.push_back(std::move(changed[i]));
  return files;
}

}  // namespace hushtally::diff
