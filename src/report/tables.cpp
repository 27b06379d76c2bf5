#include "report/tables.h"

#include <algorithm>

#include "util/color.h"
#include "util/text.h"

namespace hushtally::report {
namespace {

constexpr util::Style k_heading{std::nullopt, true, false};
constexpr std::string_view k_more_hint = "--stats-limit 0 shows them all";

std::size_t width_of(std::string_view text) {
  return util::count_code_points(text);
}

void pad(std::string& out, std::size_t count) {
  out.append(count, ' ');
}

std::size_t shown_rows(std::size_t rows, std::uint32_t limit) {
  return limit == 0 ? rows : std::min<std::size_t>(rows, limit);
}

void append_row(std::string& out, const std::vector<std::string>& cells,
                const std::vector<std::size_t>& widths,
                std::size_t text_columns) {
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (i > 0) out += "  ";
    const std::size_t gap = widths[i] - width_of(cells[i]);
    if (i >= text_columns) pad(out, gap);
    out += cells[i];
    if (i < text_columns) pad(out, gap);
  }
  out += '\n';
}

}  // namespace

std::string cell_text(std::string_view text) {
  std::string out;
  util::append_line_safe(out, text);
  std::replace(out.begin(), out.end(), '\t', ' ');
  return out;
}

std::string code_cell(std::string_view text) {
  std::string inner;
  std::size_t run = 0;
  std::size_t longest = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    const bool c1 = byte == 0xC2 && i + 1 < text.size() &&
                    static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                    static_cast<unsigned char>(text[i + 1]) <= 0x9F;
    run = text[i] == '`' ? run + 1 : 0;
    longest = std::max(longest, run);
    if (byte < 0x20 || byte == 0x7F || c1) {
      inner += "\xEF\xBF\xBD";
      if (c1) ++i;
    } else if (text[i] == '|') {
      inner += "\\|";
    } else {
      inner += text[i];
    }
  }
  const std::string delimiter(longest + 1, '`');
  const bool padded =
      !inner.empty() && (inner.front() == '`' || inner.back() == '`');
  return delimiter + (padded ? " " : "") + inner + (padded ? " " : "") +
         delimiter;
}

void append_table(std::string& out, const Table& table, std::uint32_t limit,
                  std::string_view noun, std::string_view nouns, bool color) {
  const std::size_t shown = shown_rows(table.rows.size(), limit);
  std::vector<std::size_t> widths;
  for (const std::string& heading : table.headings) {
    widths.push_back(width_of(heading));
  }
  for (std::size_t r = 0; r < shown; ++r) {
    for (std::size_t i = 0; i < widths.size(); ++i) {
      widths[i] = std::max(widths[i], width_of(table.rows[r][i]));
    }
  }
  std::string heading;
  append_row(heading, table.headings, widths, table.text_columns);
  heading.pop_back();
  if (color) {
    util::append_styled(out, k_heading, heading);
  } else {
    out += heading;
  }
  out += '\n';
  for (std::size_t r = 0; r < shown; ++r) {
    append_row(out, table.rows[r], widths, table.text_columns);
  }
  if (shown < table.rows.size()) {
    const std::size_t rest = table.rows.size() - shown;
    out += "and " + std::to_string(rest) + " more " +
           std::string(rest == 1 ? noun : nouns) + " (" +
           std::string(k_more_hint) + ")\n";
  }
}

void append_markdown_table(std::string& out, const Table& table,
                           std::uint32_t limit, std::string_view nouns) {
  const std::size_t shown = shown_rows(table.rows.size(), limit);
  out += '|';
  for (const std::string& heading : table.headings) out += " " + heading + " |";
  out += "\n|";
  for (std::size_t i = 0; i < table.headings.size(); ++i) {
    out += i < table.text_columns ? " --- |" : " ---: |";
  }
  out += '\n';
  for (std::size_t r = 0; r < shown; ++r) {
    out += '|';
    for (const std::string& cell : table.rows[r]) out += " " + cell + " |";
    out += '\n';
  }
  if (shown < table.rows.size()) {
    out += "\n_\xE2\x80\xA6 and " + std::to_string(table.rows.size() - shown) +
           " more " + std::string(nouns) + "._\n";
  }
}

}  // namespace hushtally::report
