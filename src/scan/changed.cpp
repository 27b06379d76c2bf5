/*
 * Picks the changed files that lie at or below the given paths and returns them in path order,
 * each once. A given path is first reduced to names relative to the current directory, then
 * compared with each file's path as a prefix that must end at a component border. Components does
 * the splitting both for that reduction and for the sort. Paths are resolved as text, so ".."
 * removes the name before it even where that name is a symbolic link.
 */
#include "scan/changed.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <system_error>

namespace hushtally::scan {
namespace {

// Component kinds in their sort order; names sort last, among themselves by
// bytes.
enum class Kind : std::uint8_t { root, current, parent, name };

struct Component {
  Kind kind = Kind::name;
  // Looks into the walked path, or at a literal for the root, so the path must outlive it.
  std::string_view text;
};

// Walks the components of a path: a leading '/' is the root, empty
// components (repeated or trailing separators) are dropped, and "." only
// counts as the leading component of a relative path.
class Components {
 public:
  explicit Components(std::string_view path) : path_(path) {}

  std::optional<Component> next() {
    if (pos_ == 0 && !path_.empty() && path_.front() == '/') {
      pos_ = 1;
      // Marks the path as begun, so the "." in "/./a" is dropped and not taken for a leading one.
      started_ = true;
      return Component{Kind::root, "/"};
    }
    // After the last part pos_ is size() + 1, which ends the loop before substr could throw. At
    // exactly size(), as after "a/", one empty part is read and skipped.
    while (pos_ <= path_.size()) {
      const std::size_t slash = std::min(path_.find('/', pos_), path_.size());
      const std::string_view part = path_.substr(pos_, slash - pos_);
      pos_ = slash + 1;
      if (part.empty()) continue;
      const bool first = !started_;
      started_ = true;
      if (part == ".") {
        if (first) return Component{Kind::current, part};
        continue;
      }
      return Component{part == ".." ? Kind::parent : Kind::name, part};
    }
    return std::nullopt;
  }

 private:
  std::string_view path_;
  std::size_t pos_ = 0;
  bool started_ = false;
};

// Goes component by component, not byte by byte over the whole text: "a/b" sorts before "a-b",
// although '-' is the smaller byte.
int compare_components(std::string_view a, std::string_view b) {
  Components left(a);
  Components right(b);
  for (;;) {
    const auto l = left.next();
    const auto r = right.next();
    // The path that runs out first sorts first, so "a" comes before "a/b"; both running out
    // together means equal.
    if (!l || !r) return l ? 1 : r ? -1 : 0;
    if (l->kind != r->kind) return l->kind < r->kind ? -1 : 1;
    if (const int c = l->text.compare(r->text); c != 0) return c < 0 ? -1 : 1;
  }
}

// The names an absolute path leads to, ".." undoing the name before it (and
// staying at the root at the top).
std::vector<std::string_view> absolute_names(std::string_view path) {
  std::vector<std::string_view> names;
  Components walk(path);
  while (const auto c = walk.next()) {
    if (c->kind == Kind::parent) {
      if (!names.empty()) names.pop_back();
    } else if (c->kind == Kind::name) {
      names.push_back(c->text);
    }
  }
  return names;
}

// `root` as names relative to the current directory, or nothing when it
// leaves it or cannot be related to it.
std::optional<std::vector<std::string_view>> relative_names(
    std::string_view root) {
  if (!root.empty() && root.front() == '/') {
    std::error_code error;
    const std::string cwd = std::filesystem::current_path(error).string();
    if (error) return std::nullopt;
    const std::vector<std::string_view> here = absolute_names(cwd);
    // These views look into `root`, not into the local `cwd`, so they can be returned.
    std::vector<std::string_view> names = absolute_names(root);
    // The size test must come first, since std::equal reads as many names as `here` has. In /w/p,
    // "/w/p/src" leaves "src", while "/w" is too short and gives nothing.
    if (names.size() < here.size() ||
        !std::equal(here.begin(), here.end(), names.begin())) {
      return std::nullopt;
    }
    names.erase(names.begin(),
                names.begin() + static_cast<std::ptrdiff_t>(here.size()));
    return names;
  }
  std::vector<std::string_view> kept;
  Components walk(root);
  while (const auto c = walk.next()) {
    if (c->kind == Kind::current) continue;
    if (c->kind == Kind::parent) {
      // Nothing is left to undo, so the path climbs out: "a/.." is the current directory, "../a"
      // gives nothing.
      if (kept.empty()) return std::nullopt;
      kept.pop_back();
    } else {
      kept.push_back(c->text);
    }
  }
  return kept;
}

}  // namespace

bool path_selects(std::string_view root, std::string_view path) {
  const auto names = relative_names(root);
  if (!names) return false;
  // No names means the current directory itself, which selects every path.
  if (names->empty()) return true;
  std::string joined;
  for (const std::string_view name : *names) {
    if (!joined.empty()) joined += '/';
    joined += name;
  }
  const std::string base = path_text(joined);
  const std::string candidate = path_text(path);
  // The match must end the path or be followed by '/': "src" selects "src" and "src/a" but not
  // "srcs/a".
  return candidate.size() >= base.size() &&
         candidate.compare(0, base.size(), base) == 0 &&
         (candidate.size() == base.size() || candidate[base.size()] == '/');
}

util::Result<std::vector<diff::ChangedFile>, DiscoverError> select_changed(
    const std::vector<NativePath>& paths,
    const std::vector<diff::ChangedFile>& changed) {
  std::vector<diff::ChangedFile> selected;
  for (const NativePath& root : paths) {
    for (const diff::ChangedFile& file : changed) {
      // A file below two of the given paths is added twice here; the erase at the end leaves one.
      if (path_selects(root, file.path)) selected.push_back(file);
    }
    std::error_code error;
    (void)std::filesystem::status(root, error);
    // One path that cannot be looked up fails the whole call, even when changed files matched it.
    if (error) {
      return util::fail(
          DiscoverError{path_text(root), "no such file or directory"});
    }
  }
  std::stable_sort(selected.begin(), selected.end(),
                   [](const diff::ChangedFile& a, const diff::ChangedFile& b) {
                     return compare_components(a.path, b.path) < 0;
                   });
  // std::unique drops only neighbours, so it needs the sort above and the same comparison.
  // Spellings such as "a//b" and "a/b" count as one file, and the one selected first is kept.
  selected.erase(
      std::unique(selected.begin(), selected.end(),
                  [](const diff::ChangedFile& a, const diff::ChangedFile& b) {
                    return compare_components(a.path, b.path) == 0;
                  }),
      selected.end());
  return selected;
}

}  // namespace hushtally::scan
