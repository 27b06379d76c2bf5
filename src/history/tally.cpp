#include "history/tally.h"

#include <algorithm>
#include <functional>
#include <utility>

#include "tools/registry.h"

namespace hushtally::history {
namespace {

void count(report::Tally& tally, bool justified) {
  ++(justified ? tally.justified : tally.unjustified);
}

void add_to(report::Tally& to, const report::Tally& by, bool add) {
  if (add) {
    to.justified += by.justified;
    to.unjustified += by.unjustified;
  } else {
    to.justified -= by.justified;
    to.unjustified -= by.unjustified;
  }
}

void add_to(std::uint64_t& to, std::uint64_t by, bool add) {
  to = add ? to + by : to - by;
}

// Whether the record is of one of `kinds` (all when none are named), as
// --only judges a suppression.
bool of_kinds(const BlobRecord& record, bool expired,
              const std::vector<scan::Kind>& kinds) {
  if (kinds.empty()) return true;
  return std::any_of(kinds.begin(), kinds.end(), [&](scan::Kind kind) {
    switch (kind) {
      case scan::Kind::unjustified:
        return !record.justified;
      case scan::Kind::blanket:
        return record.blanket;
      case scan::Kind::expired:
        return expired;
      // Kinds of a change, which a tree at a commit has none of.
      case scan::Kind::widened:
      case scan::Kind::covers_added_lines:
        return false;
    }
    return false;
  });
}

// The largest change first, then by name; no change is no move.
template <typename Move, typename Name>
void order_moves(std::vector<Move>& moves, std::uint32_t limit, Name name) {
  std::erase_if(moves,
                [](const Move& move) { return move.first == move.last; });
  const auto size = [](const Move& move) {
    return move.first > move.last ? move.first - move.last
                                  : move.last - move.first;
  };
  std::sort(moves.begin(), moves.end(), [&](const Move& a, const Move& b) {
    if (size(a) != size(b)) return size(a) > size(b);
    return name(a) < name(b);
  });
  if (limit > 0 && moves.size() > limit) moves.resize(limit);
}

// The smallest total that can still be among the first `limit` rows once
// they are ordered: copying only the rows that reach it spares a point the
// copy of every row, while ties at the edge still go to the sort that
// orders them. 1 (every row with a suppression) without a limit.
template <typename Rows, typename Total>
std::uint64_t least_shown(const Rows& rows, std::uint32_t limit, Total total) {
  std::vector<std::uint64_t> totals;
  for (const auto& row : rows) {
    const std::uint64_t value = total(row);
    if (value > 0) totals.push_back(value);
  }
  if (limit == 0 || totals.size() <= limit) return 1;
  std::nth_element(totals.begin(), totals.begin() + (limit - 1), totals.end(),
                   std::greater<>());
  return totals[limit - 1];
}

}  // namespace

TreeTally::TreeTally(TallyOptions options)
    : options_(std::move(options)), selected_(tools::k_tool_count, false) {
  for (const tools::ToolInfo* tool : tools::select_tools(options_.selection)) {
    selected_[tool->id.row()] = true;
  }
}

std::uint32_t TreeTally::add_file(std::string path) {
  const std::uint32_t directory = directory_id(
      report::directory_group(path, options_.roots, options_.depth));
  files_.push_back(File{std::move(path), directory, nullptr, {}});
  return static_cast<std::uint32_t>(files_.size() - 1);
}

std::uint32_t TreeTally::directory_id(const std::string& group) {
  const auto [found, added] = directory_ids_.try_emplace(
      group, static_cast<std::uint32_t>(directories_.size()));
  if (added) directories_.push_back({group, {}});
  return found->second;
}

std::uint32_t TreeTally::rule_id(model::Tool tool, const std::string* rule) {
  // As --stats keys its rows: the tool, then the rule or the blanket mark.
  std::string& key = rule_key_;
  key.assign(1, static_cast<char>(tool.row()));
  if (rule != nullptr) key += *rule;
  key += rule != nullptr ? '=' : '*';
  if (const auto known = rule_ids_.find(key); known != rule_ids_.end()) {
    return known->second;
  }
  const auto [found, added] =
      rule_ids_.try_emplace(key, static_cast<std::uint32_t>(rules_.size()));
  if (added) {
    rules_.push_back(report::RuleTally{
        tool, rule != nullptr ? std::optional(*rule) : std::nullopt, {}});
  }
  return found->second;
}

const TreeTally::Summary& TreeTally::summary_of(const BlobResult& result) {
  const auto [found, added] = summaries_.try_emplace(&result);
  Summary& summary = found->second;
  if (!added) return summary;
  summary.scanned = result.scanned;
  for (const BlobError& error : result.errors) {
    if (!error.tool || selected_[error.tool->row()]) ++summary.errors;
  }
  for (const BlobRecord& record : result.records) {
    if (!selected_[record.tool.row()]) continue;
    // As scan::is_expired judges: the day after its date.
    const bool expired = record.expiry && *record.expiry < options_.today;
    if (!of_kinds(record, expired, options_.only)) continue;
    count(summary.total, record.justified);
    summary.expired += expired ? 1 : 0;
    summary.blanket += record.blanket ? 1 : 0;
    auto tool = std::find_if(summary.tools.begin(), summary.tools.end(),
                             [&record](const ToolCount& entry) {
                               return entry.tool == record.tool;
                             });
    if (tool == summary.tools.end()) {
      summary.tools.push_back(ToolCount{record.tool, {}, 0, 0});
      tool = summary.tools.end() - 1;
    }
    count(tool->tally, record.justified);
    tool->expired += expired ? 1 : 0;
    tool->blanket += record.blanket ? 1 : 0;
    // A suppression naming several rules counts once under each of them.
    const std::size_t rules = std::max<std::size_t>(record.rules.size(), 1);
    for (std::size_t i = 0; i < rules; ++i) {
      const std::uint32_t id = rule_id(
          record.tool, record.rules.empty() ? nullptr : &record.rules[i]);
      auto row =
          std::find_if(summary.rules.begin(), summary.rules.end(),
                       [id](const auto& entry) { return entry.first == id; });
      if (row == summary.rules.end()) {
        summary.rules.emplace_back(id, report::Tally{});
        row = summary.rules.end() - 1;
      }
      count(row->second, record.justified);
    }
  }
  return summary;
}

void TreeTally::apply(File& file, const Summary& summary, bool add) {
  add_to(scanned_, summary.scanned ? 1 : 0, add);
  add_to(errors_, summary.errors, add);
  add_to(total_, summary.total, add);
  add_to(expired_, summary.expired, add);
  add_to(blanket_, summary.blanket, add);
  for (const ToolCount& tool : summary.tools) {
    ToolCount& total = tools_[tool.tool.row()];
    add_to(total.tally, tool.tally, add);
    add_to(total.expired, tool.expired, add);
    add_to(total.blanket, tool.blanket, add);
  }
  for (const auto& [id, tally] : summary.rules) {
    add_to(rules_[id].tally, tally, add);
  }
  add_to(directories_[file.directory].tally, summary.total, add);
  file.tally = add ? summary.total : report::Tally{};
}

void TreeTally::set(std::uint32_t number, const BlobResult* result) {
  File& file = files_[number];
  if (file.result == result) return;
  if (file.result != nullptr) apply(file, summary_of(*file.result), false);
  file.result = result;
  if (result != nullptr) apply(file, summary_of(*result), true);
  if (file.tally.total() > 0) {
    suppressed_.insert(number);
  } else {
    suppressed_.erase(number);
  }
  if (result != nullptr && summary_of(*result).errors > 0) {
    erring_[number] = result;
  } else {
    erring_.erase(number);
  }
}

void TreeTally::note_errors(const std::string& commit) {
  for (const auto& [number, result] : erring_) {
    for (const BlobError& error : result->errors) {
      if (error.tool && !selected_[error.tool->row()]) continue;
      const std::string& path = files_[number].path;
      std::string key = path;
      key += '\0';
      key += error.message;
      const auto [found, added] = seen_ids_.try_emplace(key, seen_.size());
      if (added) seen_.push_back(SeenError{path, error.message, 0, {}});
      SeenError& seen = seen_[found->second];
      ++seen.points;
      seen.newest = commit;
    }
  }
}

Point TreeTally::point(std::string commit, std::string date,
                       std::int64_t time) {
  note_errors(commit);
  Point point;
  point.commit = std::move(commit);
  point.date = std::move(date);
  point.time = time;
  report::Stats& stats = point.stats;
  stats.suppressions = total_;
  stats.files_scanned = scanned_;
  stats.files_with_suppressions = suppressed_.size();
  stats.errors = errors_;
  stats.expired = expired_;
  point.blanket = blanket_;
  for (const tools::ToolInfo& info : tools::k_tools) {
    ToolCount tool = tools_[info.id.row()];
    if (tool.tally.total() == 0) continue;
    tool.tool = info.id;
    stats.tools.push_back({info.id, tool.tally});
    point.tools.push_back(tool);
  }
  if (options_.rows) take_rows(point);
  if (!any_point_) {
    any_point_ = true;
    for (const report::RuleTally& rule : rules_) {
      first_rules_.push_back(rule.tally);
    }
    for (const report::DirectoryTally& directory : directories_) {
      first_directories_.push_back(directory.tally);
    }
  }
  return point;
}

void TreeTally::take_rows(Point& point) {
  report::Stats& stats = point.stats;
  const std::uint32_t limit = options_.limit;
  const auto row_total = [](const auto& row) { return row.tally.total(); };
  const std::uint64_t least_rule = least_shown(rules_, limit, row_total);
  for (const report::RuleTally& rule : rules_) {
    if (rule.tally.total() >= least_rule) stats.rules.push_back(rule);
  }
  const std::uint64_t least_directory =
      least_shown(directories_, limit, row_total);
  for (const report::DirectoryTally& directory : directories_) {
    if (directory.tally.total() >= least_directory) {
      stats.directories.push_back(directory);
    }
  }
  report::order_rows(stats);
  if (limit > 0 && stats.rules.size() > limit) stats.rules.resize(limit);
  if (limit > 0 && stats.directories.size() > limit) {
    stats.directories.resize(limit);
  }
  const std::uint64_t least_file = least_shown(
      suppressed_, limit,
      [this](std::uint32_t number) { return files_[number].tally.total(); });
  for (const std::uint32_t number : suppressed_) {
    if (files_[number].tally.total() < least_file) continue;
    point.files.push_back({files_[number].path, files_[number].tally});
  }
  std::sort(point.files.begin(), point.files.end(),
            [](const FileTally& a, const FileTally& b) {
              if (a.tally.total() != b.tally.total()) {
                return a.tally.total() > b.tally.total();
              }
              return a.path < b.path;
            });
  if (limit > 0 && point.files.size() > limit) point.files.resize(limit);
}

std::vector<SeenError> TreeTally::errors() const {
  return seen_;
}

std::vector<RuleMove> TreeTally::rule_moves() const {
  std::vector<RuleMove> moves;
  for (std::size_t i = 0; i < rules_.size(); ++i) {
    const std::uint64_t first =
        i < first_rules_.size() ? first_rules_[i].total() : 0;
    moves.push_back(
        {rules_[i].tool, rules_[i].rule, first, rules_[i].tally.total()});
  }
  order_moves(moves, options_.limit, [](const RuleMove& move) {
    return std::make_pair(tools::name_of(move.tool),
                          move.rule ? "=" + *move.rule : std::string());
  });
  return moves;
}

std::vector<DirectoryMove> TreeTally::directory_moves() const {
  std::vector<DirectoryMove> moves;
  for (std::size_t i = 0; i < directories_.size(); ++i) {
    const std::uint64_t first =
        i < first_directories_.size() ? first_directories_[i].total() : 0;
    moves.push_back(
        {directories_[i].directory, first, directories_[i].tally.total()});
  }
  order_moves(moves, options_.limit,
              [](const DirectoryMove& move) { return move.directory; });
  return moves;
}

}  // namespace hushtally::history
