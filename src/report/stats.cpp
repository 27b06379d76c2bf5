#include "report/stats.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

#include "report/controls.h"
#include "report/tables.h"
#include "scan/expiry.h"
#include "scan/filter.h"
#include "scan/paths.h"
#include "tools/registry.h"
#include "util/color.h"
#include "util/json_writer.h"
#include "util/text.h"

namespace hushtally::report {
namespace {

// The conditional yields a reference to one of the two fields, so exactly one of them goes up.
// Total is read through total() and is not counted here.
void count(Tally& tally, bool justified) {
  ++(justified ? tally.justified : tally.unjustified);
}

// Most first, then by name, so equal counts always come in one order.
template <typename Row, typename Name>
void sort_rows(std::vector<Row>& rows, Name name) {
  // std::sort does not keep the order of equal rows, so the name has to settle ties. That works
  // because each table has at most one row per name.
  std::sort(rows.begin(), rows.end(), [&](const Row& a, const Row& b) {
    if (a.tally.total() != b.tally.total()) {
      return a.tally.total() > b.tally.total();
    }
    return name(a) < name(b);
  });
}

// The roots as prefixes of the path texts below them: "" for the current
// directory, otherwise without a trailing '/'.
std::vector<std::string> root_prefixes(const std::vector<std::string>& roots) {
  std::vector<std::string> prefixes;
  for (const std::string& root : roots) {
    // The slashes are trimmed before the comparison with ".", so "./" also ends up as the empty
    // prefix. A root of "/" keeps its slash because trimming stops at one character, and the code
    // that uses prefixes has to allow for that.
    std::string prefix = scan::path_text(root);
    while (prefix.size() > 1 && prefix.back() == '/') prefix.pop_back();
    if (prefix == ".") prefix.clear();
    prefixes.push_back(std::move(prefix));
  }
  return prefixes;
}

// The longest prefix that holds `path`; "" when none does.
std::string_view holding_root(std::string_view path,
                              const std::vector<std::string>& prefixes) {
  std::string_view best;
  for (const std::string& prefix : prefixes) {
    // The character after the prefix must be a '/', so "src" holds "src/a.py" but not "srcs/a.py".
    // The path must also be longer than the prefix, so a root that names the file itself does not
    // hold it.
    const bool holds =
        prefix.empty() ||
        (path.size() > prefix.size() && path.starts_with(prefix) &&
         (prefix.back() == '/' || path[prefix.size()] == '/'));
    // With roots "src" and "src/app", "src/app/a.py" belongs to "src/app" whatever order the roots
    // come in. The result is a view into `prefixes` and lives only as long as they do.
    if (holds && prefix.size() > best.size()) best = prefix;
  }
  return best;
}

// For path "src/app/ui/a.py" and root "src", depth 1 gives "src/app" and depth 2 gives
// "src/app/ui". A larger depth gives the same as 2, since the file name is never part of the
// group, and depth 0 gives the root alone.
std::string group_in(std::string_view path,
                     const std::vector<std::string>& prefixes,
                     std::uint32_t depth) {
  const std::string_view root = holding_root(path, prefixes);
  std::string_view below = path.substr(root.size());
  // Drops the separator between the root and the rest. holding_root only returns a non-empty root
  // that is shorter than the path, so there is a character to drop; a root of "/" has already
  // taken its separator.
  if (!root.empty() && root.back() != '/') below.remove_prefix(1);
  // The directories below the root, up to `depth` of them; the last
  // component is the file.
  std::size_t end = 0;
  std::size_t from = 0;
  for (std::uint32_t level = 0; level < depth; ++level) {
    const std::size_t slash = below.find('/', from);
    // No further slash means that only the file name is left, so `end` stays at the deepest
    // directory found.
    if (slash == std::string_view::npos) break;
    end = slash;
    from = slash + 1;
  }
  std::string group(root);
  if (end > 0) {
    // Puts back the separator removed above, except after a root of "/", which would otherwise
    // give a double slash.
    if (!group.empty() && group.back() != '/') group += '/';
    group += below.substr(0, end);
  }
  // A file directly in the current directory has neither a root nor a directory text, so it is
  // grouped under ".".
  return group.empty() ? "." : group;
}

}  // namespace

std::string directory_group(std::string_view path,
                            const std::vector<std::string>& roots,
                            std::uint32_t depth) {
  // Converts the roots on every call. tally_report converts them once and calls group_in directly
  // instead.
  return group_in(path, root_prefixes(roots), depth);
}

namespace {

// Counts a suppression of `change` where the stats keep that count: none
// outside --diff, and none of covers-added-lines without --diff-covered.
void count_change(Stats& stats, model::Change change) {
  std::optional<std::uint64_t>* count = &stats.added;
  switch (change) {
    case model::Change::added:
      break;
    case model::Change::justification_edited:
      count = &stats.justification_edited;
      break;
    case model::Change::widened:
      count = &stats.widened;
      break;
    case model::Change::covers_added_lines:
      count = &stats.covers_added_lines;
      break;
  }
  if (*count) ++**count;
}

}  // namespace

Stats tally_report(const model::Report& report, const StatsOptions& options) {
  Stats stats;
  stats.files_scanned = report.files_scanned;
  stats.errors = report.errors.size();
  stats.stale = options.stale;
  if (options.diff) {
    stats.added = stats.justification_edited = stats.widened = 0;
    if (options.covered) stats.covers_added_lines = 0;
  }
  const std::vector<std::string> prefixes = root_prefixes(options.roots);

  std::array<Tally, tools::k_tool_count> per_tool{};
  std::unordered_map<std::string, std::size_t> rule_rows;
  std::unordered_map<std::string, std::size_t> directory_rows;
  std::unordered_set<std::string_view> paths;
  const std::string* previous_path = nullptr;
  std::size_t directory_row = 0;
  std::string key;
  for (const model::Suppression& s : report.ignores) {
    const bool justified =
        !scan::is_of_kind(s, scan::Kind::unjustified, options.today);
    count(stats.suppressions, justified);
    if (scan::is_expired(s, options.today)) ++stats.expired;
    if (s.change) count_change(stats, *s.change);
    count(per_tool[s.tool.row()], justified);

    const std::size_t rule_count = std::max<std::size_t>(s.rules.size(), 1);
    for (std::size_t i = 0; i < rule_count; ++i) {
      key.assign(1, static_cast<char>(s.tool.row()));
      if (!s.rules.empty()) key += s.rules[i];
      key += s.rules.empty() ? '*' : '=';
      const auto [row, added] = rule_rows.try_emplace(key, stats.rules.size());
      if (added) {
        stats.rules.push_back(RuleTally{
            s.tool,
            s.rules.empty() ? std::nullopt : std::optional(s.rules[i]),
            {}});
      }
      count(stats.rules[row->second].tally, justified);
    }

    // Reports are sorted by path, so most entries repeat the last one.
    if (previous_path == nullptr || *previous_path != s.path) {
      previous_path = &s.path.str();
      paths.insert(s.path);
      std::string group = group_in(s.path, prefixes, options.depth);
      const auto [row, added] =
          directory_rows.try_emplace(group, stats.directories.size());
      if (added) stats.directories.push_back({std::move(group), {}});
      directory_row = row->second;
    }
    count(stats.directories[directory_row].tally, justified);
  }
  stats.files_with_suppressions = paths.size();
  if (!report.policy_rules.empty()) {
    stats.violations = report.violations.size();
    std::vector<std::uint64_t> counts(report.policy_rules.size());
    for (const model::Violation& violation : report.violations) {
      ++counts[violation.rule];
    }
    for (std::size_t i = 0; i < counts.size(); ++i) {
      if (counts[i] > 0) {
        stats.policy.push_back({report.policy_rules[i].name, counts[i]});
      }
    }
    std::stable_sort(stats.policy.begin(), stats.policy.end(),
                     [](const PolicyTally& a, const PolicyTally& b) {
                       return a.violations > b.violations;
                     });
  }

  for (const tools::ToolInfo& tool : tools::k_tools) {
    const Tally& tally = per_tool[tool.id.row()];
    if (tally.total() > 0) stats.tools.push_back({tool.id, tally});
  }
  order_rows(stats);
  return stats;
}

void order_rows(Stats& stats) {
  sort_rows(stats.tools,
            [](const ToolTally& row) { return tools::name_of(row.tool); });
  // Names are compared as views: a sort is run for every point of a
  // history, and a copy per comparison was most of its cost.
  sort_rows(stats.rules, [](const RuleTally& row) {
    // The blanket row of a tool before its named rules.
    return std::make_tuple(
        tools::name_of(row.tool), row.rule.has_value(),
        row.rule ? std::string_view(*row.rule) : std::string_view());
  });
  sort_rows(stats.directories, [](const DirectoryTally& row) {
    return std::string_view(row.directory);
  });
}

}  // namespace hushtally::report

