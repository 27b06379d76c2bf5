#include <algorithm>
#include <string>

#include "history/chart.h"
#include "history/render.h"
#include "report/tables.h"
#include "tools/registry.h"

namespace hushtally::history {
namespace {

// Mermaid's xychart draws one band per distinct label, and wider charts
// only crowd the labels.
constexpr std::size_t k_chart_points = 40;
constexpr std::uint64_t k_chart_ticks = 5;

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

// The points the chart shows, oldest first, one per label: a day shown
// once already is not shown again.
std::vector<const Point*> chart_points(const HistoryReport& history) {
  const std::vector<const Point*> all = oldest_first(history);
  std::vector<const Point*> shown;
  std::vector<std::string> days;
  for (const std::size_t index : spread(all.size(), k_chart_points)) {
    std::string day = day_of(*all[index]);
    if (std::find(days.begin(), days.end(), day) != days.end()) continue;
    days.push_back(std::move(day));
    shown.push_back(all[index]);
  }
  return shown;
}

void append_series(std::string& out, std::string_view kind,
                   const std::vector<const Point*>& points,
                   std::uint64_t (*value)(const Point&)) {
  out += "  ";
  out += kind;
  out += " [";
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (i > 0) out += ", ";
    out += number_text(value(*points[i]));
  }
  out += "]\n";
}

void append_chart(std::string& out, const HistoryReport& history) {
  const std::vector<const Point*> points = chart_points(history);
  std::uint64_t largest = 0;
  for (const Point* point : points) {
    largest = std::max(largest, point->stats.suppressions.total());
  }
  const Scale scale = scale_for(largest, k_chart_ticks);
  out += "```mermaid\nxychart-beta\n  title \"Suppressions over ";
  out += commits_of(history);
  out += "\"\n  x-axis [";
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (i > 0) out += ", ";
    out += '"' + day_of(*points[i]) + '"';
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
