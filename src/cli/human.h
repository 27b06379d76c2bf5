// The human report: one line per suppression on standard output, colored on
// a terminal, and a summary line on standard error; plus the color decision
// the entry point shares.
#pragma once

#include <optional>
#include <string>
#include <system_error>

#include "cli/command_line.h"
#include "scan/model.h"
#include "util/writer.h"

namespace hushtally::cli {

// What the color decision reads of the process.
struct ColorEnvironment {
  bool stdout_is_terminal = false;
  std::optional<std::string> no_color;  // NO_COLOR, absent when unset
  std::optional<std::string> term;      // TERM, absent when unset
};

ColorEnvironment current_color_environment();

// always: on; never: off; auto: on when stdout is a terminal, NO_COLOR is
// unset or empty, and TERM is not exactly "dumb".
bool should_color(ColorMode mode, const ColorEnvironment& environment);
bool should_color(ColorMode mode);

// Writes the entry lines to `out` and flushes it, then the summary line to
// `err` and flushes that; returns the first write failure and writes
// nothing after it. Paths, rules and reasons come from scanned files, so
// their escape sequences are removed even with color on: only the report's
// own styling reaches the terminal.
std::error_code render_human(const scan::Report& report, util::Writer& out,
                             util::Writer& err, bool color);

}  // namespace hushtally::cli
