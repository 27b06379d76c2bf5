/*
 * Works on the bytes of a path alone, without asking the file system: it makes the text shown for
 * a path, orders two paths component by component, and resolves "." and ".." parts by name. The
 * comparison draws components one at a time from two readers and stops at the first difference, so
 * it builds no list. The lexical walk does build one, used as a stack of views into the path it
 * was given.
 */
#include "scan/paths.h"

#include <cstdint>
#include <optional>
#include <vector>

#include "util/text.h"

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
      // Takes the dot but leaves the slash, which next() skips: "./a" gives current, then the name
      // a.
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

}  // namespace

std::string path_text(std::string_view path) {
  // On POSIX a backslash is an ordinary byte of a name, so it stays:
  // a\b.py and a/b.py are two files and must never share a text.
  std::string text =
      util::is_valid_utf8(path) ? std::string(path) : util::lossy_utf8(path);
  if (text.size() >= 2 && text[0] == '.' && text[1] == '/') text.erase(0, 2);
  return text;
}

int compare_path_components(std::string_view a, std::string_view b) {
  Components left(a);
  Components right(b);
  for (;;) {
    const std::optional<Component> x = left.next();
    const std::optional<Component> y = right.next();
    // The path that ends first sorts first, so a comes before a/b.
    if (!x || !y) return x ? 1 : (y ? -1 : 0);
    if (x->kind != y->kind) return x->kind < y->kind ? -1 : 1;
    // string_view compares chars as unsigned bytes, so a byte of 0x80 or more sorts after ASCII.
    if (const int order = x->name.compare(y->name); order != 0) {
      return order < 0 ? -1 : 1;
    }
  }
}

std::optional<std::vector<std::string_view>> lexical_names(
    std::string_view path) {
  const bool absolute = !path.empty() && path.front() == '/';
  std::vector<std::string_view> names;
  std::size_t pos = 0;
  // At the last part slash equals path.size(), so pos ends up one past it and the loop stops.
  while (pos <= path.size()) {
    const std::size_t slash = std::min(path.find('/', pos), path.size());
    const std::string_view part = path.substr(pos, slash - pos);
    pos = slash + 1;
    if (part.empty() || part == ".") continue;
    if (part != "..") {
      names.push_back(part);
    } else if (!names.empty()) {
      // a/b/../c gives a and c, while a/../../c has nothing left to undo at its second ".." and
      // gives nullopt.
      names.pop_back();
    } else if (!absolute) {
      return std::nullopt;
    }
  }
  return names;
}

}  // namespace hushtally::scan
