// The formats of a history: a table for a terminal, one JSON document, CSV
// rows for spreadsheets, a markdown comment with a Mermaid chart, and a
// standalone SVG chart. Renderers write to a Writer and do no other I/O.
#pragma once

#include <cstdint>
#include <system_error>
#include <vector>

#include "history/history.h"
#include "model/suppression.h"
#include "report/human.h"
#include "util/writer.h"

namespace hushtally::history {

// One line per point, newest first: the commit, its day, the totals and
// the count of each tool seen, then a line with the change from the oldest
// point to the newest.
std::error_code render_history_human(const HistoryReport& history,
                                     util::Writer& out,
                                     report::Styling styling);

// Every point with the members of the --stats JSON totals (and blanket and
// the files with the most suppressions), newest first, and the moves of the
// rules and directories.
std::error_code render_history_json(const HistoryReport& history,
                                    util::Writer& out);

// A header, then one row per point (newest first) and tool: the tools seen
// at any point, else those `selected`, so that every point has its rows.
std::error_code render_history_csv(const HistoryReport& history,
                                   const std::vector<model::Tool>& selected,
                                   util::Writer& out);

// A comment body: the totals in a sentence, a Mermaid xychart-beta chart of
// the totals over time, a table of at most `limit` points (0: all), newest
// first, and the biggest movers between the oldest point and the newest.
std::error_code render_history_markdown(const HistoryReport& history,
                                        std::uint32_t limit, util::Writer& out);

// An 800x400 line chart: the justified and unjustified suppressions as
// stacked areas, a line per tool, a legend, the days on the time axis.
std::error_code render_history_svg(const HistoryReport& history,
                                   util::Writer& out);

}  // namespace hushtally::history
