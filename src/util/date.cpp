#include "util/date.h"

namespace hushtally::util {
namespace {

bool is_leap(unsigned year) {
  // 2024 is a leap year by the first test, 2100 is not one, and 2000 is one by the last test.
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

unsigned days_in_month(unsigned year, unsigned month) {
  constexpr unsigned k_days[] = {31, 28, 31, 30, 31, 30,
                                 31, 31, 30, 31, 30, 31};
  return month == 2 && is_leap(year) ? 29 : k_days[month - 1];
}

// The value of `count` ASCII digits at text[at]; nothing if one is not a
// digit.
std::optional<unsigned> digits_at(std::string_view text, std::size_t at,
                                  std::size_t count) {
  unsigned value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    value = value * 10 + static_cast<unsigned>(text[i] - '0');
  }
  return value;
}

// Pads with zeros on the left and drops digits beyond count: 5 in two places gives 05.
void append_digits(std::string& out, unsigned value, std::size_t count) {
  std::string digits(count, '0');
  for (std::size_t i = count; i-- > 0; value /= 10) {
    digits[i] = static_cast<char>('0' + value % 10);
  }
  out += digits;
}

}  // namespace

std::optional<CivilDate> parse_date(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') {
    return std::nullopt;
  }
  const auto year = digits_at(text, 0, 4);
  const auto month = digits_at(text, 5, 2);
  const auto day = digits_at(text, 8, 2);
  // The month must be tested before days_in_month, which uses it as an array index. For 2027-02-30
  // the day 30 exceeds 28 and nothing is returned.
  if (!year || !month || !day || *month < 1 || *month > 12 || *day < 1 ||
      *day > days_in_month(*year, *month)) {
    return std::nullopt;
  }
  return CivilDate{static_cast<std::uint16_t>(*year),
                   static_cast<std::uint8_t>(*month),
                   static_cast<std::uint8_t>(*day)};
}

std::int64_t day_number(CivilDate date) {
  // Howard Hinnant's days_from_civil: years start in March, so a leap day
  // ends its year.
  const std::int64_t month = date.month;
  const std::int64_t year = date.year - (month <= 2 ? 1 : 0);
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const std::int64_t year_of_era = year - era * 400;
  const std::int64_t day_of_year =
      (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + date.day - 1;
  const std::int64_t day_of_era =
      year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  return era * 146097 + day_of_era - 719468;
}

std::string format_date(CivilDate date) {
  std::string text;
  append_digits(text, date.year, 4);
  text += '-';
  append_digits(text, date.month, 2);
  text += '-';
  append_digits(text, date.day, 2);
  return text;
}

CivilDate utc_date_of(std::time_t time) {
  std::tm parts{};
  // An instant that gmtime_r cannot represent becomes 1970-01-01, the default date.
  if (::gmtime_r(&time, &parts) == nullptr) return CivilDate{};
  // tm_year counts from 1900 and tm_mon from 0.
  return CivilDate{static_cast<std::uint16_t>(parts.tm_year + 1900),
                   static_cast<std::uint8_t>(parts.tm_mon + 1),
                   static_cast<std::uint8_t>(parts.tm_mday)};
}

std::int64_t utc_start_of(CivilDate date) {
  // Days from 1970-01-01 in the proleptic Gregorian calendar, counted in
  // 400-year eras of 146097 days from a year that starts in March, so that
  // the leap day ends a year.
  const int shifted = date.month <= 2 ? date.year - 1 : date.year;
  const int era = (shifted >= 0 ? shifted : shifted - 399) / 400;
  const int year_of_era = shifted - era * 400;
  const int month_from_march = (date.month + 9) % 12;
  const int day_of_year = (153 * month_from_march + 2) / 5 + date.day - 1;
  const int day_of_era =
      year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  const std::int64_t days =
      static_cast<std::int64_t>(era) * 146097 + day_of_era - 719468;
  return days * 86400;
}

CivilDate today_utc() {
  return utc_date_of(std::time(nullptr));
}

}  // namespace hushtally::util
