#include "util/date.h"

#include <gtest/gtest.h>

namespace hushtally::util {
namespace {

TEST(Date, ParsesRealDaysOnly) {
  // The form is strict as well as the calendar: "2027-1-05" lacks a digit and "2027-01-050" has
  // one too many, so both give nothing.
  const struct {
    const char* text;
    std::optional<CivilDate> date;
  } rows[] = {
      {"2027-01-05", CivilDate{2027, 1, 5}},
      {"2028-02-29", CivilDate{2028, 2, 29}},  // leap year
      {"2000-02-29", CivilDate{2000, 2, 29}},  // divisible by 400
      {"1900-02-29", std::nullopt},            // divisible by 100 only
      {"2027-02-29", std::nullopt},
      {"2027-02-30", std::nullopt},
      {"2027-04-31", std::nullopt},
      {"2027-12-31", CivilDate{2027, 12, 31}},
      {"2027-13-01", std::nullopt},
      {"2027-00-10", std::nullopt},
      {"2027-01-00", std::nullopt},
      {"2027-1-05", std::nullopt},
      {"2027-01-050", std::nullopt},
      {"2027/01/05", std::nullopt},
      {"2027-0a-05", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(parse_date(row.text), row.date);
  }
}

TEST(Date, OrdersAndFormats) {
  // The earlier date of the first two pairs has the larger day, so comparing days before months or
  // years would fail.
  const CivilDate new_year_eve{2026, 12, 31};
  const CivilDate new_year{2027, 1, 1};
  const CivilDate end_of_january{2027, 1, 31};
  const CivilDate february{2027, 2, 1};
  EXPECT_LT(new_year_eve, new_year);
  EXPECT_LT(end_of_january, february);
  EXPECT_LT(new_year, end_of_january);
  EXPECT_EQ(format_date({2027, 3, 7}), "2027-03-07");
  // The year 987 is padded to four digits.
  EXPECT_EQ(format_date({987, 10, 11}), "0987-10-11");
}

TEST(Date, DayNumbersCountDaysBetweenDates) {
  EXPECT_EQ(day_number({1970, 1, 1}), 0);
  EXPECT_EQ(day_number({1969, 12, 31}), -1);
  EXPECT_EQ(day_number({2000, 3, 1}) - day_number({2000, 2, 28}), 2);
  EXPECT_EQ(day_number({2100, 3, 1}) - day_number({2100, 2, 28}), 1);
  EXPECT_EQ(day_number({2027, 1, 1}) - day_number({2026, 1, 1}), 365);
  EXPECT_EQ(day_number({0, 1, 1}), -719528);
}

TEST(Date, UtcDayOfAnInstant) {
  const CivilDate epoch{1970, 1, 1};
  const CivilDate leap_day{2024, 2, 29};
  const CivilDate march{2024, 3, 1};
  EXPECT_EQ(utc_date_of(0), epoch);
  // 2024-02-29T23:59:59Z and one second later.
  EXPECT_EQ(utc_date_of(1709251199), leap_day);
  // 1709251200 is 19783 times 86400, the first second of a day.
  EXPECT_EQ(utc_date_of(1709251200), march);
}

TEST(Date, UtcStartOfADayRoundTrips) {
  EXPECT_EQ(utc_start_of({1970, 1, 1}), 0);
  EXPECT_EQ(utc_start_of({2024, 3, 1}), 1709251200);
  EXPECT_EQ(utc_start_of({1969, 12, 31}), -86400);
  // Days from the year 1 to 9999, leap days and century years among them,
  // against the C library's own reckoning.
  for (std::int64_t day = -719162; day < 2932896; day += 97) {
    const CivilDate date = utc_date_of(static_cast<std::time_t>(day * 86400));
    ASSERT_EQ(utc_start_of(date), day * 86400) << format_date(date);
  }
}

}  // namespace
}  // namespace hushtally::util
