// Suppressions that say when they should go: a justification may carry
// "until YYYY-MM-DD" or "expires YYYY-MM-DD" anywhere in it.
#pragma once

#include <optional>
#include <string_view>

#include "model/suppression.h"
#include "util/date.h"

namespace hushtally::scan {

// The earliest date in `reason` written after the word "until" or "expires"
// (any case, standing as a word of its own) and one or more whitespace
// characters, or a colon and any ("expires: 2027-03-31"). The date stands
// alone, or begins a date-time whose day counts ("until 2027-03-31T12:00Z"):
// "until 2027-01-150" has none, and neither has "until 2027-02-30", which
// names no day.
std::optional<util::CivilDate> expiry_of(std::string_view reason);

// Whether the suppression's justification carries an expiry date before
// `today`. A suppression expires the day after its date.
bool is_expired(const model::Suppression& suppression, util::CivilDate today);

}  // namespace hushtally::scan
