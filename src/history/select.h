// Which files of a commit's tree a full scan of that commit, checked out,
// reads, and by which paths. Every file of a checkout is tracked, and the
// walk scans a tracked file whatever the ignore files say, so ignore files
// leave nothing out here: what decides is what the walk decides besides
// them (the given paths, hidden entries, --exclude) and the language a
// file's name gives.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "history/log.h"
#include "model/language.h"
#include "scan/discovery.h"
#include "util/result.h"

namespace hushtally::history {

// A path given on the command line, placed in the repository.
struct Root {
  model::NativePath given;  // as typed: the walk spells what it finds so
  std::string top_path;     // from the top of the work tree; "" for the top
  friend bool operator==(const Root&, const Root&) = default;
};

// The given `paths` placed, each taken lexically: a relative one from the
// current directory (`place.prefix` below the top), an absolute one below
// `place.top`. Fails with the path text of one outside the work tree.
util::Result<std::vector<Root>, std::string> place_roots(
    const std::vector<model::NativePath>& paths, const Place& place);

// Whether the tree's entry at `top_path` is the root or below it.
bool holds(const Root& root, std::string_view top_path);

// The paths a walk of `roots` with `filters` reads the tree's file at
// `top_path` by: one for each root that holds it and whose walk keeps it
// (no hidden entry on the way unless `filters` walk them, nothing --exclude
// leaves out), in root order, each spelling once. A root itself is never
// filtered.
std::vector<model::NativePath> walked_paths(std::string_view top_path,
                                            const std::vector<Root>& roots,
                                            const scan::WalkFilters& filters);

// What a scan needs to know of a file's language before its content: the
// language its name gives, `other` when only its content can tell (a name
// without an extension, whose first lines may name one), or nothing when
// it is never read.
std::optional<model::Language> language_class(std::string_view native_path);

}  // namespace hushtally::history
