#include <charconv>
#include <string>

#include "history/chart.h"
#include "history/render.h"
#include "report/checkstyle.h"
#include "tools/registry.h"

namespace hushtally::history {
namespace {

constexpr double k_width = 800;
constexpr double k_height = 400;
constexpr double k_left = 64;
constexpr double k_right = 784;
constexpr double k_top = 48;
constexpr double k_bottom = 300;
constexpr std::uint64_t k_y_ticks = 5;
constexpr std::size_t k_x_ticks = 6;

constexpr std::string_view k_unjustified_fill = "#f4c2bd";
constexpr std::string_view k_justified_fill = "#d6e4f0";
constexpr std::string_view k_total_stroke = "#333333";
// One per tool the chart draws, in table order (a tree's tools, not the
// table's, so that two of them share a color only past ten); the red last,
// next to the unjustified area.
constexpr std::string_view k_tool_colors[] = {
    "#1f77b4", "#ff7f0e", "#2ca02c", "#9467bd", "#8c564b",
    "#e377c2", "#17becf", "#bcbd22", "#7f7f7f", "#d62728"};

std::string fixed(double value) {
  char digits[32];
  const auto result = std::to_chars(digits, digits + sizeof digits, value,
                                    std::chars_format::fixed, 1);
  std::string text(digits, result.ptr);
  if (text.ends_with(".0")) text.resize(text.size() - 2);
  return text;
}

// The color of the `index`th tool the chart draws.
std::string_view color_of(std::size_t index) {
  return k_tool_colors[index % std::size(k_tool_colors)];
}

// Where the points and counts land on the canvas.
class Plot {
 public:
  Plot(std::size_t points, Scale scale) : points_(points), scale_(scale) {}

  double x(std::size_t index) const {
    if (points_ < 2) return (k_left + k_right) / 2;
    return k_left + (k_right - k_left) * static_cast<double>(index) /
                        static_cast<double>(points_ - 1);
  }
  double y(std::uint64_t count) const {
    return k_bottom - (k_bottom - k_top) * static_cast<double>(count) /
                          static_cast<double>(scale_.top);
  }
  std::string at(std::size_t index, std::uint64_t count) const {
    return fixed(x(index)) + ',' + fixed(y(count));
  }