namespace hushtally::report {
namespace {

std::string number_text(std::uint64_t value) {
  return std::to_string(value);
}

// The wording is for the aligned text table; the markdown renderer replaces this cell with its
// own.
std::string rule_text(const RuleTally& row) {
  return row.rule ? cell_text(*row.rule) : "(all rules)";
}

// The order must match the last three headings of every table built below.
std::vector<std::string> tally_cells(const Tally& tally) {
  return {number_text(tally.total()), number_text(tally.justified),
          number_text(tally.unjustified)};
}

// The counts, one to a line, numbers aligned.
std::vector<std::pair<std::string, std::uint64_t>> count_lines(
    const Stats& stats) {
  std::vector<std::pair<std::string, std::uint64_t>> lines = {
      {"suppressions", stats.suppressions.total()},
      {"  justified", stats.suppressions.justified},
      {"  unjustified", stats.suppressions.unjustified},
      {"  expired", stats.expired},
  };
  if (stats.added) lines.emplace_back("  added", *stats.added);
  if (stats.justification_edited) {
    lines.emplace_back("  justification edited", *stats.justification_edited);
  }
  if (stats.widened) lines.emplace_back("  widened", *stats.widened);
  if (stats.covers_added_lines) {
    lines.emplace_back("  covering added lines", *stats.covers_added_lines);
  }
  lines.emplace_back("files scanned", stats.files_scanned);
  lines.emplace_back("files with suppressions", stats.files_with_suppressions);
  lines.emplace_back("errors", stats.errors);
  if (stats.stale) lines.emplace_back("stale baseline entries", *stats.stale);
  if (stats.violations) {
    lines.emplace_back("policy violations", *stats.violations);
  }
  return lines;
}

void append_counts(std::string& out, const Stats& stats) {
  const auto lines = count_lines(stats);
  std::size_t label_width = 0;
  std::size_t number_width = 0;
  for (const auto& [label, value] : lines) {
    label_width = std::max(label_width, label.size());
    number_width = std::max(number_width, number_text(value).size());
  }
  for (const auto& [label, value] : lines) {
    const std::string number = number_text(value);
    out += label;
    out.append(label_width - label.size() + 2 + number_width - number.size(),
               ' ');
    out += number;
    out += '\n';
  }
}

Table tool_table(const Stats& stats) {
  Table table{{"tool", "total", "justified", "unjustified"}, 1, {}};
  for (const ToolTally& row : stats.tools) {
    std::vector<std::string> cells{std::string(tools::name_of(row.tool))};
    for (std::string& cell : tally_cells(row.tally)) cells.push_back(cell);
    table.rows.push_back(std::move(cells));
  }
  return table;
}

// Row r is built from stats.rules[r], and render_stats_markdown relies on that when it replaces
// the rule cells.
Table rule_table(const Stats& stats) {
  Table table{{"tool", "rule", "total", "justified", "unjustified"}, 2, {}};
  for (const RuleTally& row : stats.rules) {
    std::vector<std::string> cells{std::string(tools::name_of(row.tool)),
                                   rule_text(row)};
    for (std::string& cell : tally_cells(row.tally)) cells.push_back(cell);
    table.rows.push_back(std::move(cells));
  }
  return table;
}

Table policy_table(const Stats& stats) {
  Table table{{"policy rule", "violations"}, 1, {}};
  for (const PolicyTally& row : stats.policy) {
    table.rows.push_back({cell_text(row.rule), number_text(row.violations)});
  }
  return table;
}

Table directory_table(const Stats& stats) {
  Table table{{"directory", "total", "justified", "unjustified"}, 1, {}};
  for (const DirectoryTally& row : stats.directories) {
    std::vector<std::string> cells{cell_text(row.directory)};
    lead_path_at_line_start(cells.front(), 0);  // it starts the line
    for (std::string& cell : tally_cells(row.tally)) cells.push_back(cell);
    table.rows.push_back(std::move(cells));
  }
  return table;
}

// Writes null for a missing value instead of leaving the key out, so the object has the same keys
// in every run.
void write_optional(util::JsonWriter& json, const char* key,
                    const std::optional<std::uint64_t>& value) {
  json.key(key);
  if (value) {
    json.number(*value);
  } else {
    json.null();
  }
}

// "1 rule", "2 rules".
std::string counted(std::uint64_t count, std::string_view singular,
                    std::string_view plural) {
  return number_text(count) + " " + std::string(count == 1 ? singular : plural);
}

std::string markdown_sentence(const Stats& stats) {
  const std::uint64_t n = stats.suppressions.total();
  if (n == 0) {
    return "No lint or type-check suppressions found in " +
           counted(stats.files_scanned, "scanned file", "scanned files") +
           ".\n";
  }
  std::vector<std::string> parts = {
      number_text(stats.suppressions.justified) + " justified",
      number_text(stats.suppressions.unjustified) + " unjustified"};
  if (stats.expired > 0)
    parts.push_back(number_text(stats.expired) + " expired");
  if (stats.added) parts.push_back(number_text(*stats.added) + " added");
  if (stats.justification_edited) {
    parts.push_back(counted(*stats.justification_edited, "justification",
                            "justifications") +
                    " edited");
  }
  if (stats.widened.value_or(0) > 0) {
    parts.push_back(number_text(*stats.widened) + " widened");
  }
  if (stats.covers_added_lines.value_or(0) > 0) {
    parts.push_back(number_text(*stats.covers_added_lines) +
                    " covering added lines");
  }
  if (stats.stale) {
    parts.push_back(counted(*stats.stale, "stale baseline entry",
                            "stale baseline entries"));
  }
  if (stats.errors > 0)
    parts.push_back(counted(stats.errors, "error", "errors"));
  if (stats.violations) {
    parts.push_back(
        counted(*stats.violations, "policy violation", "policy violations"));
  }
  std::string text =
      "**" + counted(n, "suppression", "suppressions") + "** in " +
      number_text(stats.files_with_suppressions) + " of " +
      counted(stats.files_scanned, "scanned file", "scanned files") + ": ";
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) text += ", ";
    text += parts[i];
  }
  return text + ".\n";
}

}  // namespace

