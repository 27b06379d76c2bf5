// What the scanners of tools that read a file's raw text share: finding the
// lines that hold a marker, comments and strings alike, and filling a
// suppression from a place on such a line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "comments/keywords.h"
#include "model/suppression.h"
#include "tools/scanner.h"

namespace hushtally::tools {

// One line of the text, without its line feed and one trailing CR.
struct RawLine {
  std::string_view text;
  std::uint32_t number = 1;
  std::size_t offset = 0;  // of its first byte in the file's text
};

// How a marker's letters compare.
enum class MarkerCase : bool { exact, ignored };

// Whether `text` holds `marker` at `at`.
bool marker_at(std::string_view text, std::size_t at, std::string_view marker,
               MarkerCase marker_case);

// The first place in `text` at or after `from` where `marker` stands, or npos.
std::size_t find_marker(std::string_view text, std::string_view marker,
                        MarkerCase marker_case, std::size_t from = 0);

// The lines of `file` holding one of `words` (ASCII letters in either case:
// a scanner checks its exact form on the line), in order, unless the
// file's text was passed over for holding none of any tool's words.
// `search` is built from `words`.
class MarkedLines {
 public:
  MarkedLines(const SourceFile& file, const comments::KeywordSearch& search,
              std::span<const std::string_view> words);

  // The next such line; false after the last.
  bool next(RawLine& line);

 private:
  std::string_view text_;
  std::span<const std::string_view> words_;
  std::size_t pos_ = 0;  // where the search goes on
  std::size_t counted_ = 0;
  std::uint32_t line_ = 1;  // the number of the line holding `counted_`
  bool done_ = false;
};

// The lines of `file` holding one of the raw-text words of `tool`'s row of
// the tool table.
MarkedLines marked_lines(const SourceFile& file, model::Tool tool);

// The line `number` of `text` (1-based), empty past the end; found by
// counting, for the few lines a scanner asks about.
RawLine raw_line(std::string_view text, std::uint32_t number);

// A suppression for the directive [at, at + length) of `line` (the raw text
// its trailing whitespace removed): tool, path, positions and raw set; the
// caller sets the rest.
model::Suppression raw_suppression(model::Tool tool, const SourceFile& file,
                                   const RawLine& line, std::size_t at,
                                   std::size_t length);

// `text` without a comment's closing marker at its end (`*/`, `-->`) and
// the whitespace around it.
std::string_view strip_comment_closer(std::string_view text);

}  // namespace hushtally::tools
