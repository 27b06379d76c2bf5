#include "history/render.h"

#include <string>

#include "history/chart.h"
#include "report/stats.h"
#include "report/tables.h"
#include "tools/registry.h"
#include "util/json_writer.h"

namespace hushtally::history {
namespace {

std::string number_text(std::uint64_t value) {
  return std::to_string(value);
}

// "1,000 commits, 812 suppressions at the oldest, 903 at the newest (+91),
// 120 unjustified (+20)".
std::string change_line(const HistoryReport& history) {
  const Point& newest = history.points.front();
  const Point& oldest = history.points.back();
  std::string line = commits_of(history);
  if (history.points.size() != history.commits) {
    line += ", " + std::to_string(history.points.size()) + " of them shown";
  }
  const report::Tally& last = newest.stats.suppressions;
  const report::Tally& first = oldest.stats.suppressions;
  line += ": " + number_text(last.total()) + " suppressions at " +
          short_id(newest.commit) + ", " +
          signed_text(first.total(), last.total()) + " since " +
          short_id(oldest.commit) + " (" + day_of(oldest) + "); " +
          number_text(last.unjustified) + " unjustified (" +
          signed_text(first.unjustified, last.unjustified) + ")\n";
  return line;
}

void write_move(util::JsonWriter& json, std::uint64_t first,
                std::uint64_t last) {
  json.key("first");
  json.number(first);
  json.key("last");
  json.number(last);
  json.key("change");
  json.signed_number(static_cast<std::int64_t>(last) -
                     static_cast<std::int64_t>(first));
}

void write_point(util::JsonWriter& json, const Point& point) {
  const report::Stats& stats = point.stats;
  json.begin_object();
  json.key("commit");
  json.string(point.commit);
  json.key("date");
  json.string(point.date);
  report::write_stats_counts(json, stats);
  json.key("blanket");
  json.number(point.blanket);
  report::write_stats_rows(json, stats);
  json.key("files");
  json.begin_array();
  for (const FileTally& file : point.files) {
    json.begin_object();
    json.key("path");
    json.string(file.path);
    report::write_tally(json, file.tally);
    json.end_object();
  }
  json.end_array();
  json.end_object();
}

void write_moves(util::JsonWriter& json, const HistoryReport& history) {
  json.key("movers");
  json.begin_object();
  json.key("rules");
  json.begin_array();
  for (const RuleMove& move : history.rule_moves) {
    json.begin_object();
    json.key("tool");
    json.string(tools::name_of(move.tool));
    json.key("rule");
    if (move.rule) {
      json.string(*move.rule);
    } else {
      json.null();
    }
    write_move(json, move.first, move.last);
    json.end_object();
  }
  json.end_array();
  json.key("directories");
  json.begin_array();
  for (const DirectoryMove& move : history.directory_moves) {
    json.begin_object();
    json.key("directory");
    json.string(move.directory);
    write_move(json, move.first, move.last);
    json.end_object();
  }
  json.end_array();
  json.end_object();
}

}  // namespace

std::error_code render_history_human(const HistoryReport& history,
                                     util::Writer& out,
                                     report::Styling styling) {
  const std::vector<model::Tool> tools = tools_seen(history);
  report::Table table{{"commit", "date", "total", "justified", "unjustified",
                       "expired", "blanket"},
                      2,
                      {}};
  for (const model::Tool tool : tools) {
    table.headings.emplace_back(tools::name_of(tool));
  }
  for (const Point& point : history.points) {
    const report::Stats& stats = point.stats;
    std::vector<std::string> cells = {
        short_id(point.commit),
        day_of(point),
        number_text(stats.suppressions.total()),
        number_text(stats.suppressions.justified),
        number_text(stats.suppressions.unjustified),
        number_text(stats.expired),
        number_text(point.blanket)};
    for (const model::Tool tool : tools) {
      cells.push_back(number_text(count_of(point, tool)));
    }
    table.rows.push_back(std::move(cells));
  }
  std::string text;
  report::append_table(text, table, 0, "commit", "commits",
                       styling == report::Styling::colored);
  text += '\n';
  text += change_line(history);
  if (auto error = out.write(text)) return error;
  return out.flush();
}

std::error_code render_history_json(const HistoryReport& history,
                                    util::Writer& out) {
  util::JsonWriter json(out);
  json.begin_object();
  json.key("version");
  json.number(1);
  json.key("commits");
  json.number(history.commits);
  json.key("points");
  json.begin_array();
  for (const Point& point : history.points) {
    write_point(json, point);
    if (json.error()) return json.error();
  }
  json.end_array();
  write_moves(json, history);
  json.end_object();
  return json.finish();
}

std::error_code render_history_csv(const HistoryReport& history,
                                   const std::vector<model::Tool>& selected,
                                   util::Writer& out) {
  std::vector<model::Tool> tools = tools_seen(history);
  if (tools.empty()) tools = selected;
  // Every field is a commit id, a date, a tool name or a number: none
  // needs quoting, and none can start a spreadsheet formula.
  std::string text =
      "commit,date,tool,suppressions,justified,unjustified,expired,blanket\n";
  for (const Point& point : history.points) {
    for (const model::Tool tool : tools) {
      ToolCount count{tool, {}, 0, 0};
      for (const ToolCount& found : point.tools) {
        if (found.tool == tool) count = found;
      }
      text += point.commit + ',' + point.date + ',' +
              std::string(tools::name_of(tool)) + ',' +
              number_text(count.tally.total()) + ',' +
              number_text(count.tally.justified) + ',' +
              number_text(count.tally.unjustified) + ',' +
              number_text(count.expired) + ',' + number_text(count.blanket) +
              '\n';
    }
    if (text.size() > 1 << 16) {
      if (auto error = out.write(text)) return error;
      text.clear();
    }
  }
  if (auto error = out.write(text)) return error;
  return out.flush();
}

}  // namespace hushtally::history
