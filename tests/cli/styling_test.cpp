/*
 * Checks by table how a color mode combines with the environment to decide on colored output. An
 * explicit mode wins outright, while auto depends on the terminal flag, a no-color setting and the
 * terminal type.
 */
#include "cli/styling.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace hushtally::cli {
namespace {

TEST(ShouldColor, DecidesFromModeTerminalAndEnvironment) {
  // In the auto rows an empty no-color value counts as unset, an absent terminal type does not
  // prevent color, and just the exact text "dumb" turns it off, so "dumb-ish" keeps it.
  const struct {
    const char* name;
    ColorMode mode;
    ColorEnvironment environment;
    bool expected;
  } rows[] = {
      {"AlwaysThroughAPipe", ColorMode::always, {false, "1", "dumb"}, true},
      {"NeverOnATerminal",
       ColorMode::never,
       {true, std::nullopt, "xterm"},
       false},
      {"AutoTerminal", ColorMode::auto_, {true, std::nullopt, "xterm"}, true},
      {"AutoPipe", ColorMode::auto_, {false, std::nullopt, "xterm"}, false},
      {"AutoEmptyNoColor", ColorMode::auto_, {true, "", "xterm"}, true},
      {"AutoNoColorSet", ColorMode::auto_, {true, "1", "xterm"}, false},
      {"AutoDumbTerm", ColorMode::auto_, {true, std::nullopt, "dumb"}, false},
      {"AutoUnsetTerm",
       ColorMode::auto_,
       {true, std::nullopt, std::nullopt},
       true},
      {"AutoDumbIsExact",
       ColorMode::auto_,
       {true, std::nullopt, "dumb-ish"},
       true},
      {"AutoInvalidUnicodeTerm",
       ColorMode::auto_,
       {true, std::nullopt, "\xff"},
       true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(should_color(row.mode, row.environment), row.expected);
  }
}

}  // namespace
}  // namespace hushtally::cli
