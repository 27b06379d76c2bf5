// What a change did to the lines of one file, seen from the new version:
// which lines it added and which old line each other one was, and so what
// a directive it left alone now silences that it did not before.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "diff/reader.h"
#include "model/suppression.h"

namespace hushtally::diff {

// The lines a directive the change left alone silences now that it did
// not silence before.
struct Gain {
  std::uint64_t added = 0;     // lines the change added
  std::uint64_t moved_in = 0;  // lines that were there, outside its reach
};

// The new version's lines against the old version's, from a file's hunks.
class LineMap {
 public:
  // `hunks` as git prints them: in order, disjoint. Hunks that are not
  // (no git prints them) map no line to the old version, so that every
  // line counts as added.
  LineMap(const std::vector<Hunk>& hunks, std::uint32_t old_line_count);

  // The old line that new `line` was; nothing when the change added it.
  std::optional<std::uint32_t> old_line_of(std::uint32_t line) const;

  std::uint32_t old_line_count() const { return old_count_; }
  std::uint32_t new_line_count() const { return new_count_; }

  // What the new lines of `now` hold that the old lines of `before` did
  // not. An open end is the end of its version; lines past the end of the
  // file count for nothing.
  Gain gain(const model::SuppressedRange& now,
            const model::SuppressedRange& before) const;

 private:
  // A run of new lines: all added, or all there before, each `shift` lines
  // below its old place.
  struct Run {
    std::uint64_t first = 1;
    std::uint64_t last = 1;
    bool added = false;
    std::int64_t shift = 0;  // new line minus old line
  };

  std::vector<Run> runs_;  // by line, covering 1 to new_count_
  std::uint32_t old_count_ = 0;
  std::uint32_t new_count_ = 0;
};

// How many lines `text` holds as git counts them: each line feed ends one,
// and text after the last line feed is one more.
std::uint32_t count_lines(std::string_view text);

}  // namespace hushtally::diff
