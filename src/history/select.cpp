#include "history/select.h"

#include <algorithm>

#include "scan/language.h"
#include "scan/paths.h"
#include "scan/reach.h"

namespace hushtally::history {
namespace {

std::string joined(const std::vector<std::string_view>& names) {
  std::string text;
  for (const std::string_view name : names) {
    if (!text.empty()) text += '/';
    text += name;
  }
  return text;
}

// The path below the root that `top_path` is at: "" for the root itself,
// nothing when the root does not hold it.
std::optional<std::string_view> below(std::string_view top_path,
                                      std::string_view root) {
  if (root.empty()) return top_path;
  if (top_path == root) return std::string_view();
  if (top_path.size() > root.size() && top_path.starts_with(root) &&
      top_path[root.size()] == '/') {
    return top_path.substr(root.size() + 1);
  }
  return std::nullopt;
}

}  // namespace

util::Result<std::vector<Root>, std::string> place_roots(
    const std::vector<model::NativePath>& paths, const Place& place) {
  const auto top = scan::lexical_names(place.top);
  std::vector<Root> roots;
  for (const model::NativePath& path : paths) {
    std::optional<std::vector<std::string_view>> names;
    const std::string relative = place.prefix + path;
    if (path.starts_with('/')) {
      names = scan::lexical_names(path);
      if (names && top && names->size() >= top->size() &&
          std::equal(top->begin(), top->end(), names->begin())) {
        names->erase(names->begin(),
                     names->begin() + static_cast<std::ptrdiff_t>(top->size()));
      } else {
        names.reset();
      }
    } else {
      names = scan::lexical_names(relative);
    }
    if (!names) return util::fail(scan::path_text(path));
    roots.push_back(Root{path, joined(*names)});
  }
  return roots;
}

bool holds(const Root& root, std::string_view top_path) {
  return below(top_path, root.top_path).has_value();
}

std::vector<model::NativePath> walked_paths(std::string_view top_path,
                                            const std::vector<Root>& roots,
                                            const scan::WalkFilters& filters) {
  std::vector<model::NativePath> paths;
  for (const Root& root : roots) {
    const auto relative = below(top_path, root.top_path);
    if (!relative) continue;
    model::NativePath path = root.given;
    if (!relative->empty()) {
      if (!scan::walk_reaches_below(*relative, filters)) continue;
      if (!path.ends_with('/')) path += '/';
      path += *relative;
    }
    if (std::find(paths.begin(), paths.end(), path) == paths.end()) {
      paths.push_back(std::move(path));
    }
  }
  return paths;
}

std::optional<model::Language> language_class(std::string_view native_path) {
  const model::Language language = scan::language_of(native_path);
  if (language != model::Language::other) return language;
  if (scan::lacks_extension(native_path)) return model::Language::other;
  return std::nullopt;
}

}  // namespace hushtally::history
