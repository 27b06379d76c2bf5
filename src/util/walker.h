// A gitignore-aware recursive directory walker. From a root it visits every
// entry below, depth first and in path order (names byte by byte), with the
// standard filters always on:
// - hidden entries (names starting with '.', .git included) are skipped,
//   unless the options ask for them; .git and .jj are skipped even then;
// - the options' own exclude patterns, matched against the path relative to
//   the root, skip what they match;
// - .gitignore files, the repository's info/exclude and the excludes file
//   git's configuration names (core.excludesFile of the system, global or
//   repository configuration, includes followed; else the XDG default)
//   apply inside a repository (a directory that has, or has an ancestor
//   that has, a .git or .jj entry), each within its own repository;
// - .ignore files apply everywhere and take precedence over the git rules;
// - ignore files of the root's ancestors count as well, matched against paths
//   relative to their own directories;
// - a directory that is ignored is not entered, so nothing below it can be
//   re-included.
// Symbolic links below the root are reported, never followed; the root is
// followed. There is no depth, size or file-system limit, and the number of
// open descriptors stays bounded however deep the tree is. Git is never run.
#pragma once

#include <fcntl.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "util/git_config.h"
#include "util/gitignore.h"

namespace hushtally::util {

enum class EntryKind : std::uint8_t { file, directory, symlink, other };

struct WalkEntry {
  // The root as given joined with the names below it (a separator is added
  // unless the root already ends with one). Valid during the visit only.
  std::string_view path;
  EntryKind kind = EntryKind::file;
  std::size_t depth = 0;  // 0 for the root itself
  // The directory the entry is in, open, and the entry's name there, which
  // opens it without the kernel walking the whole path again; AT_FDCWD and
  // the path for the root. Valid during the visit only.
  int dirfd = AT_FDCWD;
  std::string_view name;
};

struct WalkError {
  std::string message;  // names the entry and the operating system's reason
};

enum class Hidden : std::uint8_t { skip, walk };

// Whether the walk leaves out an entry of this name wherever it stands
// below the root: a hidden one (a leading '.') unless `hidden` says to walk
// them, and a repository's own store (.git, .jj) always.
bool skips_name(std::string_view name, Hidden hidden);

struct WalkOptions {
  GitEnvironment environment;  // where git's configuration is found
  Hidden hidden = Hidden::skip;
  // Gitignore patterns for paths relative to the root; an entry they
  // ignore is skipped, a directory with everything below it.
  IgnoreList exclude = {};
};

using WalkVisitor = std::function<void(const WalkEntry&)>;

// Visits `root` (never filtered) and, when it is a directory, every entry
// below it that the filters keep. Stops at the first error: a root whose
// metadata cannot be read, a directory that cannot be opened or read, or an
// ignore or git configuration file that exists but cannot be read. Entries
// that vanish while the walk runs are skipped.
std::optional<WalkError> walk(std::string_view root, const WalkOptions& options,
                              const WalkVisitor& visit);

}  // namespace hushtally::util