std::error_code render_stats_human(const Stats& stats, std::uint32_t limit,
                                   util::Writer& out, Styling styling) {
  const bool color = styling == Styling::colored;
  std::string text;
  append_counts(text, stats);
  if (stats.suppressions.total() > 0) {
    text += '\n';
    append_table(text, tool_table(stats), limit, "tool", "tools", color);
    text += '\n';
    append_table(text, rule_table(stats), limit, "rule", "rules", color);
    text += '\n';
    append_table(text, directory_table(stats), limit, "directory",
                 "directories", color);
  }
  if (!stats.policy.empty()) {
    text += '\n';
    append_table(text, policy_table(stats), limit, "policy rule",
                 "policy rules", color);
  }
  if (auto error = out.write(text)) return error;
  return out.flush();
}

std::error_code render_stats_json(const Stats& stats, util::Writer& out) {
  util::JsonWriter json(out);
  json.begin_object();
  json.key("version");
  json.number(1);
  write_stats_counts(json, stats);
  write_optional(json, "stale", stats.stale);
  write_optional(json, "added", stats.added);
  write_optional(json, "justification_edited", stats.justification_edited);
  write_optional(json, "widened", stats.widened);
  write_optional(json, "covers_added_lines", stats.covers_added_lines);
  write_stats_rows(json, stats);
  // Only a policy's totals have these, so every other stays as it was.
  if (stats.violations) {
    json.key("violations");
    json.number(*stats.violations);
    json.key("policy");
    json.begin_array();
    for (const PolicyTally& row : stats.policy) {
      json.begin_object();
      json.key("rule");
      json.string(row.rule);
      json.key("violations");
      json.number(row.violations);
      json.end_object();
    }
    json.end_array();
  }
  json.end_object();
  return json.finish();
}

