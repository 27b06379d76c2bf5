// The two forms a path takes besides its bytes: its path text, the one form
// in which a path appears in reports, errors and --diff keys, and its place
// in the order the file list is kept in.
#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hushtally::scan {

// UTF-8 (invalid sequences as U+FFFD), one leading "./" removed. A
// backslash is kept: it is not a separator here.
std::string path_text(std::string_view path);

// Orders paths by their components, the order of the file list: a root
// first, then a leading ".", then "..", then names byte by byte (a name sorts
// before the longer names it starts). Repeated and trailing separators and
// "." components other than a leading one are not components, so
// "src//a.py" and "src/./a.py" equal "src/a.py" while "./src/a.py" does not.
// Returns a negative number, zero or a positive number.
int compare_path_components(std::string_view a, std::string_view b);

// The names `path` leads to, taken lexically: empty and "." parts are
// dropped and ".." undoes the name before it. Above the top, an absolute
// path stays at the root, while a relative one has left the directory it
// starts from: nothing.
std::optional<std::vector<std::string_view>> lexical_names(
    std::string_view path);

// Puts `items` in the order of the file list, by the component order of
// the path `path_of` gives for each, stably, and drops every item whose
// path equals (component by component) the one before it, keeping the
// first. Both modes order what they scan with this.
template <typename T, typename PathOf>
void order_file_list(std::vector<T>& items, PathOf path_of) {
  const auto less = [&path_of](const T& a, const T& b) {
    return compare_path_components(path_of(a), path_of(b)) < 0;
  };
  if (!std::is_sorted(items.begin(), items.end(), less)) {
    std::stable_sort(items.begin(), items.end(), less);
  }
  items.erase(std::unique(items.begin(), items.end(),
                          [&path_of](const T& a, const T& b) {
                            return compare_path_components(path_of(a),
                                                           path_of(b)) == 0;
                          }),
              items.end());
}

}  // namespace hushtally::scan
