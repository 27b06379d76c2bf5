// Where the run stands in a git work tree, for the formats that name files
// relative to the repository root. Git is never run: the root is the
// nearest directory, from the current one up, that holds a .git entry (a
// directory, or the file of a linked worktree or submodule), as the walker
// finds repositories.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "report/locations.h"

namespace hushtally::cli {

// The current directory, absolute and physical (as getcwd gives it);
// nothing when it cannot be read.
std::optional<std::string> current_directory();

// The work tree root containing the absolute directory `dir`: `dir` or its
// nearest ancestor with a .git entry; nothing when there is none.
std::optional<std::string> work_tree_root(std::string_view dir);

// The locations of a run started in the current directory; paths stay as
// they are outside a work tree, or when the directory cannot be read.
report::Locations current_locations();

}  // namespace hushtally::cli