void write_tally(util::JsonWriter& json, const Tally& tally) {
  json.key("total");
  json.number(tally.total());
  json.key("justified");
  json.number(tally.justified);
  json.key("unjustified");
  json.number(tally.unjustified);
}

void write_stats_counts(util::JsonWriter& json, const Stats& stats) {
  json.key("suppressions");
  json.number(stats.suppressions.total());
  json.key("justified");
  json.number(stats.suppressions.justified);
  json.key("unjustified");
  json.number(stats.suppressions.unjustified);
  json.key("expired");
  json.number(stats.expired);
  json.key("files_scanned");
  json.number(stats.files_scanned);
  json.key("files_with_suppressions");
  json.number(stats.files_with_suppressions);
  json.key("errors");
  json.number(stats.errors);
}

void write_stats_rows(util::JsonWriter& json, const Stats& stats) {
  json.key("tools");
  json.begin_array();
  for (const ToolTally& row : stats.tools) {
    json.begin_object();
    json.key("tool");
    json.string(tools::name_of(row.tool));
    write_tally(json, row.tally);
    json.end_object();
  }
  json.end_array();
  json.key("rules");
  json.begin_array();
  for (const RuleTally& row : stats.rules) {
    json.begin_object();
    json.key("tool");
    json.string(tools::name_of(row.tool));
    json.key("rule");
    if (row.rule) {
      json.string(*row.rule);
    } else {
      json.null();
    }
    write_tally(json, row.tally);
    json.end_object();
    if (json.error()) return;
  }
  json.end_array();
  json.key("directories");
  json.begin_array();
  for (const DirectoryTally& row : stats.directories) {
    json.begin_object();
    json.key("directory");
    json.string(row.directory);
    write_tally(json, row.tally);
    json.end_object();
    if (json.error()) return;
  }
  json.end_array();
}

