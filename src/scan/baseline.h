// A baseline: the suppressions a team has accepted, kept in a file, so that
// a run reports only the ones that are new. Entries carry no line number: a
// suppression is the same one while its path, tool, scope, rules, files and
// directive text (whitespace runs taken as one space) stay, wherever the
// code around it moves. They are counted, so a second identical directive
// in a file is new.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/suppression.h"
#include "util/result.h"

namespace hushtally::scan {

struct BaselineEntry {
  std::string path;  // path text, as the report shows it
  model::Tool tool;
  model::Scope scope = model::Scope::line;
  std::vector<std::string> rules;
  std::string raw;  // whitespace runs collapsed to one space, trimmed
  std::vector<std::string> files;  // a configuration setting's patterns

  friend bool operator==(const BaselineEntry&, const BaselineEntry&) = default;
};

BaselineEntry baseline_entry_of(const model::Suppression& suppression);

// The entries of a baseline file's text. Fails with a message that says
// what is wrong and where: text that is not JSON, another version, or an
// entry without one of its members or with a value of the wrong kind.
util::Result<std::vector<BaselineEntry>, std::string> parse_baseline(
    std::string_view text);

// The text of a baseline file holding `entries`: a version and the entries
// sorted by path, tool, scope, rules and text, one to a line, so that the
// file is the same for the same suppressions and diffs well.
std::string baseline_text(std::vector<BaselineEntry> entries);

// The entries of the baseline file at `path`; fails with why it cannot be
// read (missing, not a regular file, unreadable) or parsed.
util::Result<std::vector<BaselineEntry>, std::string> load_baseline(
    std::string_view path);

// Writes `entries` as the baseline file at `path`, replacing it whole
// (util::replace_file); the reason when it cannot.
std::optional<std::string> save_baseline(std::string_view path,
                                         std::vector<BaselineEntry> entries);

struct BaselineOutcome {
  // The baseline's entries that still match a suppression: the baseline
  // with its stale entries dropped.
  std::vector<BaselineEntry> held;
  // Entries that match no suppression of `whole`.
  std::uint64_t stale = 0;
};

// Drops from `reported` the suppressions the baseline holds, keeping the
// order of the rest. `whole` is every suppression of the scanned files that
// `reported` was chosen from (in --diff mode, the changed files before the
// change narrowed them); the baseline's entries go to those that were not
// chosen first, the rest to the chosen ones in report order, so of two
// identical directives the later one is the new one. A suppression a
// --diff run marked widened or covers-added-lines takes an entry as one not
// chosen does, yet stays: the baseline accepted it as it stood before the
// change. `whole` may be `reported` itself; it is read before `reported`
// changes.
BaselineOutcome apply_baseline(std::vector<model::Suppression>& reported,
                               std::span<const model::Suppression> whole,
                               std::span<const BaselineEntry> baseline);

}  // namespace hushtally::scan
