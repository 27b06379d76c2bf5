// The kinds of suppression a review policy singles out, and the filter that
// keeps only those in a finished report.
#pragma once

#include <cstdint>
#include <span>

#include "model/suppression.h"

namespace hushtally::scan {

enum class Kind : std::uint8_t {
  unjustified,  // gives no reason
  blanket,      // names no rule, so silences every rule of its tool
};
constexpr std::size_t k_kind_count = 2;

// Whether `suppression` is of `kind`. A reason that is present but empty
// says no more than a missing one, so it is unjustified too.
bool is_of_kind(const model::Suppression& suppression, Kind kind);

// Drops the suppressions that are of none of `kinds`, keeping the order of
// the rest; an empty `kinds` keeps everything. The errors are not touched.
void keep_kinds(model::Report& report, std::span<const Kind> kinds);

}  // namespace hushtally::scan
