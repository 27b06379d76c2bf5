#include "history/chart.h"

#include <algorithm>

#include "tools/registry.h"
#include "util/date.h"

namespace hushtally::history {

std::vector<model::Tool> tools_seen(const HistoryReport& history) {
  std::vector<model::Tool> seen;
  for (const tools::ToolInfo& info : tools::k_tools) {
    const bool any = std::any_of(
        history.points.begin(), history.points.end(),
        [&](const Point& point) { return count_of(point, info.id) > 0; });
    if (any) seen.push_back(info.id);
  }
  return seen;
}

std::vector<const Point*> oldest_first(const HistoryReport& history) {
  std::vector<const Point*> points;
  points.reserve(history.points.size());
  for (auto point = history.points.rbegin(); point != history.points.rend();
       ++point) {
    points.push_back(&*point);
  }
  return points;
}

std::uint64_t count_of(const Point& point, model::Tool tool) {
  for (const ToolCount& count : point.tools) {
    if (count.tool == tool) return count.tally.total();
  }
  return 0;
}

std::vector<std::size_t> spread(std::size_t count, std::size_t most) {
  std::vector<std::size_t> indices;
  if (count <= most) {
    for (std::size_t i = 0; i < count; ++i) indices.push_back(i);
    return indices;
  }
  for (std::size_t k = 0; k < most; ++k) {
    const std::size_t index = k * (count - 1) / (most - 1);
    if (indices.empty() || indices.back() != index) indices.push_back(index);
  }
  return indices;
}

std::string day_of(const Point& point) {
  return util::format_date(util::utc_date_of(point.time));
}

std::string short_id(const std::string& commit) {
  return commit.substr(0, 12);
}

Scale scale_for(std::uint64_t largest, std::uint64_t ticks) {
  for (std::uint64_t power = 1;; power *= 10) {
    for (const std::uint64_t factor : {1u, 2u, 5u}) {
      const std::uint64_t step = factor * power;
      if (step * ticks >= largest) return Scale{step * ticks, step};
    }
    if (power > UINT64_MAX / 100) return Scale{largest, largest / ticks + 1};
  }
}

std::string commits_of(const HistoryReport& history) {
  return std::to_string(history.commits) +
         (history.commits == 1 ? " commit" : " commits");
}

std::string signed_text(std::uint64_t from, std::uint64_t to) {
  if (to >= from) return (to > from ? "+" : "") + std::to_string(to - from);
  return "-" + std::to_string(from - to);
}

}  // namespace hushtally::history
