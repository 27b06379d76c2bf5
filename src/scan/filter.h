// The kinds of suppression a review policy singles out, and the filter that
// keeps only those in a finished report.
#pragma once

#include <cstdint>
#include <span>

#include "model/suppression.h"
#include "util/date.h"

namespace hushtally::scan {

enum class Kind : std::uint8_t {
  unjustified,         // gives no reason
  blanket,             // silences every rule of its tool
  expired,             // its justification names a date that has passed
  widened,             // a --diff run found its reach widened
  covers_added_lines,  // a --diff run found it silencing added lines
};
constexpr std::size_t k_kind_count = 5;

// Whether `suppression` is of `kind` on the day `today`. A reason that is
// present but empty says no more than a missing one, so it is unjustified
// too. A blanket suppression names no rule, or a rule that stands for the
// whole tool (the tool table lists those).
bool is_of_kind(const model::Suppression& suppression, Kind kind,
                util::CivilDate today);

// Drops the suppressions that are of none of `kinds` on `today`, keeping the
// order of the rest; an empty `kinds` keeps everything. A widened one is
// always kept: its justification was given for less than it now silences,
// so no policy kind can clear it. The errors are not touched.
void keep_kinds(model::Report& report, std::span<const Kind> kinds,
                util::CivilDate today);

}  // namespace hushtally::scan
