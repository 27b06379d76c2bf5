#include "scan/discovery.h"

#include <sys/stat.h>

#include <algorithm>
#include <optional>
#include <utility>

#include "util/walker.h"

namespace hushtally::scan {
namespace {

// In this order, as components sort.
enum class ComponentKind : std::uint8_t { root, current, parent, name };

struct Component {
  ComponentKind kind = ComponentKind::name;
  std::string_view name;
};

class Components {
 public:
  explicit Components(std::string_view path) : rest_(path) {
    if (!rest_.empty() && rest_[0] == '/') {
      lead_ = Lead::root;
    } else if (rest_ == "." || rest_.substr(0, 2) == "./") {
      lead_ = Lead::current;
      rest_.remove_prefix(1);
    }
  }

  std::optional<Component> next() {
    const Lead lead = lead_;
    lead_ = Lead::none;
    if (lead == Lead::root) return Component{ComponentKind::root, {}};
    if (lead == Lead::current) return Component{ComponentKind::current, {}};
    for (;;) {
      while (!rest_.empty() && rest_[0] == '/') rest_.remove_prefix(1);
      if (rest_.empty()) return std::nullopt;
      const std::string_view name = rest_.substr(0, rest_.find('/'));
      rest_.remove_prefix(name.size());
      if (name == ".") continue;
      if (name == "..") return Component{ComponentKind::parent, {}};
      return Component{ComponentKind::name, name};
    }
  }

 private:
  // Only the first component can be a root or a ".".
  enum class Lead : std::uint8_t { none, root, current };

  std::string_view rest_;
  Lead lead_ = Lead::none;
};

bool component_less(const NativePath& a, const NativePath& b) {
  return compare_path_components(a, b) < 0;
}

}  // namespace

int compare_path_components(std::string_view a, std::string_view b) {
  Components left(a);
  Components right(b);
  for (;;) {
    const std::optional<Component> x = left.next();
    const std::optional<Component> y = right.next();
    if (!x || !y) return x ? 1 : (y ? -1 : 0);
    if (x->kind != y->kind) return x->kind < y->kind ? -1 : 1;
    if (const int order = x->name.compare(y->name); order != 0) {
      return order < 0 ? -1 : 1;
    }
  }
}

util::Result<std::vector<NativePath>, DiscoverError> discover(
    const std::vector<NativePath>& paths) {
  std::vector<NativePath> files;
  const util::WalkOptions options{util::GitEnvironment::from_process()};
  const util::WalkVisitor collect = [&files](const util::WalkEntry& entry) {
    if (entry.kind == util::EntryKind::file) files.emplace_back(entry.path);
  };
  bool sorted = true;
  for (const NativePath& root : paths) {
    struct stat info {};
    if (root.find('\0') != NativePath::npos ||
        ::stat(root.c_str(), &info) != 0) {
      return util::fail(
          DiscoverError{path_text(root), "no such file or directory"});
    }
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

}  // namespace hushtally::scan
