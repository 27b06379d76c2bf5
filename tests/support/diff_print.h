// Readable test failure output for the diff records.
#pragma once

#include <ostream>

#include "diff/reader.h"

namespace hushtally::diff {

inline void PrintTo(const LineRange& range, std::ostream* os) {
  *os << range.start << ".." << range.end;
}

inline void PrintTo(const Hunk& hunk, std::ostream* os) {
  *os << '{';
  if (hunk.old_lines) PrintTo(*hunk.old_lines, os);
  *os << " -> ";
  if (hunk.new_lines) PrintTo(*hunk.new_lines, os);
  *os << '}';
}

}  // namespace hushtally::diff