std::error_code render_stats_markdown(const Stats& stats, std::uint32_t limit,
                                      util::Writer& out) {
  std::string text = "<!-- hushtally-report -->\n\n### hushtally totals\n\n";
  text += markdown_sentence(stats);
  if (stats.suppressions.total() > 0) {
    Table rules = rule_table(stats);
    for (std::size_t r = 0; r < rules.rows.size(); ++r) {
      const RuleTally& row = stats.rules[r];
      rules.rows[r][1] = row.rule ? code_cell(*row.rule) : "_all rules_";
    }
    Table directories = directory_table(stats);
    for (std::size_t r = 0; r < directories.rows.size(); ++r) {
      directories.rows[r][0] = code_cell(stats.directories[r].directory);
    }
    text += '\n';
    append_markdown_table(text, tool_table(stats), limit, "tools");
    text += '\n';
    append_markdown_table(text, rules, limit, "rules");
    text += '\n';
    append_markdown_table(text, directories, limit, "directories");
  }
  if (!stats.policy.empty()) {
    Table policy = policy_table(stats);
    for (std::size_t r = 0; r < policy.rows.size(); ++r) {
      policy.rows[r][0] = code_cell(stats.policy[r].rule);
    }
    text += '\n';
    append_markdown_table(text, policy, limit, "policy rules");
  }
  if (auto error = out.write(text)) return error;
  return out.flush();
}

}  // namespace hushtally::report
