// The time a run spends in each of its steps, for the benchmarks: with the
// environment variable HUSHTALLY_PHASES set (to anything but empty), the
// steps noted are printed on standard error when the run ends; otherwise
// nothing is measured. Called from the run's main thread only.
#pragma once

#include <string_view>

#include "util/writer.h"

namespace hushtally::util {

class PhaseTimer {
 public:
  // Starts the clock of the run.
  static void start();
  // Ends the step `name`, begun where the previous one ended.
  static void note(std::string_view name);
  // One line per step and one for the whole, each with its share of it.
  static void print(Writer& err);
};

}  // namespace hushtally::util
