// --history: the suppressions of the tree at each commit of a stretch of
// history, read from git alone. The commits and what each changed come from
// one `git log --raw`, the oldest commit's tree from one `git ls-tree`;
// each commit's files are selected as a full scan of its checkout selects
// them, and every blob a point needs is read once through one
// `git cat-file --batch` and scanned once (or taken from the cache), so the
// cost is what changed, not commits times files.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "diff/git.h"
#include "history/log.h"
#include "history/tally.h"
#include "model/language.h"
#include "scan/discovery.h"
#include "util/result.h"

namespace hushtally::history {

// Which commits of the history become points.
struct Every {
  enum class Unit : std::uint8_t { commits, day, week };
  Unit unit = Unit::commits;
  std::uint32_t count = 1;  // with commits: every count-th, from the newest
  friend bool operator==(const Every&, const Every&) = default;
};

// The --history-every value: a count of commits ("10"), "day" or "week".
util::Result<Every, std::string> parse_every(std::string_view text);

// For each commit (oldest first, with their author times), whether it is a
// point: the newest always; with a count, every count-th back from it; with
// a day or a week (UTC, weeks from Monday), the newest commit of each run of
// commits that share one.
std::vector<bool> points_of(const std::vector<std::int64_t>& times,
                            const Every& every);

struct HistoryOptions {
  HistorySpec spec;
  Every every;
  std::optional<std::string> cache_directory;
  std::vector<model::NativePath> paths{"."};
  scan::WalkFilters filters;
  TallyOptions tally;
  unsigned threads = 1;
};

struct HistoryReport {
  std::vector<Point> points;  // newest first
  std::size_t commits = 0;    // in the history, points or not
  std::vector<RuleMove> rule_moves;
  std::vector<DirectoryMove> directory_moves;
  std::vector<SeenError> errors;
  // Nothing stops the run for them: a cache that could not be written.
  std::vector<std::string> warnings;
};

// The history the options describe, read in the repository of the current
// directory. Fails on any git failure, and on a given path outside the work
// tree or one that names nothing at any of the commits.
util::Result<HistoryReport, diff::GitError> read_suppression_history(
    const HistoryOptions& options);

}  // namespace hushtally::history
