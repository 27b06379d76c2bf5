// What git says of a stretch of history, without checking anything out:
// the commits along first parents with the tree entries each one changed
// (one `git log --raw`), and the whole tree of the oldest (one
// `git ls-tree`). Both outputs are read strictly, as they arrive.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "diff/git.h"
#include "model/language.h"
#include "util/date.h"
#include "util/result.h"

namespace hushtally::history {

// What a tree entry is, as far as a scan goes: only regular files are read
// (a link, a submodule or anything else never is).
enum class EntryKind : std::uint8_t { none, regular_file, other };

// One path of a tree as a commit left it: `none` when the commit deleted
// it. The path is from the top of the work tree, as git stores it.
struct TreeEntry {
  model::NativePath path;
  EntryKind kind = EntryKind::regular_file;
  std::string blob{};  // the object id of a regular file; empty otherwise
  // What a commit's change replaced, as kind and blob are; none for an
  // entry of a tree.
  EntryKind before_kind = EntryKind::none;
  std::string before_blob{};
  friend bool operator==(const TreeEntry&, const TreeEntry&) = default;
};

struct Commit {
  std::string id;
  std::vector<std::string> parents;  // as the history has them, first first
  std::int64_t author_time = 0;      // seconds since the epoch
  std::string author_date;           // ISO 8601 with the author's offset
  std::int64_t commit_time = 0;
  // The entries the commit changed against its first parent; for the
  // oldest commit of a History, its whole tree.
  std::vector<TreeEntry> changes{};
};

// Reads `git log -z --raw --no-renames --format=<log_format>` output as it
// arrives. Fails with a description of the first thing of another shape.
class LogReader {
 public:
  void feed(std::string_view piece);
  util::Result<std::vector<Commit>, std::string> finish();

 private:
  void read_field(std::string_view field);
  void read_header(std::string_view field);
  void fail(std::string detail);

  std::string pending_;  // the start of a field not yet ended
  std::vector<Commit> commits_;
  std::optional<TreeEntry> record_;  // the last record, wanting its path
  std::optional<std::string> error_;
};

// The --format of the log LogReader reads.
inline constexpr std::string_view k_log_format = "commit %H %at %ct %aI %P";

// The entries of `git ls-tree -r -z --full-tree` output, in its order.
util::Result<std::vector<TreeEntry>, std::string> read_tree(
    std::string_view output);

// Which commits a history covers, as --history and --history-since give
// them: the last `count` first-parent commits of `end`, the first-parent
// commits of a range's end that its start does not reach, or (without
// either) every first-parent commit of HEAD; and of those only the ones
// committed on or after `since` (UTC), back to the first that was not.
struct HistorySpec {
  std::optional<std::uint32_t> count;
  std::string end = "HEAD";
  std::optional<std::string> start;  // a range: start..end
  std::optional<util::CivilDate> since;
  friend bool operator==(const HistorySpec&, const HistorySpec&) = default;
};

// The --history value: a count ("200"), a count of another revision's
// commits ("200@origin/main"), or a range ("v1.0..main", an empty side
// standing for HEAD). Fails with the reason, for the usage error.
util::Result<HistorySpec, std::string> parse_history_spec(
    std::string_view text);

// The commits of `spec` in `repo`, oldest first, the oldest with its whole
// tree. A revision that names no commit, a range that holds none, and a
// shallow clone whose history stops before the spec does are errors.
util::Result<std::vector<Commit>, diff::GitError> read_history(
    const diff::GitRepo& repo, const HistorySpec& spec);

// Where the current directory stands in the repository: the top of its
// work tree (absolute, as git prints it) and the current directory's place
// below it ("" at the top, else ending in '/').
struct Place {
  model::NativePath top;
  std::string prefix;
};

// Fails, as opening the repository for --diff does, outside a work tree
// and in one git will not read.
util::Result<Place, diff::GitError> locate(const diff::GitRepo& repo);

}  // namespace hushtally::history
