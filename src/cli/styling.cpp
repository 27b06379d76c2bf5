/*
 * Decides once whether the report is colored, from the format, the color mode and, in auto mode,
 * the process environment. The decision itself takes the environment as a value, so it can be made
 * without a real terminal.
 */
#include "cli/styling.h"

#include <unistd.h>

#include <cstdlib>

namespace hushtally::cli {
namespace {

std::optional<std::string> environment_variable(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

}  // namespace

ColorEnvironment current_color_environment() {
  return ColorEnvironment{::isatty(STDOUT_FILENO) == 1,
                          environment_variable("NO_COLOR"),
                          environment_variable("TERM")};
}

bool should_color(ColorMode mode, const ColorEnvironment& environment) {
  switch (mode) {
    case ColorMode::always:
      return true;
    case ColorMode::never:
      return false;
    case ColorMode::auto_:
      // An empty NO_COLOR counts as unset. An unset TERM differs from "dumb", so it does not turn
      // color off.
      return environment.stdout_is_terminal &&
             (!environment.no_color || environment.no_color->empty()) &&
             environment.term != "dumb";
  }
  return false;
}

report::Styling styling_for(const Cli& cli) {
  // Tested before the color mode, so even `always` leaves the other formats plain.
  if (cli.format != Format::human) return report::Styling::plain;
  // Only `auto` depends on the process, and only then is it read.
  const ColorEnvironment environment = cli.color == ColorMode::auto_
                                           ? current_color_environment()
                                           : ColorEnvironment{};
  return should_color(cli.color, environment) ? report::Styling::colored
                                              : report::Styling::plain;
}

}  // namespace hushtally::cli
