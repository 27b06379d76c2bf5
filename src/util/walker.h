// A gitignore-aware recursive directory walker. From a root it visits every
// entry below, with the standard filters always on:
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
//   re-included;
// - but inside a git work tree the ignore files never hide what the
//   repository's index tracks, as in git itself: a tracked file is visited
//   and a directory holding tracked files is entered (for those files
//   alone) whatever they say; hidden entries and the exclude patterns still
//   apply. A submodule the index tracks is walked as its own repository.
// Symbolic links below the root are reported, never followed; the root is
// followed. There is no depth, size or file-system limit, and the number of
// open descriptors stays bounded however deep or wide the tree is. Git runs
// only for an index this program cannot read itself (a split or sparse
// one), to list what it tracks.
//
// Directories are read by the walking threads themselves; entries are
// visited in no set order (the callers that need one sort).
#pragma once

#include <fcntl.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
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

// A hidden entry a walk that skips hidden ones takes all the same: a file
// `name` wherever it stands (`.ruff.toml`), or, with a `directory`, a
// hidden directory of that name entered for its file `name` alone
// (`.cargo` for `config.toml`): nothing else in it is visited, and nothing
// below it is walked. The ignore rules and exclude patterns still apply.
struct KeptHidden {
  std::string_view directory;  // empty, or a hidden name
  std::string_view name;
};

// Whether the walk leaves out an entry of this name wherever it stands
// below the root: a hidden one (a leading '.') unless `hidden` says to walk
// them, and a repository's own store (.git, .jj) always.
bool skips_name(std::string_view name, Hidden hidden);

// Whether a walk with `hidden` and `kept` reaches the entry at `relative`
// (its '/'-separated names below the root) as far as hidden names go.
bool passes_hidden(std::string_view relative, Hidden hidden,
                   std::span<const KeptHidden> kept);

struct WalkOptions {
  GitEnvironment environment;  // where git's configuration is found
  Hidden hidden = Hidden::skip;
  // Gitignore patterns for paths relative to the root; an entry they
  // ignore is skipped, a directory with everything below it.
  IgnoreList exclude = {};
  // Hidden entries walked even when `hidden` says to skip them.
  std::span<const KeptHidden> kept_hidden = {};
  // How many directories may stay open for the subdirectories still to be
  // read below them; 0 picks a number from the descriptor limit. Beyond it
  // a subdirectory is opened from the root, name by name where its path is
  // too long for one call.
  std::size_t max_open_directories = 0;
};

using WalkVisitor = std::function<void(const WalkEntry&)>;

// Visits `root` (never filtered) and, when it is a directory, every entry
// below it that the filters keep, on the calling thread. Fails with the
// error met first in path order (names byte by byte, a directory before
// what it holds): a root whose metadata cannot be read, a directory that
// cannot be opened or read, an ignore or git configuration file that
// exists but cannot be read, or an index that can be read neither here nor
// by git. Entries that vanish while the walk runs are skipped. After an
// error, the entries that follow it in path order may or may not have been
// visited.
std::optional<WalkError> walk(std::string_view root, const WalkOptions& options,
                              const WalkVisitor& visit);

// The same walk with one thread per visitor: the calling thread and
// visitors.size() - 1 more, each calling only its own visitor (the first is
// the calling thread's, which alone visits the root). Threads read
// directories and visit what they find; the entries of a large directory
// are shared out among them.
std::optional<WalkError> walk_parallel(std::string_view root,
                                       const WalkOptions& options,
                                       std::span<const WalkVisitor> visitors);

}  // namespace hushtally::util
