#include "scan/exclude.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "scan/paths.h"

namespace hushtally::scan {
namespace {

// `path` as names relative to the current directory.
std::optional<std::vector<std::string_view>> names_from_here(
    std::string_view path, const std::string& cwd) {
  auto names = lexical_names(path);
  if (!names || path.empty() || path.front() != '/') return names;
  const auto here = lexical_names(cwd);
  // The size test must come first, since this form of std::equal reads as many names from the path
  // as `here` has. With /home/u/repo as current directory, /home/u/repo/src/a.py becomes src,
  // a.py, while /home/u/other/a.py gives nothing.
  if (!here || names->size() < here->size() ||
      !std::equal(here->begin(), here->end(), names->begin())) {
    return std::nullopt;
  }
  names->erase(names->begin(),
               names->begin() + static_cast<std::ptrdiff_t>(here->size()));
  return names;
}

std::string current_directory() {
  std::error_code error;
  // With an error code, current_path returns an empty path on failure instead of throwing.
  return std::filesystem::current_path(error).string();
}

std::optional<std::string> relative_in(std::string_view root,
                                       std::string_view path,
                                       const std::string& cwd) {
  const auto base = names_from_here(root, cwd);
  const auto names = names_from_here(path, cwd);
  // Whole names are compared, not characters, so the root src holds src/a.py but not srcgen/a.py.
  if (!base || !names || names->size() < base->size() ||
      !std::equal(base->begin(), base->end(), names->begin())) {
    return std::nullopt;
  }
  std::string relative;
  for (std::size_t i = base->size(); i < names->size(); ++i) {
    if (!relative.empty()) relative += '/';
    relative += (*names)[i];
  }
  return relative;
}

bool is_excluded_from(std::span<const model::NativePath> roots,
                      std::string_view path, const util::IgnoreList& exclude,
                      const std::string& cwd) {
  bool held = false;
  for (const model::NativePath& root : roots) {
    const auto relative = relative_in(root, path, cwd);
    if (!relative) continue;
    held = true;
    if (!is_excluded_below(*relative, exclude)) return false;
  }
  if (held) return true;
  const auto relative = relative_in(".", path, cwd);
  return is_excluded_below(relative ? *relative : std::string(path), exclude);
}

}  // namespace

bool is_excluded_below(std::string_view relative,
                       const util::IgnoreList& exclude) {
  for (std::size_t slash = relative.find('/'); slash != std::string::npos;
       slash = relative.find('/', slash + 1)) {
    if (exclude.match(relative.substr(0, slash), true) ==
        util::IgnoreMatch::ignore) {
      return true;
    }
  }
  return !relative.empty() &&
         exclude.match(relative, false) == util::IgnoreMatch::ignore;
}

std::optional<std::string> relative_below(std::string_view root,
                                          std::string_view path) {
  return relative_in(root, path, current_directory());
}

bool is_excluded(std::span<const model::NativePath> roots,
                 std::string_view path, const util::IgnoreList& exclude) {
  if (exclude.empty()) return false;
  return is_excluded_from(roots, path, exclude, current_directory());
}

void drop_excluded(std::vector<model::NativePath>& files,
                   std::span<const model::NativePath> roots,
                   const util::IgnoreList& exclude) {
  if (exclude.empty()) return;
  const std::string cwd = current_directory();
  std::erase_if(files, [&](const model::NativePath& file) {
    return is_excluded_from(roots, file, exclude, cwd);
  });
}

}  // namespace hushtally::scan
