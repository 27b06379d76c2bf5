// A Jupyter notebook (.ipynb) read for the scan: the sources of its code
// cells joined into one Python text as Ruff joins them (each cell ending
// in a line feed), and where each line of that text stands, in its cell
// and in the notebook file. Suppressions found in the joined text are then
// placed in the notebook: at the file's own line and column (what a code
// host annotates) and at Ruff's `cell N:line:column`, N counting every
// cell, markdown ones too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/suppression.h"
#include "util/result.h"

namespace hushtally::scan {

class Notebook {
 public:
  // Reads the notebook `json` (valid UTF-8, which must outlive the
  // result); a text that is not nbformat 4 JSON with a `cells` array fails
  // with what is wrong and where. A cell whose source starts with a cell
  // magic (`%%bash`) is not Python and is left out; a line magic or shell
  // escape line (`%timeit`, `!pip`) stays as an empty line. A notebook
  // whose kernel language is not Python has no code to scan.
  static util::Result<Notebook, std::string> read(std::string_view json);

  // The joined code, valid UTF-8.
  std::string_view script() const { return script_; }

  // Moves `s`, found in script(), into the notebook: its line, end line,
  // column and silenced lines become the file's, and its cell position
  // Ruff's.
  void place(model::Suppression& s) const;

 private:
  Notebook() = default;

  // One JSON string of a cell's source: `source` itself, or one element
  // of its array.
  struct Piece {
    std::size_t raw = 0;      // offset in the JSON of its first character
    std::size_t decoded = 0;  // offset of its text in its cell's source
    std::size_t raw_end = 0;  // of its closing quote
  };
  struct Line {
    std::size_t cell_offset = 0;  // its start in its cell's source
    std::uint32_t cell = 1;       // 1-based, among all cells
    std::uint32_t row = 1;        // 1-based, in its cell
    std::size_t first_piece = 0;  // its cell's pieces start here
    std::size_t piece_end = 0;
  };

  // The offset in the JSON of the character at byte `offset` of line
  // `line` (0-based) of the script.
  std::size_t raw_offset(std::size_t line, std::size_t offset) const;
  // The file's line and column (1-based, code points) of JSON offset `raw`.
  std::pair<std::uint32_t, std::uint32_t> file_position(std::size_t raw) const;
  std::uint32_t file_line_of(std::uint32_t script_line) const;

  std::string_view json_;
  std::string script_;
  std::vector<std::size_t> script_lines_;  // start of each script line
  std::vector<Line> lines_;                // one per script line
  std::vector<Piece> pieces_;
  std::vector<std::size_t> feeds_;  // offsets of the JSON's line feeds
};

}  // namespace hushtally::scan
