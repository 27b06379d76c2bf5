// Turns the paths given on the command line into the files to scan, and
// fixes the two facts the rest of the program needs about any path: its
// language (from the extension alone) and its path text (the one form in
// which a path appears in reports, errors and --diff keys).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "util/result.h"

namespace hushtally::scan {

enum class Language : std::uint8_t {
  Python,
  Rust,
  JavaScript,
  TypeScript,
  Shell,
  Yaml,
  Toml,
  Other,
};

// Native paths are the operating system's bytes, not necessarily UTF-8.
using NativePath = std::string;

// The language of the file name's last extension, compared after ASCII
// lower-casing; Other for anything unknown, a dot file without a further
// extension, or a name ending in a dot.
Language language_of(std::string_view path);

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

struct DiscoverError {
  std::string path;  // path text of the given root
  std::string message;
};

// Walks every given path (files and directories) with hidden entries skipped
// and .gitignore/.ignore rules honoured, and returns the regular files found,
// ordered by path components, each spelling once. The given paths themselves
// are never filtered. Fails at the first root that does not exist or the
// first error the walker meets.
util::Result<std::vector<NativePath>, DiscoverError> discover(
    const std::vector<NativePath>& paths);

}  // namespace hushtally::scan
