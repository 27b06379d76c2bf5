// The one decision whether the human report is styled for a terminal,
// taken by the entry point before anything is written.
#pragma once

#include <optional>
#include <string>

#include "cli/command_line.h"
#include "report/human.h"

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

// The styling of a run: colored only for the human format when
// should_color says so for this process.
report::Styling styling_for(const Cli& cli);

}  // namespace hushtally::cli
