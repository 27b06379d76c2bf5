#include "util/phases.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace hushtally::util {
namespace {

using Clock = std::chrono::steady_clock;

struct Phases {
  bool enabled = false;
  Clock::time_point start;
  Clock::time_point last;
  std::vector<std::pair<std::string, double>> steps;  // name, milliseconds
};

Phases& phases() {
  static Phases state = [] {
    Phases made;
    const char* value = std::getenv("HUSHTALLY_PHASES");
    made.enabled = value != nullptr && *value != '\0';
    return made;
  }();
  return state;
}

double milliseconds(Clock::duration span) {
  return std::chrono::duration<double, std::milli>(span).count();
}

}  // namespace

void PhaseTimer::start() {
  Phases& state = phases();
  if (!state.enabled) return;
  state.start = state.last = Clock::now();
  state.steps.clear();
}

void PhaseTimer::note(std::string_view name) {
  Phases& state = phases();
  if (!state.enabled) return;
  const Clock::time_point now = Clock::now();
  state.steps.emplace_back(std::string(name), milliseconds(now - state.last));
  state.last = now;
}

void PhaseTimer::print(Writer& err) {
  const Phases& state = phases();
  if (!state.enabled) return;
  const double total = milliseconds(state.last - state.start);
  std::string text;
  char line[160];
  for (const auto& [name, ms] : state.steps) {
    std::snprintf(line, sizeof line,
                  "hushtally: phase %-16s %10.3f ms %6.2f%%\n", name.c_str(),
                  ms, total > 0 ? 100.0 * ms / total : 0.0);
    text += line;
  }
  std::snprintf(line, sizeof line, "hushtally: phase %-16s %10.3f ms\n",
                "total", total);
  text += line;
  (void)err.write(text);
  (void)err.flush();
}

}  // namespace hushtally::util
