// The --exclude patterns applied to files that do not come from a walk: in
// --diff mode git names the changed files, and they are held to the same
// patterns as the walk, so the gate and the audit see the same files.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/language.h"
#include "util/gitignore.h"

namespace hushtally::scan {

// `path` relative to the given `root`, both taken lexically ("src/../lib" is
// lib, "./a" is a) and an absolute one first made relative to the current
// directory; "" when `path` is the root itself, nothing when it is not
// below the root.
std::optional<std::string> relative_below(std::string_view root,
                                          std::string_view path);

// Whether the walk from a root would leave out the entry at `relative`, its
// '/'-separated path below the root, for `exclude`: the patterns ignore one
// of the directories it is in, which the walk would not enter, or the entry
// itself. The root ("") is never excluded.
bool is_excluded_below(std::string_view relative,
                       const util::IgnoreList& exclude);

// Whether the walk of the given `roots` would leave out `path` (relative to
// the current directory) for `exclude`: relative to each root that holds
// it, the patterns ignore it or one of the directories it is in. A path that
// several roots hold stays when one of them keeps it; a path no root holds
// is taken relative to the current directory. A root itself is never
// excluded.
bool is_excluded(std::span<const model::NativePath> roots,
                 std::string_view path, const util::IgnoreList& exclude);

// Drops the files `is_excluded` leaves out, keeping the order of the rest.
void drop_excluded(std::vector<model::NativePath>& files,
                   std::span<const model::NativePath> roots,
                   const util::IgnoreList& exclude);

}  // namespace hushtally::scan
