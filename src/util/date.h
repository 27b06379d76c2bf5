// Calendar days in the proleptic Gregorian calendar, written YYYY-MM-DD, and
// today's date in UTC. Only real days are dates: 2027-02-30 is not one.
#pragma once

#include <compare>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace hushtally::util {

struct CivilDate {
  std::uint16_t year = 1970;  // 0 to 9999, as four digits allow
  std::uint8_t month = 1;     // 1 to 12
  std::uint8_t day = 1;       // 1 to the length of the month

  friend auto operator<=>(const CivilDate&, const CivilDate&) = default;
};

// The date `text` spells as exactly four digits, '-', two digits, '-', two
// digits; nothing when the text has another shape or names no real day.
std::optional<CivilDate> parse_date(std::string_view text);

// The number of days from 1970-01-01 to `date`, negative before it; the
// difference of two is the days between them.
std::int64_t day_number(CivilDate date);

// "2027-01-05".
std::string format_date(CivilDate date);

// The UTC calendar day of the instant `time`.
CivilDate utc_date_of(std::time_t time);

// The instant `date` begins in UTC, in seconds since the epoch.
std::int64_t utc_start_of(CivilDate date);

// Today in UTC, from the system clock.
CivilDate today_utc();

}  // namespace hushtally::util
