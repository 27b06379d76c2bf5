// The totals of a tree over time. The tree's files change a few at a time,
// so the totals are kept up to date as files come and go, and each point
// of the history costs what changed since the last one, not the tree.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "history/blobs.h"
#include "model/suppression.h"
#include "report/stats.h"
#include "scan/filter.h"
#include "tools/registry.h"
#include "util/date.h"

namespace hushtally::history {

struct ToolCount {
  model::Tool tool{};
  report::Tally tally;
  std::uint64_t expired = 0;
  std::uint64_t blanket = 0;
};

struct FileTally {
  std::string path;  // path text
  report::Tally tally;
};

// The suppressions of the tree at one commit, counted as --stats counts a
// full scan of it: rules and directories most first, at most the limit
// (and none when the options ask for no rows).
struct Point {
  std::string commit;
  std::string date;       // the author's, ISO 8601 with its offset
  std::int64_t time = 0;  // the author's, seconds since the epoch
  report::Stats stats;
  std::uint64_t blanket = 0;
  std::vector<ToolCount> tools;  // every tool with a suppression, in order
  std::vector<FileTally> files;  // the most suppressions first
};

// How a rule's or a directory's count went from the first point to the
// last.
struct RuleMove {
  model::Tool tool{};
  std::optional<std::string> rule;  // nothing: the blanket "all rules"
  std::uint64_t first = 0;
  std::uint64_t last = 0;
};

struct DirectoryMove {
  std::string directory;
  std::uint64_t first = 0;
  std::uint64_t last = 0;
};

// A file's error, at every point where the file had it.
struct SeenError {
  std::string path;
  std::string message;
  std::size_t points = 0;
  std::string newest;  // the newest commit it was seen at
};

struct TallyOptions {
  tools::Selection selection;      // the tools counted
  std::vector<scan::Kind> only;    // empty: every kind
  util::CivilDate today;           // what expiry dates are judged against
  std::vector<std::string> roots;  // path texts, for the directory groups
  std::uint32_t depth = report::k_default_stats_depth;
  std::uint32_t limit = report::k_default_stats_limit;  // 0: no limit
  // Whether each point lists its rules, directories and files (the JSON
  // format shows them); the totals and the tools it always has.
  bool rows = true;
};

// The running totals of one tree. Files are numbered by the caller, each
// with its path text; a file holds one blob's result at a time.
class TreeTally {
 public:
  explicit TreeTally(TallyOptions options);

  // A new file number for the file at `path` (a path text).
  std::uint32_t add_file(std::string path);

  // The file now holds `result` (nothing: no scanned content), in place of
  // what it held.
  void set(std::uint32_t file, const BlobResult* result);

  // The totals as they stand, for the commit `commit`, dated `date` and
  // `time` (the author's).
  Point point(std::string commit, std::string date, std::int64_t time);

  // The errors seen at the points taken so far, oldest first.
  std::vector<SeenError> errors() const;

  // How each rule and directory moved between the first point taken and
  // the last, the biggest moves first, at most the limit of each.
  std::vector<RuleMove> rule_moves() const;
  std::vector<DirectoryMove> directory_moves() const;

 private:
  // A blob result as the run counts it: only the tools and kinds asked
  // for, expiry judged on the run's day.
  struct Summary {
    bool scanned = false;
    std::uint64_t errors = 0;
    report::Tally total;
    std::uint64_t expired = 0;
    std::uint64_t blanket = 0;
    std::vector<ToolCount> tools;  // the tools it has suppressions of
    std::vector<std::pair<std::uint32_t, report::Tally>> rules;
  };
  struct File {
    std::string path;
    std::uint32_t directory = 0;
    const BlobResult* result = nullptr;
    report::Tally tally;
  };

  const Summary& summary_of(const BlobResult& result);
  void take_rows(Point& point);
  void apply(File& file, const Summary& summary, bool add);
  std::uint32_t rule_id(model::Tool tool, const std::string* rule);
  std::uint32_t directory_id(const std::string& path);
  void note_errors(const std::string& commit);

  TallyOptions options_;
  std::vector<File> files_;
  std::unordered_map<const BlobResult*, Summary> summaries_;
  std::vector<report::RuleTally> rules_;  // by id
  std::unordered_map<std::string, std::uint32_t> rule_ids_;
  std::string rule_key_;  // reused: a key is built for every rule counted
  std::vector<report::DirectoryTally> directories_;  // by id
  std::unordered_map<std::string, std::uint32_t> directory_ids_;

  report::Tally total_;
  std::uint64_t expired_ = 0;
  std::uint64_t blanket_ = 0;
  std::uint64_t scanned_ = 0;
  std::uint64_t errors_ = 0;
  std::unordered_set<std::uint32_t> suppressed_;  // files with any
  std::array<ToolCount, tools::k_tool_count> tools_{};
  std::vector<bool> selected_;  // by the tool's row

  // Files whose result has errors, and what was seen of them.
  std::unordered_map<std::uint32_t, const BlobResult*> erring_;
  std::vector<SeenError> seen_;
  std::unordered_map<std::string, std::size_t> seen_ids_;

  bool any_point_ = false;
  std::vector<report::Tally> first_rules_;
  std::vector<report::Tally> first_directories_;
};

}  // namespace hushtally::history