 private:
  std::size_t points_;
  Scale scale_;
};

void append_text(std::string& out, double x, double y, std::string_view anchor,
                 std::string_view text, std::string_view extra = {}) {
  out += "<text x=\"" + fixed(x) + "\" y=\"" + fixed(y) + "\" text-anchor=\"" +
         std::string(anchor) + '"';
  if (!extra.empty()) {
    out += ' ';
    out += extra;
  }
  out += '>' + report::escape_xml_attribute(text) + "</text>\n";
}

void append_axes(std::string& out, const std::vector<const Point*>& points,
                 const Plot& plot, const Scale& scale) {
  for (std::uint64_t value = 0; value <= scale.top; value += scale.step) {
    const std::string y = fixed(plot.y(value));
    out += "<line x1=\"" + fixed(k_left) + "\" x2=\"" + fixed(k_right) +
           "\" y1=\"" + y + "\" y2=\"" + y + "\" stroke=\"" +
           (value == 0 ? "#999999" : "#e6e6e6") + "\"/>\n";
    append_text(out, k_left - 8, plot.y(value) + 4, "end",
                std::to_string(value));
  }
  append_text(
      out, 18, (k_top + k_bottom) / 2, "middle", "suppressions",
      "transform=\"rotate(-90 18 " + fixed((k_top + k_bottom) / 2) + ")\"");
  const std::vector<std::size_t> ticks = spread(points.size(), k_x_ticks);
  for (const std::size_t index : ticks) {
    const std::string x = fixed(plot.x(index));
    out += "<line x1=\"" + x + "\" x2=\"" + x + "\" y1=\"" + fixed(k_bottom) +
           "\" y2=\"" + fixed(k_bottom + 5) + "\" stroke=\"#999999\"/>\n";
    // The days at the ends stay inside the image.
    const std::string_view anchor = ticks.size() < 2         ? "middle"
                                    : index == ticks.front() ? "start"
                                    : index == ticks.back()  ? "end"
                                                             : "middle";
    append_text(out, plot.x(index), k_bottom + 20, anchor,
                day_of(*points[index]));
  }
}

template <typename Value>
std::string line_points(const std::vector<const Point*>& points,
                        const Plot& plot, Value value) {
  std::string text;
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (i > 0) text += ' ';
    text += plot.at(i, value(*points[i]));
  }
  return text;
}

// The unjustified area from the axis up, the justified one stacked on it:
// its top edge is the count of all suppressions.
void append_areas(std::string& out, const std::vector<const Point*>& points,
                  const Plot& plot) {
  const auto unjustified = [](const Point& point) {
    return point.stats.suppressions.unjustified;
  };
  const auto total = [](const Point& point) {
    return point.stats.suppressions.total();
  };
  if (points.size() == 1) {
    // A single point is a bar: no area has a width.
    const Point& point = *points.front();
    const std::string x = fixed(plot.x(0) - 12);
    const auto bar = [&](std::uint64_t from, std::uint64_t to,
                         std::string_view fill) {
      out += "<rect x=\"" + x + "\" y=\"" + fixed(plot.y(to)) +
             "\" width=\"24\" height=\"" + fixed(plot.y(from) - plot.y(to)) +
             "\" fill=\"" + std::string(fill) + "\"/>\n";
    };
    bar(0, unjustified(point), k_unjustified_fill);
    bar(unjustified(point), total(point), k_justified_fill);
    return;
  }
  std::string lower = line_points(points, plot, unjustified);
  std::string upper = line_points(points, plot, total);
  std::string back;
  for (std::size_t i = points.size(); i-- > 0;) {
    back += ' ' + plot.at(i, unjustified(*points[i]));
  }
  const std::string base =
      ' ' + plot.at(points.size() - 1, 0) + ' ' + plot.at(0, 0);
  out += "<polygon points=\"" + lower + base + "\" fill=\"" +
         std::string(k_unjustified_fill) + "\"/>\n";
  out += "<polygon points=\"" + upper + back + "\" fill=\"" +
         std::string(k_justified_fill) + "\"/>\n";
  out += "<polyline points=\"" + upper + "\" fill=\"none\" stroke=\"" +
         std::string(k_total_stroke) + "\" stroke-width=\"1.5\"/>\n";
}

void append_tool_lines(std::string& out,
                       const std::vector<const Point*>& points,
                       const Plot& plot,
                       const std::vector<model::Tool>& tools) {
  for (std::size_t index = 0; index < tools.size(); ++index) {
    const model::Tool tool = tools[index];
    const std::string color(color_of(index));
    out += "<polyline points=\"" +
           line_points(
               points, plot,
               [tool](const Point& point) { return count_of(point, tool); }) +
           "\" fill=\"none\" stroke=\"" + color + "\" stroke-width=\"2\"/>\n";
    if (points.size() == 1) {
      out += "<circle cx=\"" + fixed(plot.x(0)) + "\" cy=\"" +
             fixed(plot.y(count_of(*points[0], tool))) + "\" r=\"3\" fill=\"" +
             color + "\"/>\n";
    }
  }
}

// One entry of the legend: a swatch (an area's or a line's) and its name,
// placed after the last, on a new row when the row is full.
class Legend {
 public:
  void add(std::string& out, std::string_view name, std::string_view color,
           bool area) {
    // About the width of the 12px sans-serif the legend is set in.
    const double width = 22 + 7.0 * static_cast<double>(name.size());
    if (x_ + width > k_right && x_ > k_left) {
      x_ = k_left;
      y_ += 20;
    }
    if (area) {
      out += "<rect x=\"" + fixed(x_) + "\" y=\"" + fixed(y_ - 9) +
             "\" width=\"14\" height=\"10\" fill=\"" + std::string(color) +
             "\"/>\n";
    } else {
      out += "<line x1=\"" + fixed(x_) + "\" x2=\"" + fixed(x_ + 14) +
             "\" y1=\"" + fixed(y_ - 4) + "\" y2=\"" + fixed(y_ - 4) +
             "\" stroke=\"" + std::string(color) + "\" stroke-width=\"2\"/>\n";
    }
    append_text(out, x_ + 19, y_, "start", name);
    x_ += width + 16;
  }

 private:
  double x_ = k_left;
  double y_ = k_bottom + 52;
};

}  // namespace

std::error_code render_history_svg(const HistoryReport& history,
                                   util::Writer& out) {
  const std::vector<const Point*> points = oldest_first(history);
  const std::vector<model::Tool> tools = tools_seen(history);
  std::uint64_t largest = 0;
  for (const Point* point : points) {
    largest = std::max(largest, point->stats.suppressions.total());
  }
  const Scale scale = scale_for(largest, k_y_ticks);
  const Plot plot(points.size(), scale);
  std::string title = "Suppressions over " + commits_of(history);
  if (points.size() > 1) {
    title += ", " + day_of(*points.front()) + " to " + day_of(*points.back());
  }

  std::string text =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + fixed(k_width) +
      "\" height=\"" + fixed(k_height) + "\" viewBox=\"0 0 " + fixed(k_width) +
      ' ' + fixed(k_height) +
      "\" font-family=\"sans-serif\" font-size=\"12\" fill=\"#444444\">\n";
  text += "<title>" + report::escape_xml_attribute(title) + "</title>\n";
  text += "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
  append_text(text, k_left, 28, "start", title,
              "font-size=\"15\" font-weight=\"bold\" fill=\"#222222\"");
  append_axes(text, points, plot, scale);
  append_areas(text, points, plot);
  append_tool_lines(text, points, plot, tools);
  Legend legend;
  legend.add(text, "unjustified", k_unjustified_fill, true);
  legend.add(text, "justified", k_justified_fill, true);
  legend.add(text, "all suppressions", k_total_stroke, false);
  for (std::size_t index = 0; index < tools.size(); ++index) {
    legend.add(text, tools::name_of(tools[index]), color_of(index), false);
  }
  text += "</svg>\n";
  if (auto error = out.write(text)) return error;
  return out.flush();
}

}  // namespace hushtally::history
