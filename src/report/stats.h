// --stats: totals instead of entries. How many suppressions a report holds,
// per tool, per tool and rule, and per directory below the given paths,
// each split into justified and unjustified, with the counts of files and
// errors; written for a terminal, as one JSON object, or as markdown tables
// for a pull-request comment.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "model/suppression.h"
#include "report/human.h"
#include "util/date.h"
#include "util/json_writer.h"
#include "util/writer.h"

namespace hushtally::report {

// Rows each table shows at most when not told otherwise: a screenful.
inline constexpr std::uint32_t k_default_stats_limit = 20;
// Directory levels below a given path when not told otherwise.
inline constexpr std::uint32_t k_default_stats_depth = 1;

struct Tally {
  std::uint64_t justified = 0;
  std::uint64_t unjustified = 0;
  std::uint64_t total() const { return justified + unjustified; }

  friend bool operator==(const Tally&, const Tally&) = default;
};

struct ToolTally {
  model::Tool tool;
  Tally tally;
};

struct RuleTally {
  model::Tool tool;
  std::optional<std::string> rule;  // nothing: the blanket "all rules"
  Tally tally;
};

struct PolicyTally {
  std::string rule;
  std::uint64_t violations = 0;
};

struct DirectoryTally {
  std::string directory;  // path text; "." for the current directory
  Tally tally;
};

// The numbers; every list is most frequent first, ties in name order.
struct Stats {
  Tally suppressions;
  std::uint64_t files_scanned = 0;
  std::uint64_t files_with_suppressions = 0;
  std::uint64_t errors = 0;
  std::uint64_t expired = 0;
  std::optional<std::uint64_t> stale;                 // with a baseline
  std::optional<std::uint64_t> added;                 // in --diff mode
  std::optional<std::uint64_t> justification_edited;  // in --diff mode
  std::optional<std::uint64_t> widened;               // in --diff mode
  std::optional<std::uint64_t> covers_added_lines;    // with --diff-covered
  std::vector<ToolTally> tools;
  // A suppression naming several rules counts once under each of them.
  std::vector<RuleTally> rules;
  std::vector<DirectoryTally> directories;
  // With a policy: the violations, and per rule those of the rules broken,
  // most first.
  std::optional<std::uint64_t> violations;
  std::vector<PolicyTally> policy;
};

struct StatsOptions {
  // The path texts of the given paths: directories are grouped below the
  // one that holds a file, or below the current directory when none does.
  std::vector<std::string> roots;
  std::uint32_t depth = k_default_stats_depth;  // levels below a root
  util::CivilDate today;  // what expiry dates are judged against
  std::optional<std::uint64_t> stale;
  bool diff = false;
  bool covered = false;  // --diff-covered: covers-added-lines was looked for
};

// The totals of the finished report.
Stats tally_report(const model::Report& report, const StatsOptions& options);

// Puts every list of `stats` in its order: most first, ties in name order,
// a tool's blanket row before its named rules.
void order_rows(Stats& stats);

// The directory `path` is counted under: its root, followed by at most
// `depth` of the directories below it that lead to the file.
std::string directory_group(std::string_view path,
                            const std::vector<std::string>& roots,
                            std::uint32_t depth);

// Aligned tables on `out`: the counts, then the tools, the rules and the
// directories, each with at most `limit` rows (0: all) and a line counting
// the rest. Scanned text reaches the terminal without escape sequences.
std::error_code render_stats_human(const Stats& stats, std::uint32_t limit,
                                   util::Writer& out, Styling styling);

// One pretty-printed object with every number and every row.
std::error_code render_stats_json(const Stats& stats, util::Writer& out);

// The members of that object that count: "suppressions", "justified",
// "unjustified", "expired", "files_scanned", "files_with_suppressions" and
// "errors".
void write_stats_counts(util::JsonWriter& json, const Stats& stats);

// A row's "total", "justified" and "unjustified".
void write_tally(util::JsonWriter& json, const Tally& tally);

// The members of that object that list rows: "tools", "rules" and
// "directories", each an array. A failed write shows in json.error().
void write_stats_rows(util::JsonWriter& json, const Stats& stats);

// A pull-request comment body: the counts in a sentence and the three
// tables, each with at most `limit` rows (0: all).
std::error_code render_stats_markdown(const Stats& stats, std::uint32_t limit,
                                      util::Writer& out);

}  // namespace hushtally::report
