// The paths a git repository tracks, read from its index file: versions 2,
// 3 and 4 (with its path compression), SHA-1 or SHA-256 object names. An
// index this reader cannot take whole (a split index, a sparse index,
// another version, an extension git requires and this reader does not know)
// is listed by `git ls-files` instead; an index neither can read is an
// error, never an empty set.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "util/result.h"

namespace hushtally::util {

// A sorted set of paths relative to a work tree ('/'-separated, as the
// index spells them), each marked as a submodule or not. Held compactly:
// each path shares its prefix with the one before it, so a million paths
// take a fraction of their length. Safe to read from several threads.
class TrackedPaths {
 public:
  // Adds `path`, which must sort after every path added before it (bytes,
  // unsigned) or equal the last one (a conflicted entry's other stages);
  // false, adding nothing, when it sorts before.
  bool add(std::string_view path, bool gitlink);

  // Room for `bytes` of compressed paths: a large set then never moves
  // itself while it grows (what is not filled is never touched).
  void reserve(std::size_t bytes) { data_.reserve(bytes); }
  std::size_t size() const { return count_; }
  bool contains(std::string_view path) const;
  bool is_gitlink(std::string_view path) const;
  // Whether some path lies below the directory `dir` (no trailing slash).
  bool holds_below(std::string_view dir) const;

 private:
  struct Found {
    std::string path;
    bool gitlink = false;
  };
  // The first path not less than `key`, if any.
  std::optional<Found> lower_bound(std::string_view key) const;
  std::string_view head_of(std::size_t block) const;

  std::string data_;  // per path: shared length, suffix length, suffix, flag
  std::vector<std::uint32_t> blocks_;  // where each block's first path starts
  std::string last_;
  std::size_t count_ = 0;
};

enum class IndexFailure : std::uint8_t {
  unsupported,  // a valid index this reader does not take: ask git
  damaged,      // not an index this reader can make sense of: ask git
};

// The tracked paths of the index held in `bytes` that start with `prefix`.
Result<TrackedPaths, IndexFailure> parse_git_index(
    std::string_view bytes, std::string_view prefix = {});

// The tracked paths of `git ls-files -z --stage` output that start with
// `prefix`.
Result<TrackedPaths, IndexFailure> parse_ls_files_stage(
    std::string_view out, std::string_view prefix = {});

// The tracked paths of the work tree at `work_tree`, whose index is the file
// `index_path`, that start with `prefix` (a directory below the work tree
// with its trailing slash, or empty for all): the file read by
// parse_git_index, or git asked when that cannot take it. No index file
// means nothing is tracked yet. Fails with a message that names the index
// and the reason.
Result<TrackedPaths, std::string> read_tracked_paths(
    const std::string& work_tree, const std::string& index_path,
    std::string_view prefix = {});

}  // namespace hushtally::util
