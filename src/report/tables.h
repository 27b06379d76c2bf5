// Tables of counts as the totals formats write them: aligned text for a
// terminal, and markdown for a pull-request comment or a job summary.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace hushtally::report {

struct Table {
  std::vector<std::string> headings;
  std::size_t text_columns = 1;  // left-aligned; the rest are numbers
  std::vector<std::vector<std::string>> rows;
};

// Scanned text as a cell of an aligned table: no escape sequences, no
// controls, and a tab (which would break the alignment) as one space.
std::string cell_text(std::string_view text);

// Scanned text as a markdown table cell: a code span, so that nothing in it
// is markup and an @name in it notifies no one, whose delimiter is longer
// than any backtick run inside. Controls become U+FFFD, so the text cannot
// end the row, and '|' is escaped, so it cannot end the cell.
std::string code_cell(std::string_view text);

// The table with its columns aligned and at most `limit` rows (0: all),
// then a line counting the rest as `noun` or `nouns`; the heading is bold
// when `color`.
void append_table(std::string& out, const Table& table, std::uint32_t limit,
                  std::string_view noun, std::string_view nouns, bool color);

// The table in markdown, numbers right-aligned, with at most `limit` rows
// (0: all) and a line counting the rest as `nouns`. Cells are written as
// they are: scanned text must come through code_cell.
void append_markdown_table(std::string& out, const Table& table,
                           std::uint32_t limit, std::string_view nouns);

}  // namespace hushtally::report
