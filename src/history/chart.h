// What the charts of a history share: the series they draw, oldest first,
// which of the points a chart with room for only some shows, and the scale
// of the count axis.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "history/history.h"
#include "model/suppression.h"

namespace hushtally::history {

// The tools with a suppression at any point, in table order.
std::vector<model::Tool> tools_seen(const HistoryReport& history);

// The points oldest first, as charts run from left to right.
std::vector<const Point*> oldest_first(const HistoryReport& history);

// The suppressions of `tool` at the point; 0 when it has none.
std::uint64_t count_of(const Point& point, model::Tool tool);

// At most `most` (2 or more) of the indices 0..count-1, evenly spread, the
// first and the last always among them.
std::vector<std::size_t> spread(std::size_t count, std::size_t most);

// The UTC day of the point's author date, as YYYY-MM-DD.
std::string day_of(const Point& point);

// The first 12 hex digits of a commit id, as the tables show it.
std::string short_id(const std::string& commit);

// A count axis from 0 to `top` in `ticks` equal steps of 1, 2 or 5 times a
// power of ten, the smallest such axis that reaches `largest`.
struct Scale {
  std::uint64_t top = 1;
  std::uint64_t step = 1;
};
Scale scale_for(std::uint64_t largest, std::uint64_t ticks);

// "1000 commits": how many the history covers.
std::string commits_of(const HistoryReport& history);

// "+12", "-3", "0".
std::string signed_text(std::uint64_t from, std::uint64_t to);

}  // namespace hushtally::history
