// The human report: one line per suppression on standard output, colored on
// a terminal, and a summary line on standard error.
#pragma once

#include <cstdint>
#include <system_error>

#include "model/suppression.h"
#include "util/writer.h"

namespace hushtally::report {

// Whether the report carries its terminal styling.
enum class Styling : std::uint8_t { plain, colored };

// Writes the entry lines to `out` and flushes it, then the summary line to
// `err` and flushes that; returns the first write failure and writes
// nothing after it. Paths, rules and reasons come from scanned files, so
// their escape sequences are removed even with color on: only the report's
// own styling reaches the terminal. With threads > 1, slices of the lines
// are laid out by that many threads at once; the bytes are the same.
std::error_code render_human(const model::Report& report, util::Writer& out,
                             util::Writer& err, Styling styling,
                             unsigned threads = 1);

}  // namespace hushtally::report
