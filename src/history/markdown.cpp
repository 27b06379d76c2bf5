#include <algorithm>
#include <string>

#include "history/chart.h"
#include "history/render.h"
#include "report/tables.h"
#include "tools/registry.h"

namespace hushtally::history {
namespace {

// Mermaid's xychart draws one band per distinct label, set level: a dozen
// dates is what fits under a chart as wide as a comment.
constexpr std::size_t k_chart_points = 12;
constexpr std::uint64_t k_chart_ticks = 5;
// The chart's size, and the colours of the SVG chart: bars for the
// unjustified suppressions, a line for all of them.
constexpr std::string_view k_chart_settings =
    "%%{init: {\"xyChart\": {\"width\": 800, \"height\": 360}, "
    "\"themeVariables\": {\"xyChart\": {\"plotColorPalette\": "
    "\"#e8a39c, #333333\"}}}}%%\n";

std::string number_text(std::uint64_t value) {
  return std::to_string(value);
}

std::string commit_cell(const std::string& commit) {
  return '`' + short_id(commit) + '`';
}

std::string sentence(const HistoryReport& history) {
  const Point& newest = history.points.front();
  const Point& oldest = history.points.back();
  const report::Tally& last = newest.stats.suppressions;
  const report::Tally& first = oldest.stats.suppressions;
  std::string text = "**" + number_text(last.total()) +
                     (last.total() == 1 ? " suppression" : " suppressions") +
                     "** at " + commit_cell(newest.commit) + " (" +
                     day_of(newest) + ")";
  if (history.points.size() > 1) {
    text += ", " + signed_text(first.total(), last.total()) + " since " +
            commit_cell(oldest.commit) + " (" + day_of(oldest) + ")";
  }
  text += ": " + number_text(last.unjustified) + " unjustified";
  if (history.points.size() > 1) {
    text += " (" + signed_text(first.unjustified, last.unjustified) + ")";
  }
  text += ", " + number_text(newest.stats.expired) + " expired, " +
          number_text(newest.blanket) + " blanket.\n";
  return text;
}

// The points the chart shows, oldest first, with their labels: months when
// no two share one, else days, and of points that share a day only the
// first.
std::vector<std::pair<const Point*, std::string>> chart_points(
    const HistoryReport& history) {
  const std::vector<const Point*> all = oldest_first(history);
  const std::vector<std::size_t> chosen = spread(all.size(), k_chart_points);
  std::vector<std::pair<const Point*, std::string>> shown;
  for (const bool by_month : {true, false}) {
    shown.clear();
    bool distinct = true;
    for (const std::size_t index : chosen) {
      std::string label = day_of(*all[index]);
      if (by_month) label.resize(7);
      const bool seen = std::any_of(
          shown.begin(), shown.end(),
          [&label](const auto& point) { return point.second == label; });
      distinct = distinct && !seen;
      if (!seen) shown.emplace_back(all[index], std::move(label));
    }
    if (distinct) break;
  }
  return shown;
}

void append_series(
    std::string& out, std::string_view kind,
    const std::vector<std::pair<const Point*, std::string>>& points,
    std::uint64_t (*value)(const Point&)) {
  out += "  ";
  out += kind;
  out += " [";
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (i > 0) out += ", ";
    out += number_text(value(*points[i].first));
  }
  out += "]\n";
}

void append_chart(std::string& out, const HistoryReport& history) {
  const auto points = chart_points(history);
  std::uint64_t largest = 0;
  for (const auto& point : points) {
    largest = std::max(largest, point.first->stats.suppressions.total());
  }
  const Scale scale = scale_for(largest, k_chart_ticks);
  out += "```mermaid\n";
  out += k_chart_settings;
  out += "xychart-beta\n  title \"Suppressions over ";
  out += commits_of(history);
  out += "\"\n  x-axis [";
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (i > 0) out += ", ";
    out += '"' + points[i].second + '"';
  }
  out += "]\n  y-axis \"suppressions\" 0 --> " + number_text(scale.top) + '\n';
  append_series(out, "bar", points, [](const Point& point) {
    return point.stats.suppressions.unjustified;
  });
  append_series(out, "line", points, [](const Point& point) {
    return point.stats.suppressions.total();
  });
  out += "```\n\n_Line: all suppressions; bars: the unjustified ones. ";
  if (points.size() < history.points.size()) {
    out += number_text(points.size()) + " of the " +
           number_text(history.points.size()) + " points, oldest first._\n";
  } else {
    out += "Oldest first._\n";
  }
}

report::Table point_table(const HistoryReport& history) {
  report::Table table{{"commit", "date", "total", "justified", "unjustified",
                       "expired", "blanket"},
                      2,
                      {}};
  for (const Point& point : history.points) {
    const report::Stats& stats = point.stats;
    table.rows.push_back({commit_cell(point.commit), day_of(point),
                          number_text(stats.suppressions.total()),
                          number_text(stats.suppressions.justified),
                          number_text(stats.suppressions.unjustified),
                          number_text(stats.expired),
                          number_text(point.blanket)});
  }
  return table;
}

void append_movers(std::string& out, const HistoryReport& history,
                   std::uint32_t limit) {
  out += "\n#### Biggest movers\n\n";
  if (history.rule_moves.empty() && history.directory_moves.empty()) {
    out +=
        "No rule and no directory changed between the oldest commit and "
        "the newest.\n";
    return;
  }
  if (!history.rule_moves.empty()) {
    report::Table rules{{"tool", "rule", "oldest", "newest", "change"}, 2, {}};
    for (const RuleMove& move : history.rule_moves) {
      rules.rows.push_back(
          {std::string(tools::name_of(move.tool)),
           move.rule ? report::code_cell(*move.rule) : "_all rules_",
           number_text(move.first), number_text(move.last),
           signed_text(move.first, move.last)});
    }
    report::append_markdown_table(out, rules, limit, "rules");
  }
  if (!history.directory_moves.empty()) {
    if (!history.rule_moves.empty()) out += '\n';
    report::Table directories{
        {"directory", "oldest", "newest", "change"}, 1, {}};
    for (const DirectoryMove& move : history.directory_moves) {
      directories.rows.push_back(
          {report::code_cell(move.directory), number_text(move.first),
           number_text(move.last), signed_text(move.first, move.last)});
    }
    report::append_markdown_table(out, directories, limit, "directories");
  }
}

}  // namespace

std::error_code render_history_markdown(const HistoryReport& history,
                                        std::uint32_t limit,
                                        util::Writer& out) {
  std::string text = "<!-- hushtally-history -->\n\n### Suppressions over ";
  text += commits_of(history);
  text += "\n\n";
  text += sentence(history);
  text += '\n';
  append_chart(text, history);
  text += '\n';
  report::append_markdown_table(text, point_table(history), limit, "commits");
  append_movers(text, history, limit);
  if (auto error = out.write(text)) return error;
  return out.flush();
}

}  // namespace hushtally::history
