// The two forms a path takes besides its bytes: its path text, the one form
// in which a path appears in reports, errors and --diff keys, and its place
// in the order the file list is kept in.
#pragma once

#include <string>
#include <string_view>

namespace hushtally::scan {

// UTF-8 (invalid sequences as U+FFFD), backslashes as slashes, one leading
// "./" removed.
std::string path_text(std::string_view path);

// Orders paths by their components, the order of the file list: a root
// first, then a leading ".", then "..", then names byte by byte (a name sorts
// before the longer names it starts). Repeated and trailing separators and
// "." components other than a leading one are not components, so
// "src//a.py" and "src/./a.py" equal "src/a.py" while "./src/a.py" does not.
// Returns a negative number, zero or a positive number.
int compare_path_components(std::string_view a, std::string_view b);

}  // namespace hushtally::scan
